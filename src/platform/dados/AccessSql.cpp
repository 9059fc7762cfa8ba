#include "AccessSql.h"

#include "DataHora.h"
#include "Erro.h"

#include <QChar>
#include <QDateTime>
#include <QRegularExpression>

#include <sqlite3.h>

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

// The character of more than one byte whose first byte b was just read at i - 1.
char32_t caractereLongo(QByteArrayView t, qsizetype &i, unsigned char b)
{
    int seguintes;
    char32_t c;
    if ((b & 0xE0) == 0xC0) {
        seguintes = 1;
        c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        seguintes = 2;
        c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        seguintes = 3;
        c = b & 0x07;
    } else {
        return b;
    }
    if (i + seguintes > t.size())
        return b;
    for (int k = 0; k < seguintes; ++k) {
        const auto cont = static_cast<unsigned char>(t[i + k]);
        if ((cont & 0xC0) != 0x80)
            return b;
        c = (c << 6) | (cont & 0x3F);
    }
    i += seguintes;
    return c;
}

// One character of a UTF-8 text at i, which moves past it. A byte that does not begin a valid
// sequence stands for itself, so any text compares. ASCII, the common case, stays inline.
inline char32_t proximoCaractere(QByteArrayView t, qsizetype &i)
{
    const auto b = static_cast<unsigned char>(t[i++]);
    return b < 0x80 ? b : caractereLongo(t, i, b);
}

char32_t semCaixa(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    return QChar::toCaseFolded(c);
}

// An ASCII letter in the other case; any other byte as it is.
int outraCaixaAscii(unsigned char b)
{
    if (b >= 'a' && b <= 'z')
        return b - ('a' - 'A');
    if (b >= 'A' && b <= 'Z')
        return b + ('a' - 'A');
    return b;
}

// likeFunc of SQLite with our comparison; the pattern is the first argument.
void funcaoLike(sqlite3_context *contexto, int argc, sqlite3_value **argv)
{
    const int limite = sqlite3_limit(sqlite3_context_db_handle(contexto), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1);
    if (sqlite3_value_bytes(argv[0]) > limite) {
        sqlite3_result_error(contexto, AccessSql::likePatternTooLong, -1);
        return;
    }
    char32_t escape = 0;
    if (argc == 3) {
        const auto *e = reinterpret_cast<const char *>(sqlite3_value_text(argv[2]));
        const QByteArrayView texto(e ? e : "", e ? sqlite3_value_bytes(argv[2]) : 0);
        qsizetype i = 0;
        if (texto.isEmpty() || (escape = proximoCaractere(texto, i), i != texto.size())) {
            sqlite3_result_error(contexto, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    const auto *padrao = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const auto *texto = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    if (!padrao || !texto)
        return; // NULL, as LIKE with a NULL side gives
    const QByteArrayView p(padrao, sqlite3_value_bytes(argv[0]));
    const QByteArrayView t(texto, sqlite3_value_bytes(argv[1]));
    sqlite3_result_int(contexto, AccessSql::like(p, t, escape) ? 1 : 0);
}

} // namespace

const char *const AccessSql::likePatternTooLong = "O texto pesquisado é longo demais.";

bool AccessSql::like(QByteArrayView padrao, QByteArrayView texto, char32_t escape)
{
    // Wildcard matching that goes back only to the last "%": a later "%" can take over everything
    // that an earlier one would have had to take.
    qsizetype p = 0, t = 0;
    qsizetype voltaPadrao = -1, voltaTexto = 0;
    // What follows the last "%" when it is a plain ASCII letter or sign: the text is skipped, byte by
    // byte, to the next place that can match it (both letter cases); -1 when there is none.
    int ancora = -1, ancoraOutra = -1;
    const auto pulaAteAncora = [&] {
        if (ancora < 0)
            return;
        // A byte of 0x80 or more begins a character that only the full comparison can judge.
        while (voltaTexto < texto.size()) {
            const auto b = static_cast<unsigned char>(texto[voltaTexto]);
            if (b >= 0x80 || b == ancora || b == ancoraOutra)
                return;
            ++voltaTexto;
        }
    };
    while (t < texto.size()) {
        if (p < padrao.size()) {
            qsizetype q = p;
            char32_t c = proximoCaractere(padrao, q);
            bool literal = false;
            if (escape != 0 && c == escape) {
                if (q >= padrao.size())
                    return false; // an escape with nothing after it matches nothing
                c = proximoCaractere(padrao, q);
                literal = true;
            }
            if (!literal && c == U'%') {
                voltaPadrao = p = q;
                voltaTexto = t;
                ancora = ancoraOutra = -1;
                if (q < padrao.size()) {
                    const auto seguinte = static_cast<unsigned char>(padrao[q]);
                    if (seguinte < 0x80 && seguinte != '%' && seguinte != '_' && seguinte != escape) {
                        ancora = seguinte;
                        ancoraOutra = outraCaixaAscii(seguinte);
                    }
                }
                pulaAteAncora();
                t = voltaTexto;
                continue;
            }
            qsizetype u = t;
            const char32_t d = proximoCaractere(texto, u);
            if ((!literal && c == U'_') || c == d || semCaixa(c) == semCaixa(d)) {
                p = q;
                t = u;
                continue;
            }
        }
        if (voltaPadrao < 0)
            return false;
        // The last "%" takes one more character of the text.
        proximoCaractere(texto, voltaTexto);
        pulaAteAncora();
        t = voltaTexto;
        p = voltaPadrao;
    }
    // Only "%" may be left of the pattern.
    while (p < padrao.size()) {
        qsizetype q = p;
        if (proximoCaractere(padrao, q) != U'%')
            return false;
        p = q;
    }
    return true;
}

void AccessSql::installLike(sqlite3 *db)
{
    for (const int argumentos : { 2, 3 })
        if (sqlite3_create_function_v2(db, "like", argumentos, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &funcaoLike,
                nullptr, nullptr, nullptr)
            != SQLITE_OK)
            throw Erro(QStringLiteral("Não foi possível preparar a comparação LIKE do banco: %1")
                           .arg(QString::fromUtf8(sqlite3_errmsg(db))));
}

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
