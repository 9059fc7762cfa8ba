/*
 * Formats and reads dates, times and numbers by the default QLocale, after reshaping its patterns
 * into numeric dates with four-digit years and times without zone or AM/PM marker. Writing and
 * reading share formatoDataCurta and formatoHoraLonga, so a text written here reads back under the
 * same locale. Nothing is cached from the locale, so a change of the default applies from the next
 * call. The readers return nothing for text they cannot take, instead of a default value.
 */
#include "Localidade.h"

#include <QLocale>
#include <QRegularExpression>

#include <charconv>
#include <cmath>

namespace {

// Qt's patterns may carry a time zone ("t") or a two-digit year; the program's forms have neither.
QString limpaHora(QString formato)
{
    // Compiled once: a rundown's start times format one hour per row.
    static const QRegularExpression fuso(QStringLiteral("\\s*t+\\s*"));
    static const QRegularExpression periodo(QStringLiteral("\\s*[aApP]{1,2}\\s*$"));
    // The zone goes first because the AM/PM marker is matched only at the end: "h:mm:ss AP t"
    // becomes "h:mm:ss AP", then "h:mm:ss". Without the marker Qt reads h as a 24-hour value, so
    // no half of the day is lost.
    formato.remove(fuso);
    formato.remove(periodo);
    return formato.trimmed();
}

QString anoComQuatro(QString formato)
{
    static const QRegularExpression ano(QStringLiteral("y+"));
    formato.replace(ano, QStringLiteral("yyyy"));
    return formato;
}

// The regional short date is numeric, as on the platform the program comes from: month names become
// month numbers and weekday names go. The C locale has no regional form of its own ("d MMM yyyy");
// it gets the day-first form the program's filters and exports are written in.
QString numerica(QString formato)
{
    static const QRegularExpression nomeMes(QStringLiteral("M{3,}"));
    static const QRegularExpression nomeDia(QStringLiteral("d{3,}[,.]?\\s*"));
    // "dddd, d MMMM yyyy" ends as "d MM yyyy": the single d is the day number and is too short for
    // the weekday pattern.
    formato.replace(nomeMes, QStringLiteral("MM"));
    formato.remove(nomeDia);
    return formato.trimmed();
}

// Day, month and four-digit year joined by the separator, optionally followed by a time.
std::optional<QDateTime> leDiaMesAno(const QString &texto, QChar separador)
{
    static const QRegularExpression hora(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    const QString t = texto.trimmed();
    const qsizetype espaco = t.indexOf(u' ', 0);
    // The first blank ends the date, unless the blank is itself the separator; then the whole text
    // is taken as a date and no time can follow.
    const QString parteData = (separador != u' ' && espaco >= 0) ? t.left(espaco) : t;
    const QStringList partes = parteData.split(separador);
    if (partes.size() != 3)
        return std::nullopt;
    bool okDia = false;
    bool okMes = false;
    bool okAno = false;
    const int dia = partes[0].toInt(&okDia);
    const int mes = partes[1].toInt(&okMes);
    const int ano = partes[2].toInt(&okAno);
    const QDate data(ano, mes, dia);
    // The length test refuses "16/09/24", which would otherwise be read as the year 24.
    if (!okDia || !okMes || !okAno || partes[2].size() != 4 || !data.isValid())
        return std::nullopt;
    if (parteData.size() == t.size())
        return QDateTime(data, QTime(0, 0));
    const auto m = hora.match(t.mid(espaco + 1).trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // Without seconds the third capture is empty and toInt gives 0, so "8:05" is 08:05:00. The
    // pattern lets 25:00 through; isValid below refuses it.
    const QTime h(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!h.isValid())
        return std::nullopt;
    return QDateTime(data, h);
}

} // namespace

namespace Localidade {

QString formatoDataCurta()
{
    const QLocale local;
    if (local.language() == QLocale::C)
        return QStringLiteral("dd/MM/yyyy");
    return anoComQuatro(numerica(local.dateFormat(QLocale::ShortFormat)));
}

QString formatoHoraLonga()
{
    return limpaHora(QLocale().timeFormat(QLocale::LongFormat));
}

QChar separadorDecimal()
{
    const QString s = QLocale().decimalPoint();
    return s.isEmpty() ? QChar(u'.') : s.at(0);
}

QChar separadorData()
{
    // The separator is the first character of the pattern that is not a letter: "/" for
    // "dd/MM/yyyy".
    for (QChar c : formatoDataCurta())
        if (!c.isLetter())
            return c;
    return QChar(u'/');
}

QString dataNumerica(const QDate &data, bool mesPrimeiro)
{
    const QChar s = separadorData();
    const int primeiro = mesPrimeiro ? data.month() : data.day();
    const int segundo = mesPrimeiro ? data.day() : data.month();
    // Each arg fills the lowest marker left, so the calls must keep this order. An invalid date
    // has zero for all its parts and gives "00/00/0000" when the separator is a slash.
    return QStringLiteral("%1%2%3%4%5")
        .arg(primeiro, 2, 10, QLatin1Char('0'))
        .arg(s)
        .arg(segundo, 2, 10, QLatin1Char('0'))
        .arg(s)
        .arg(data.year(), 4, 10, QLatin1Char('0'));
}

QString dataCurta(const QDate &data)
{
    return QLocale().toString(data, formatoDataCurta());
}

QString horaLonga(const QTime &hora)
{
    return QLocale().toString(hora, formatoHoraLonga());
}

QString dataHora(const QDateTime &momento)
{
    const QTime hora = momento.time();
    // Tested in milliseconds: half a second past midnight is not midnight and still shows the
    // time, as 00:00:00.
    if (hora.msecsSinceStartOfDay() == 0)
        return dataCurta(momento.date());
    return dataCurta(momento.date()) + u' ' + horaLonga(hora);
}

std::optional<QDate> leDataCurta(const QString &texto)
{
    const QDate data = QLocale().toDate(texto.trimmed(), formatoDataCurta());
    if (!data.isValid())
        return std::nullopt;
    return data;
}

std::optional<QDateTime> leDataHora(const QString &texto)
{
    const QString t = texto.trimmed();
    // The whole text is tried as a date before it is cut at a blank, so a short date that contains
    // blanks can still be read when no time follows.
    if (auto data = leDataCurta(t))
        return QDateTime(*data, QTime(0, 0));
    const qsizetype espaco = t.indexOf(u' ');
    if (espaco < 0)
        return std::nullopt;
    const auto data = leDataCurta(t.left(espaco));
    if (!data)
        return std::nullopt;
    const QString parteHora = t.mid(espaco + 1).trimmed();
    QTime hora = QLocale().toTime(parteHora, formatoHoraLonga());
    if (!hora.isValid()) {
        QString semSegundos = formatoHoraLonga();
        // Drops the seconds together with the character before them: "HH:mm:ss" becomes "HH:mm".
        semSegundos.remove(QRegularExpression(QStringLiteral("[^a-zA-Z]s+")));
        hora = QLocale().toTime(parteHora, semSegundos);
    }
    if (!hora.isValid())
        return std::nullopt;
    return QDateTime(*data, hora);
}

std::optional<QDateTime> leDataFiltro(const QString &texto)
{
    // With the regional pattern "M/d/yyyy", "3/4/2024" is 3 April here. "4/16/2024" fails as day
    // first, there being no month 16, and leDataHora then reads it as 16 April.
    if (auto momento = leDiaMesAno(texto, separadorData()))
        return momento;
    return leDataHora(texto);
}

std::optional<double> leNumero(const QString &texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // With a comma as separator, "1,5" and "1.5" both give 1.5. Thousands separators are not
    // understood: "1.234" is a little over one, and "1.234,5" is refused for its second point.
    t.replace(separadorDecimal(), u'.');
    const QByteArray bytes = t.toLatin1();
    double valor = 0;
    const char *inicio = bytes.constData();
    const char *fim = inicio + bytes.size();
    // from_chars does not accept a leading plus sign.
    if (*inicio == '+')
        ++inicio;
    const auto r = std::from_chars(inicio, fim, valor);
    // The whole text must be used up, so "12 kg" is refused. from_chars also reads "inf" and
    // "nan", which the last test turns away.
    if (r.ec != std::errc() || r.ptr != fim || !std::isfinite(valor))
        return std::nullopt;
    return valor;
}

QString numero(double valor)
{
    char buffer[64];
    // The shorter of plain and exponent form wins, plain on a tie: 10000 stays "10000", but 100000
    // becomes "1e+05" and leaves here as "1E+05".
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, valor);
    QString texto = QString::fromLatin1(buffer, r.ptr - buffer);
    if (texto.contains(u'e')) {
        // The class library writes large and small values in its own exponent form: 1,5E-10.
        texto = texto.toUpper();
        const qsizetype e = texto.indexOf(u'E');
        if (e + 1 < texto.size() && texto.at(e + 1) != u'-' && texto.at(e + 1) != u'+')
            texto.insert(e + 1, u'+');
    }
    texto.replace(u'.', separadorDecimal());
    return texto;
}

} // namespace Localidade
