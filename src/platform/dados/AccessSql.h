#pragma once

#include <QByteArrayView>
#include <QString>

struct sqlite3;

namespace dados {

// The one translation of Access SQL into what SQLite reads the same way: date literals between
// number signs, written month first (#09/01/2024# or #09/01/2024 10:30:00#), become the quoted
// ISO text that date-time columns hold ('2024-09-01 00:00:00'). Text inside quotes is left alone.
// Other Access forms that the program writes ("WHERE 1", "count(*)as qtd", "like'%x%'") already
// read the same in SQLite and pass unchanged.
//
//   QString sql = AccessSql::toSqlite(texto);   // Erro for an unterminated or invalid # literal
class AccessSql final
{
public:
    static QString toSqlite(const QString &sql);
    // How date-time values are written into SQLite: "yyyy-MM-dd HH:mm:ss" (with ".zzz" when the
    // time has milliseconds).
    static QString isoText(double dateTime);
    // Reads a stored date-time: ISO text (blank or T between date and time, time optional) or a
    // number of days since 30/12/1899. Nothing when it reads as neither.
    static bool readDateTime(const QVariant &stored, double &dateTime);
    static bool readDateTime(QByteArrayView text, double &dateTime);

    // LIKE as the Access database compares: without regard to letter case for every letter, not
    // only the unaccented ones ("ESPAÇO" matches 'espaço'); "%" any run of characters, "_" one
    // character, and an escape character (0 for none) that makes the next one literal. Both texts
    // in UTF-8.
    static bool like(QByteArrayView pattern, QByteArrayView text, char32_t escape = 0);
    // Puts that LIKE (two and three arguments, as "x LIKE p" and "x LIKE p ESCAPE e" call it) in
    // place of SQLite's own on the connection. SQLite's limit on the pattern's length still holds.
    static void installLike(sqlite3 *db);
    // The failure of a pattern over that limit.
    static const char *const likePatternTooLong;
};

} // namespace dados
