#pragma once

#include <QDate>
#include <QString>

#include <optional>

// Texts of the reports window apart from the window: the air-log filter and the summary's SQL.
namespace RegrasRelatorio {

// What the air-log filter is built from; no client or no code restricts nothing. canal is the
// channel group's item index: 0 every channel, 1 or 2 that channel.
struct FiltroLog
{
    std::optional<QString> cliente;
    std::optional<QString> codigo;
    QDate inicio;
    QDate fim;
    int canal = 0;
};

// The filter text of the air-log query, spacing as the window has always written it.
QString filtroLog(const FiltroLog &filtro);

// Month, day and four-digit year joined by the system's date separator, for Access date literals.
QString dataAccess(const QDate &data);

// Plays of each client and title whose HORARIO lies between the two dates, most played first.
QString sqlSumario(const QDate &inicio, const QDate &fim);

} // namespace RegrasRelatorio
