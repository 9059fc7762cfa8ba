#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace dados {

class SqlQuery;

// The database connection in place of the FireDAC one.
//
//   conexao.setConnected(false);
//   conexao.params().clear();
//   conexao.params() << "Database=" + caminho << "DriverID=MSAcc";
//   conexao.setConnected(true);      // Erro when the file is missing, unreadable or of no known kind
//
// "DriverID=MSAcc" opens the file with the driver that fits its content: an SQLite 3 file through
// QSQLITE (with a busy timeout, so that another program writing the file does not make a read or
// save fail at once), an Access file through QODBC where an Access ODBC driver exists. A missing
// file fails and is never created. Disconnecting closes every query on the connection. SQL texts
// written for Access run through AccessSql's translation when the file is SQLite, whose LIKE then
// compares as Access does (AccessSql::like).
class SqlConnection final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SqlConnection)

public:
    enum class Dialect { None, Sqlite, Access };

    explicit SqlConnection(QObject *parent = nullptr);
    ~SqlConnection() override;

    QStringList &params() { return m_params; }
    const QStringList &params() const { return m_params; }
    void setParams(const QStringList &params) { m_params = params; }
    // The value of "Name=value" in the parameter list (names compare without case).
    QString param(const QString &name) const;

    bool connected() const { return m_connected; }
    void setConnected(bool connected);
    void open() { setConnected(true); }
    void close() { setConnected(false); }

    Dialect dialect() const { return m_dialect; }
    // The SQL text as the connected database reads it.
    QString translate(const QString &sql) const;
    // Busy timeout of SQLite files, in milliseconds: how long a read or save waits for another
    // program that holds the file before it fails (BancoOcupado).
    static constexpr int busyTimeoutMs = 5000;
    // The SQLite handle of the open connection; null for another driver or while disconnected.
    sqlite3 *sqliteHandle() const;

    // For SqlQuery.
    QSqlDatabase database() const;
    void attach(SqlQuery *query);
    void detach(SqlQuery *query);

signals:
    void connectedChanged(bool connected);

private:
    QStringList m_params;
    bool m_connected = false;
    Dialect m_dialect = Dialect::None;
    QString m_connectionName;
    QList<QPointer<SqlQuery>> m_queries;
};

} // namespace dados
