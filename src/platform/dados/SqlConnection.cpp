/*
 * Opens and closes one named Qt database connection, to an SQLite file or to an Access file
 * through ODBC. The parameters give the path, but the file's own header decides which driver is
 * used. Attached queries are closed before the connection goes, so they must detach or be
 * destroyed when done with it. m_dialect and m_connected change together, and translate(),
 * database() and sqliteHandle() answer by them.
 */
#include "SqlConnection.h"

#include "AccessSql.h"
#include "Erro.h"
#include "SqlQuery.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <QUuid>

#include <sqlite3.h>

#include <cstring>

namespace dados {

namespace {

// An empty or short file matches neither signature and ends in the last throw.
SqlConnection::Dialect tipoDoArquivo(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível abrir o banco de dados %1: %2").arg(caminho, f.errorString()));
    const QByteArray cabeca = f.read(32);
    // The explicit length of 16 keeps the closing zero byte as part of the signature.
    if (cabeca.startsWith(QByteArray("SQLite format 3\0", 16)))
        return SqlConnection::Dialect::Sqlite;
    // The Access signature is 15 characters long and starts after 4 other bytes.
    const QByteArray assinatura = cabeca.mid(4, 15);
    if (assinatura == "Standard Jet DB" || assinatura == "Standard ACE DB")
        return SqlConnection::Dialect::Access;
    throw Erro(QStringLiteral("O arquivo %1 não é um banco de dados conhecido (SQLite 3 ou Access)").arg(caminho));
}

} // namespace

// Qt keeps connections in a list by name, and adding a name again replaces the first, so each
// object takes a unique one.
SqlConnection::SqlConnection(QObject *parent)
    : QObject(parent)
    , m_connectionName(QStringLiteral("grelhix-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{ }

SqlConnection::~SqlConnection()
{
    setConnected(false);
}

// The first entry that matches wins, and a missing name gives an empty string. Only the first '='
// splits: " database =C:/a=b.db" gives "C:/a=b.db" for "Database". The value is not trimmed.
QString SqlConnection::param(const QString &name) const
{
    for (const QString &p : m_params) {
        const qsizetype igual = p.indexOf(u'=');
        if (igual > 0 && p.left(igual).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return p.mid(igual + 1);
    }
    return {};
}

void SqlConnection::setConnected(bool conectar)
{
    if (conectar == m_connected)
        return;
    if (!conectar) {
        // Loops over a copy, so a query that detaches while closing does not change the list being
        // walked.
        const auto consultas = m_queries;
        for (const auto &q : consultas)
            if (q)
                q->close();
        QSqlDatabase::database(m_connectionName, false).close();
        // Comes after the queries are closed and with no QSqlDatabase held here, as Qt requires
        // before a connection is removed.
        QSqlDatabase::removeDatabase(m_connectionName);
        m_connected = false;
        m_dialect = Dialect::None;
        emit connectedChanged(false);
        return;
    }
    const QString driver = param(QStringLiteral("DriverID"));
    // Both names pass for either kind of file: "MSAcc" with an SQLite file opens it as SQLite.
    if (driver.compare(u"MSAcc", Qt::CaseInsensitive) != 0 && driver.compare(u"SQLite", Qt::CaseInsensitive) != 0)
        throw Erro(QStringLiteral("Driver de banco de dados desconhecido: '%1'").arg(driver));
    const QString caminho = param(QStringLiteral("Database"));
    if (caminho.isEmpty() || !QFileInfo(caminho).isFile())
        throw Erro(QStringLiteral("Banco de dados não encontrado: %1").arg(caminho));
    const Dialect dialeto = tipoDoArquivo(caminho);
    QSqlDatabase db;
    if (dialeto == Dialect::Sqlite) {
        // The path becomes a URI, so characters such as '#' and '?' must be encoded or they would
        // cut it short: "a#1.db" turns into "a%231.db". The slashes stay.
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        // mode=rw: a file that vanished meanwhile is not created.
        QString uri = QStringLiteral("file:")
            + QString::fromUtf8(QUrl::toPercentEncoding(QFileInfo(caminho).absoluteFilePath(), "/"))
            + QStringLiteral("?mode=rw");
        db.setDatabaseName(uri);
        // Without QSQLITE_OPEN_URI the name would be taken as a plain file name, mode included.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    } else {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
            throw Erro(QStringLiteral("Não há driver ODBC para abrir o banco Access %1").arg(caminho));
        db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_connectionName);
        db.setDatabaseName(QStringLiteral("DRIVER={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=%1")
                               .arg(QFileInfo(caminho).absoluteFilePath()));
    }
    if (!db.open()) {
        const QString motivo = db.lastError().text();
        // The local handle is let go before its connection is removed; the error text was copied
        // out first.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw Erro(QStringLiteral("Não foi possível conectar ao banco de dados %1: %2").arg(caminho, motivo));
    }
    m_dialect = dialeto;
    // Set before sqliteHandle() is called, which returns null while not connected. If
    // installLike() throws, the connection is closed again and the error goes on to the caller.
    m_connected = true;
    if (dialeto == Dialect::Sqlite) {
        try {
            if (sqlite3 *h = sqliteHandle())
                AccessSql::installLike(h);
        } catch (...) {
            setConnected(false);
            throw;
        }
    }
    emit connectedChanged(true);
}

sqlite3 *SqlConnection::sqliteHandle() const
{
    if (!m_connected)
        return nullptr;
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    // The driver's handle is a QVariant around a pointer; its type name is checked before the
    // cast, and data() gives the address of that pointer.
    if (!h.isValid() || std::strcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.data());
}

QString SqlConnection::translate(const QString &sql) const
{
    if (m_dialect == Dialect::Sqlite)
        return AccessSql::toSqlite(sql);
    // Access text, and text given while closed, passes unchanged.
    return sql;
}

QSqlDatabase SqlConnection::database() const
{
    if (!m_connected)
        throw Erro(QStringLiteral("A conexão com o banco de dados está fechada"));
    return QSqlDatabase::database(m_connectionName, false);
}

void SqlConnection::attach(SqlQuery *query)
{
    if (!m_queries.contains(query))
        m_queries.append(query);
}

void SqlConnection::detach(SqlQuery *query)
{
    m_queries.removeAll(QPointer<SqlQuery>(query));
    // A query destroyed without detaching leaves a null QPointer, dropped here.
    m_queries.removeAll(QPointer<SqlQuery>());
}

} // namespace dados
