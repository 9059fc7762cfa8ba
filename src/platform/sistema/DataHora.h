#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// The class library's date-time: days since 30 December 1899, the fraction being the time of day.
using TDateTime = double;

namespace DataHora {

TDateTime deQDateTime(const QDateTime &momento);
TDateTime deQDate(const QDate &data);
TDateTime deQTime(const QTime &hora);
// Invalid for a value outside the range of QDateTime.
QDateTime paraQDateTime(TDateTime valor);
QDate paraQDate(TDateTime valor);
QTime paraQTime(TDateTime valor);

} // namespace DataHora
