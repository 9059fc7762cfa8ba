#pragma once

#include "DataSet.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

class QSqlQuery;

namespace dados {

class OrigemConsulta;
class SqlConnection;

// A query over a connection, in place of the FireDAC query: open runs the SQL text and reads
// every row; changes are written back with bound parameters, never pasted into the SQL.
//
//   SqlQuery q; q.setConnection(&conexao);
//   q.sql() = QStringList{"select * from clips", "order by codigo "};
//   q.addField("ID", FieldType::AutoInc); q.addField("CODIGO", FieldType::WideString, 25); ...
//   q.updateOptions().updateMode = SqlQuery::UpdateMode::WhereChanged;
//   q.open();                          // Erro when the result lacks a declared field
//
// Without declared fields, the result's columns become fields. The table written is the first
// one after FROM; the key is the field ID. WhereChanged: UPDATE and DELETE find the row by its key
// and the original values of the changed columns; no row affected is a post failure (another
// program changed it). updateChangedFields false writes every column. RefreshMode::Manual does
// not read a saved row again. The ID of an inserted row is read back.
class SqlQuery final : public DataSet
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SqlQuery)

public:
    enum class UpdateMode { WhereKeyOnly, WhereChanged };
    enum class RefreshMode { OnDemand, Manual };

    struct UpdateOptions
    {
        UpdateMode updateMode = UpdateMode::WhereKeyOnly;
        bool updateChangedFields = true;
        RefreshMode refreshMode = RefreshMode::OnDemand;
        QString keyFields = QStringLiteral("ID");
        QString updateTableName; // empty: the first table after FROM
    };

    explicit SqlQuery(QObject *parent = nullptr);
    ~SqlQuery() override;

    void setConnection(SqlConnection *connection);
    SqlConnection *connection() const { return m_connection; }

    QStringList &sql() { return m_sql; }
    const QStringList &sql() const { return m_sql; }
    void setSql(const QStringList &sql) { m_sql = sql; }
    // The lines joined as the database receives them (before the dialect translation).
    QString sqlText() const;

    UpdateOptions &updateOptions() { return m_updateOptions; }
    const UpdateOptions &updateOptions() const { return m_updateOptions; }

    // Rows read from an SQLite file are kept while the query is closed; reopening or refreshing
    // takes them again without reading when the SQL text is the same (runs of blanks outside quoted
    // text aside), the fields are the same and the database has not changed since: no other
    // connection committed (PRAGMA data_version), this connection wrote nothing
    // (sqlite3_total_changes) and the schema is the same. Off by default: a query whose result
    // depends on more than the stored rows (the time of day, random values) must read again.
    void setReuseUnchangedRows(bool reuse);
    bool reuseUnchangedRows() const { return m_reuse; }
    // Another query (on the same connection, reusing its rows too) whose last read this one may
    // stand its rows on, without reading, when that read is of the same SQL text, the same data
    // fields and a database unchanged since, as a reuse of its own would require.
    void setRowsSource(SqlQuery *source) { m_fonte = source; }
    // A text made for each row as it is read from SQLite, by make from the UTF-8 bytes of the given
    // wide text fields (empty for a null), which it appends to out; readSearchText() gives it while
    // the view is the store as read. A read where a field is not a wide text, rows taken from the
    // source query and reads through Qt SQL make none.
    // A query that takes its rows from the source takes the source's text too when both were given
    // the same request.
    struct PedidoDeBusca
    {
        QStringList fields;
        std::function<void(const QByteArrayView *valores, std::string &out)> make;
    };
    void setSearchText(std::shared_ptr<const PedidoDeBusca> pedido);
    std::optional<TextoDaLeitura> readSearchText() const override;
    SqlQuery *rowsSource() const { return m_fonte; }
    // How many times the rows were read from the database (and not taken again).
    quint64 reads() const { return m_leituras; }

    // Runs a statement that returns no rows (DELETE, UPDATE...) with bound values; rows affected.
    static int execute(SqlConnection &connection, const QString &sql, const QVariantList &values = {});

protected:
    void doOpen() override;
    void doClose() override;
    void doRefresh() override;
    void applyInsert(Registro &novo) override;
    void applyUpdate(Registro &registro, const std::vector<QVariant> &antigos) override;
    void applyDelete(Registro &registro) override;
    bool keepsRowsWhenClosed() const override;
    void beginBatch() override;
    void endBatch() override;

private:
    void fetch();
    void dropRows();
    bool fetchSqlite();
    QString table() const;
    const Field *keyField() const;
    void reread(Registro &registro);
    QString sqlDelete() const;

    SqlConnection *m_connection = nullptr;
    QStringList m_sql;
    UpdateOptions m_updateOptions;
    bool m_dynamicFields = false;
    std::unique_ptr<OrigemConsulta> m_origem; // the rows of the last SQLite read
    // What the database was when the rows in the store were read.
    struct Leitura
    {
        bool valida = false;
        QString sql;
        QString arquivo;
        const void *conexao = nullptr;
        qint64 versaoDados = 0;
        qint64 mudancas = 0;
        qint64 versaoEsquema = 0;
        QString campos; // the data fields' names, kinds and sizes
        bool operator==(const Leitura &) const = default;
    };
    Leitura m_lido;
    bool m_reuse = false;
    QPointer<SqlQuery> m_fonte;
    bool tomaLinhasDaFonte(const Leitura &agora);
    // A batch of deletes: one transaction of this query, one prepared DELETE.
    bool m_transacaoDoLote = false;
    std::unique_ptr<QSqlQuery> m_apagaDoLote;
    quint64 m_leituras = 0;
    struct TextoDeBusca
    {
        std::string texto;
        std::vector<qsizetype> inicios;
    };
    std::shared_ptr<const PedidoDeBusca> m_pedidoBusca;
    std::shared_ptr<const TextoDeBusca> m_textoBusca; // of the rows in the store, or none
};

} // namespace dados
