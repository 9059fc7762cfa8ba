/*
 * Converts durations from text to seconds and back. segundos checks each part between colons with
 * numero and folds the parts in base 60, giving nothing as soon as one is unfit. texto rounds a
 * total to whole seconds or frames and formats it, and temQuadros tells whether a text was finer
 * than seconds.
 */
#include "Duracao.h"

#include <QStringList>

#include <cmath>

namespace relatorio::Duracao {

namespace {

constexpr int kQuadrosPorSegundo = 30;

std::optional<double> numero(const QString &parte, bool fracao)
{
    if (parte.isEmpty())
        return std::nullopt;
    for (const QChar c : parte)
        if (!c.isDigit() && !(fracao && (c == u'.' || c == u',')))
            return std::nullopt;
    bool ok = false;
    const double valor = QString(parte).replace(u',', u'.').toDouble(&ok);
    return ok ? std::optional<double>(valor) : std::nullopt;
}

} // namespace

std::optional<double> segundos(const QString &texto)
{
    const QStringList partes = texto.trimmed().split(u':');
    if (partes.size() == 1)
        return numero(partes[0], true);
    if (partes.size() > 4)
        return std::nullopt;
    // The last part of four is frames; of two or three, seconds (with a fraction).
    const bool quadros = partes.size() == 4;
    const qsizetype segundosEm = quadros ? 2 : partes.size() - 1;
    double total = 0;
    for (qsizetype i = 0; i <= segundosEm; ++i) {
        const auto v = numero(partes[i], i == segundosEm && !quadros);
        // Only the first part may reach 60 or more, so "90:00" is 5400 seconds.
        if (!v || (i > 0 && *v >= 60))
            return std::nullopt;
        // "01:02:03:15" runs through 1, 62 and 3723; its 15 frames then make 3723.5.
        total = total * 60 + *v;
    }
    if (quadros) {
        const auto q = numero(partes[3], false);
        if (!q || *q >= kQuadrosPorSegundo)
            return std::nullopt;
        total += *q / kQuadrosPorSegundo;
    }
    return total;
}

bool temQuadros(const QString &texto)
{
    const QString t = texto.trimmed();
    return t.count(u':') == 3 || t.contains(u'.') || t.contains(u',');
}

QString texto(double segundos, bool comQuadros)
{
    // The bounds also keep the cast to qint64 below within range.
    if (!std::isfinite(segundos) || segundos < 0 || segundos > 1e12)
        return QStringLiteral("--:--:--");
    qint64 inteiros = static_cast<qint64>(std::floor(segundos));
    qint64 quadros = static_cast<qint64>(std::floor((segundos - double(inteiros)) * kQuadrosPorSegundo + 0.5));
    // Rounding can fill up a second: 59.99 gives 30 frames, which become 60 seconds and 0 frames.
    if (quadros >= kQuadrosPorSegundo) {
        ++inteiros;
        quadros -= kQuadrosPorSegundo;
    }
    // Half a second or more rounds up, so 12.5 prints as 13. After the carry above quadros is 0,
    // so a second is never added twice.
    if (!comQuadros && quadros * 2 >= kQuadrosPorSegundo)
        ++inteiros;
    QString t = QStringLiteral("%1:%2:%3")
                    .arg(inteiros / 3600, 2, 10, QLatin1Char('0'))
                    .arg(inteiros / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(inteiros % 60, 2, 10, QLatin1Char('0'));
    if (comQuadros)
        t += QStringLiteral(":%1").arg(quadros, 2, 10, QLatin1Char('0'));
    return t;
}

} // namespace relatorio::Duracao
