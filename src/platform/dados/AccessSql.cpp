#include "AccessSql.h"

#include "DataHora.h"
#include "Erro.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace dados {

namespace {

// #MM/DD/YYYY# with an optional time; any of / - . as the date separator.
QString literalIso(const QString &dentro)
{
    static const QRegularExpression forma(
        QStringLiteral("^\\s*(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2,4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    const auto m = forma.match(dentro);
    if (!m.hasMatch())
        throw Erro(QStringLiteral("Data inválida no SQL: #%1#").arg(dentro));
    int ano = m.captured(3).toInt();
    if (m.captured(3).size() <= 2)
        ano += ano < 30 ? 2000 : 1900;
    const QDate data(ano, m.captured(1).toInt(), m.captured(2).toInt());
    const QTime hora(m.captured(4).isEmpty() ? 0 : m.captured(4).toInt(),
        m.captured(5).isEmpty() ? 0 : m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
    if (!data.isValid() || !hora.isValid())
        throw Erro(QStringLiteral("Data inválida no SQL: #%1#").arg(dentro));
    return u'\'' + QDateTime(data, hora).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
}

} // namespace

QString AccessSql::toSqlite(const QString &sql)
{
    QString saida;
    saida.reserve(sql.size() + 16);
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            // A quoted text or name, copied as it is (doubled quotes included).
            const qsizetype fim = [&] {
                qsizetype j = i + 1;
                while (j < n) {
                    if (sql.at(j) == c) {
                        if (j + 1 < n && sql.at(j + 1) == c) {
                            j += 2;
                            continue;
                        }
                        return j;
                    }
                    ++j;
                }
                return n - 1;
            }();
            saida.append(QStringView(sql).mid(i, fim - i + 1));
            i = fim + 1;
        } else if (c == u'#') {
            const qsizetype fim = sql.indexOf(u'#', i + 1);
            if (fim < 0)
                throw Erro(QStringLiteral("Data sem '#' final no SQL: %1").arg(sql));
            saida.append(literalIso(sql.mid(i + 1, fim - i - 1)));
            i = fim + 1;
        } else {
            saida.append(c);
            ++i;
        }
    }
    return saida;
}

QString AccessSql::isoText(double dateTime)
{
    const QDateTime m = DataHora::paraQDateTime(dateTime);
    if (m.time().msec() != 0)
        return m.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return m.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool AccessSql::readDateTime(const QVariant &stored, double &dateTime)
{
    switch (stored.typeId()) {
    case QMetaType::QDateTime:
        dateTime = DataHora::deQDateTime(stored.toDateTime());
        return true;
    case QMetaType::QDate:
        dateTime = DataHora::deQDate(stored.toDate());
        return true;
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        dateTime = stored.toDouble();
        return std::isfinite(dateTime);
    default:
        break;
    }
    const QString t = stored.toString().trimmed();
    if (t.size() < 10 || t.at(4) != u'-' || t.at(7) != u'-')
        return false;
    const QDate data = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!data.isValid())
        return false;
    QTime hora(0, 0);
    if (t.size() > 10) {
        const QChar sep = t.at(10);
        if (sep != u' ' && sep != u'T')
            return false;
        QString resto = t.mid(11);
        hora = QTime::fromString(resto, Qt::ISODateWithMs);
        if (!hora.isValid())
            hora = QTime::fromString(resto, QStringLiteral("HH:mm"));
        if (!hora.isValid())
            return false;
    }
    dateTime = DataHora::deQDateTime(QDateTime(data, hora));
    return true;
}

} // namespace dados
