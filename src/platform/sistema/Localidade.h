#pragma once

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

// The system's regional settings, taken from the default QLocale() (tests pin pt_BR:
// dd/MM/yyyy, HH:mm:ss, comma).
//
//   QString t = Localidade::dataCurta(QDate::currentDate());   // "16/09/2024"
//   auto d = Localidade::leDataCurta("16/09/2024");            // std::nullopt when not a date
namespace Localidade {

// Short date pattern, numeric and always with a four-digit year ("dd/MM/yyyy" under pt_BR and
// under the C locale).
QString formatoDataCurta();
// Long time pattern: hours, minutes and seconds only, no time zone ("HH:mm:ss").
QString formatoHoraLonga();
QChar separadorDecimal();
QChar separadorData();

QString dataCurta(const QDate &data);
QString horaLonga(const QTime &hora);
// The class library's DateTimeToStr: the short date, then a blank and the long time when the
// time of day is not midnight.
QString dataHora(const QDateTime &momento);

// Day and month with two digits and the year with four, joined by the system's date separator:
// day first ("16/09/2024"), or month first as Access date literals want it ("09/16/2024").
QString dataNumerica(const QDate &data, bool mesPrimeiro = false);

// A text in the short date form, optionally followed by a blank and a time in the long time
// form (seconds optional); nothing when it does not read so.
std::optional<QDateTime> leDataHora(const QString &texto);
std::optional<QDate> leDataCurta(const QString &texto);
// A date as the program writes it into filters: day, month and four-digit year joined by the
// system's date separator, optionally followed by a time; else as leDataHora reads it. Day first
// whatever the regional order, since every filter text of the program is written that way.
std::optional<QDateTime> leDataFiltro(const QString &texto);
// A number written with the system's decimal separator (a point is also read); nothing when
// the text is not a number.
std::optional<double> leNumero(const QString &texto);
// The shortest text that reads back as the same double, with the system's decimal separator.
QString numero(double valor);

} // namespace Localidade
