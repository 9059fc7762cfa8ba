/*
 * Creates SQLite databases from the schema and runs plain SQL on them. Results pass through
 * verifica, which turns SQLite failures into exceptions carrying the statement and the database's
 * message.
 */
#include "BancoDeTeste.h"

#include <QFile>

#include <sqlite3.h>

#include <stdexcept>

namespace {

void verifica(sqlite3 *db, int rc, const QString &sql)
{
    // SQLITE_ROW and SQLITE_DONE are the normal results of a step, not errors.
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw std::runtime_error((sql + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db))).toStdString());
}

} // namespace

QString BancoDeTeste::caminhoEsquema()
{
    return QStringLiteral(GRELHIX_PASTA_FONTES "/resources/kantro-esquema.sql");
}

void BancoDeTeste::cria(const QString &caminho, const QString &sqlExtra)
{
    QFile esquema(caminhoEsquema());
    if (!esquema.open(QIODevice::ReadOnly))
        throw std::runtime_error("schema not found: " + caminhoEsquema().toStdString());
    // Removed only after the schema has opened, so a missing schema leaves an existing database
    // untouched. The connection below closes on return.
    QFile::remove(caminho);
    BancoDeTeste banco(caminho);
    banco.executa(QString::fromUtf8(esquema.readAll()));
    if (!sqlExtra.isEmpty())
        banco.executa(sqlExtra);
}

BancoDeTeste::BancoDeTeste(const QString &caminho)
{
    const int rc
        = sqlite3_open_v2(caminho.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    verifica(m_db, rc, caminho);
    // Waits up to 5000 ms for a lock held by another connection instead of failing at once.
    sqlite3_busy_timeout(m_db, 5000);
}

BancoDeTeste::~BancoDeTeste()
{
    sqlite3_close(m_db);
}

void BancoDeTeste::executa(const QString &sql)
{
    char *erro = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &erro);
    // The message copy can go first, because verifica reads the text from the connection.
    sqlite3_free(erro);
    verifica(m_db, rc, sql);
}

QString BancoDeTeste::texto(const QString &sql)
{
    sqlite3_stmt *st = nullptr;
    verifica(m_db, sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr), sql);
    QString resultado;
    const int rc = sqlite3_step(st);
    // The column text belongs to the statement, so it is copied before finalize. A NULL column
    // gives an empty string, as no row does.
    if (rc == SQLITE_ROW)
        resultado = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    // Finalized before the check, so an exception does not leave the statement open.
    sqlite3_finalize(st);
    verifica(m_db, rc, sql);
    return resultado;
}
