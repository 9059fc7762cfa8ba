/*
 * Doubles the inner quotes first and adds the outer pair last, so only the outer pair stays
 * single.
 */
#include "TextoCitado.h"

namespace TextoCitado {

QString citado(const QString &texto)
{
    QString dobrado = texto;
    dobrado.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + dobrado + QLatin1Char('\'');
}

} // namespace TextoCitado
