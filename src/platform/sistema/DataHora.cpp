/*
 * Converts between Qt's dates and times and a day count held in a double, whose whole part is the
 * day and whose fraction is the time. The combined conversions are built from the separate date
 * and time ones.
 */
#include "DataHora.h"

#include <cmath>

namespace {
const QDate kEpoca(1899, 12, 30);
constexpr double kMsPorDia = 86400000.0;
} // namespace

namespace DataHora {

TDateTime deQDate(const QDate &data)
{
    return static_cast<double>(kEpoca.daysTo(data));
}

TDateTime deQTime(const QTime &hora)
{
    return hora.msecsSinceStartOfDay() / kMsPorDia;
}

TDateTime deQDateTime(const QDateTime &momento)
{
    // 29 December 1899 at 06:00 gives -1 day and 0.25, stored as -1.25.
    const double dias = deQDate(momento.date());
    const double fracao = deQTime(momento.time());
    // Before the epoch the fraction still counts forward from the day's start, as the class library has it.
    return dias >= 0 ? dias + fracao : dias - fracao;
}

QDate paraQDate(TDateTime valor)
{
    // Truncating, not rounding down, undoes that form: -1.25 gives day -1, and paraQTime reads
    // 0.25 from it.
    return kEpoca.addDays(static_cast<qint64>(std::trunc(valor)));
}

QTime paraQTime(TDateTime valor)
{
    const double fracao = std::fabs(valor - std::trunc(valor));
    qint64 ms = std::llround(fracao * kMsPorDia);
    // Rounding can reach a full 86400000 ms, which is no valid time; it is held at 23:59:59.999.
    if (ms >= static_cast<qint64>(kMsPorDia))
        ms = static_cast<qint64>(kMsPorDia) - 1;
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
}

QDateTime paraQDateTime(TDateTime valor)
{
    if (!std::isfinite(valor))
        return {};
    return QDateTime(paraQDate(valor), paraQTime(valor));
}

} // namespace DataHora
