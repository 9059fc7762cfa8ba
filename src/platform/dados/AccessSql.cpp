/*
 * Moves date-times between Access SQL, SQLite text and day counts from 30/12/1899. SQL is scanned
 * once from left to right: quoted stretches are copied whole, and what stands between number signs
 * goes to literalIso, which writes the same form isoText gives for whole seconds. Stored values
 * return through the QVariant overload, which settles dates and numbers itself and hands the rest
 * to the text parser. Bad dates in SQL throw Erro, while unreadable stored values return false.
 */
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
    // Two-digit years pivot at 30: 29 reads as 2029 and 30 as 1930.
    int ano = m.captured(3).toInt();
    if (m.captured(3).size() <= 2)
        ano += ano < 30 ? 2000 : 1900;
    const QDate data(ano, m.captured(1).toInt(), m.captured(2).toInt());
    const QTime hora(m.captured(4).isEmpty() ? 0 : m.captured(4).toInt(),
        m.captured(5).isEmpty() ? 0 : m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
    // The pattern only counts digits, so ranges are checked here: #13/01/2024# matches but has
    // month 13, and throws instead of being read day first.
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
                // Finds the quote that closes this one. A doubled quote is stepped over as a pair,
                // so 'a''#b' stays one text and its # starts no date.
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
                // With no closing quote, the rest of the SQL counts as quoted and is copied
                // unchanged.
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
        // Already a day count. It is assigned before the check, so on false the output may hold an
        // infinity or NaN.
        dateTime = stored.toDouble();
        return std::isfinite(dateTime);
    default:
        break;
    }
    // An invalid variant becomes an empty string, which the parser refuses. The temporary bytes
    // live until the call returns, so the view into them stays valid.
    return readDateTime(QByteArrayView(stored.toString().trimmed().toLatin1()), dateTime);
}

bool AccessSql::readDateTime(QByteArrayView t, double &dateTime)
{
    // yyyy-MM-dd, then a blank or T and HH:mm, :ss and .zzz each optional.
    auto dig = [&](qsizetype pos, int n, int &v) {
        v = 0;
        // The length is checked first because a view need not end in a zero byte.
        if (pos + n > t.size())
            return false;
        for (int i = 0; i < n; ++i) {
            const char c = t[pos + i];
            if (c < '0' || c > '9')
                return false;
            v = v * 10 + (c - '0');
        }
        return true;
    };
    int ano, mes, dia, h = 0, mi = 0, se = 0, ms = 0;
    if (t.size() < 10 || t[4] != '-' || t[7] != '-' || !dig(0, 4, ano) || !dig(5, 2, mes) || !dig(8, 2, dia))
        return false;
    qsizetype p = 10;
    if (p < t.size()) {
        if ((t[p] != ' ' && t[p] != 'T') || !dig(p + 1, 2, h) || p + 3 >= t.size() || t[p + 3] != ':'
            || !dig(p + 4, 2, mi))
            return false;
        p += 6;
        if (p < t.size()) {
            if (t[p] != ':' || !dig(p + 1, 2, se))
                return false;
            p += 3;
            if (p < t.size()) {
                if (t[p] != '.')
                    return false;
                int casas = 0;
                // Three decimals are kept and later ones skipped without rounding: .5 reads as 5
                // and is scaled to 500, .1239 gives 123.
                for (++p; p < t.size() && casas < 3; ++p, ++casas) {
                    if (t[p] < '0' || t[p] > '9')
                        return false;
                    ms = ms * 10 + (t[p] - '0');
                }
                for (; casas < 3; ++casas)
                    ms *= 10;
                while (p < t.size() && t[p] >= '0' && t[p] <= '9')
                    ++p;
                if (p != t.size())
                    return false;
            }
        }
    }
    const QDate data(ano, mes, dia);
    if (!data.isValid() || h > 23 || mi > 59 || se > 59)
        return false;
    const double dias = static_cast<double>(data.toJulianDay() - 2415019);
    const double fracao = (((h * 60 + mi) * 60 + se) * 1000.0 + ms) / 86400000.0;
    // Before the epoch the time of day is subtracted, so the whole part still names the day:
    // 29/12/1899 06:00 is day -1 with fraction 0.25, stored as -1.25.
    dateTime = dias >= 0 ? dias + fracao : dias - fracao;
    return true;
}

} // namespace dados
