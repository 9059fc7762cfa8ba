/*
 * Runs a data set's SQL, holds the result rows in memory and writes edits back with bound values.
 * Opening and refreshing both end in fetch, which first lets fetchSqlite take the rows already
 * held, borrow those of a source query or read through the SQLite C API; when that declines, Qt
 * SQL fills the store. m_lido records the database state behind the held rows and decides whether
 * they may be reused, and dropRows clears it together with the rows and the search text. Edits
 * build their statements from the data fields, and deletes run singly or between beginBatch and
 * endBatch on one prepared statement.
 */
#include "SqlQuery.h"

#include "AccessSql.h"
#include "BancoOcupado.h"
#include "CodePage.h"
#include "Erro.h"
#include "OrigemConsulta.h"
#include "Registro.h"
#include "SqlConnection.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <optional>
#include <utility>

namespace dados {

namespace {

// Picks the field type for a result column when the query declares no fields. A kind not listed,
// such as a blob or a boolean, becomes wide text.
FieldType tipoDaColuna(const QSqlField &coluna)
{
    switch (coluna.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return FieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return FieldType::DateTime;
    default:
        return FieldType::WideString;
    }
}

} // namespace

SqlQuery::SqlQuery(QObject *parent)
    : DataSet(parent)
{ }

SqlQuery::~SqlQuery()
{
    dropRows(); // before the rows' blocks go
    if (m_connection)
        m_connection->detach(this);
}

void SqlQuery::setConnection(SqlConnection *connection)
{
    if (m_connection == connection)
        return;
    close();
    // With reuse on, close() may leave the rows in the store, so they are dropped here explicitly:
    // they belong to the old connection.
    dropRows();
    if (m_connection) {
        // Without this, the old connection closing later would still run the handler below and
        // drop rows read from the new one.
        disconnect(m_connection, nullptr, this, nullptr);
        m_connection->detach(this);
    }
    m_connection = connection;
    if (m_connection) {
        m_connection->attach(this);
        // Rows kept from a connection that closed say nothing about the next one.
        connect(m_connection, &SqlConnection::connectedChanged, this, [this](bool conectada) {
            if (!conectada && !active())
                dropRows();
        });
    }
}

void SqlQuery::setReuseUnchangedRows(bool reuse)
{
    m_reuse = reuse;
    // A closed query gives up its kept rows at once. An open one goes on showing them and loses
    // them in doClose, where keepsRowsWhenClosed is then false.
    if (!reuse && !active())
        dropRows();
}

bool SqlQuery::keepsRowsWhenClosed() const
{
    // valida is true only after fetchSqlite completed with reuse on, or after rows came from the
    // source query. Rows read through Qt SQL leave it false and go when the query closes.
    return m_reuse && m_lido.valida;
}

QString SqlQuery::sqlText() const
{
    // The line break keeps the last word of one line apart from the first of the next, and ends a
    // "--" comment where its line ends.
    return m_sql.join(u'\n');
}

QString SqlQuery::table() const
{
    // An explicit table name wins. Otherwise the first FROM in the text decides, in any letter
    // case and with an optional bracket: "select * from [clips] c" gives clips.
    if (!m_updateOptions.updateTableName.isEmpty())
        return m_updateOptions.updateTableName;
    static const QRegularExpression de(
        QStringLiteral("\\bfrom\\s+\\[?([A-Za-z_][A-Za-z0-9_]*)"), QRegularExpression::CaseInsensitiveOption);
    const auto m = de.match(sqlText());
    if (!m.hasMatch())
        throw Erro(QStringLiteral("%1: tabela a atualizar não encontrada no SQL").arg(objectName()));
    return m.captured(1);
}

const Field *SqlQuery::keyField() const
{
    // The result is not null: a missing key field throws, so callers use it without a check.
    const Field *f = findField(m_updateOptions.keyFields);
    if (!f)
        throw Erro(QStringLiteral("%1: campo chave '%2' não encontrado").arg(objectName(), m_updateOptions.keyFields));
    return f;
}

namespace {

// Quotes a table or column name for the connected dialect. For SQLite an inner quote is doubled,
// so a"b becomes "a""b" and cannot end the name early.
QString nomeColuna(const SqlConnection &c, const QString &nome)
{
    if (c.dialect() == SqlConnection::Dialect::Access)
        return u'[' + nome + u']';
    return u'"' + QString(nome).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Turns a row's value into the one to bind; doBanco is the way back. Rows hold a date as a double,
// which SQLite gets as ISO text and another driver as a QDateTime. An invalid QVariant is the
// rows' null and is bound as a null that still carries a type matching the field.
QVariant paraBanco(const SqlConnection &c, const Field &f, const QVariant &v)
{
    if (!v.isValid()) {
        switch (f.dataType()) {
        case FieldType::Float:
        case FieldType::DateTime:
            return QVariant(QMetaType(QMetaType::Double));
        case FieldType::AutoInc:
        case FieldType::SmallInt:
        case FieldType::Integer:
            return QVariant(QMetaType(QMetaType::Int));
        default:
            return QVariant(QMetaType(QMetaType::QString));
        }
    }
    if (f.dataType() == FieldType::DateTime) {
        if (c.dialect() == SqlConnection::Dialect::Sqlite)
            return AccessSql::isoText(v.toDouble());
        return DataHora::paraQDateTime(v.toDouble());
    }
    return v;
}

// Turns a column's value into the form the rows hold, by the field's type and not the column's. A
// null gives an invalid QVariant, and so does a date that cannot be read. The declared size is
// used for String only; wide text is taken whole.
QVariant doBanco(const Field &f, const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (f.dataType()) {
    case FieldType::AutoInc:
    case FieldType::SmallInt:
    case FieldType::Integer:
        return QVariant(v.toInt());
    case FieldType::Float:
        return QVariant(v.toDouble());
    case FieldType::DateTime: {
        double d = 0;
        if (!AccessSql::readDateTime(v, d))
            return {};
        return QVariant(d);
    }
    case FieldType::String:
        return QVariant(CodePage::ajusta(v.toString(), f.size()));
    case FieldType::WideString:
    case FieldType::WideMemo:
        return QVariant(v.toString());
    }
    return {};
}

// Decides whether an edit changed a field. Null equals only null, so clearing a text to "" counts
// as a change from null. If either side is text both are compared as text, with case; otherwise as
// doubles, so integer 5 equals 5.0.
bool mesmoValor(const QVariant &a, const QVariant &b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    return a.toDouble() == b.toDouble();
}

// Prepares, binds the values in the order of the "?" marks and runs. Each failure leaves as an
// exception, so callers may use q at once afterwards.
void executa(QSqlQuery &q, const QString &sql, const QVariantList &valores)
{
    if (!q.prepare(sql))
        throw Erro(QStringLiteral("Erro no SQL: %1\n%2").arg(q.lastError().text(), sql));
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!q.exec()) {
        const QSqlError falha = q.lastError();
        // SQLITE_BUSY and SQLITE_LOCKED, extended codes included: another program holds the file.
        bool numero = false;
        // The low byte of an extended SQLite code is its primary code: 261 & 0xff is 5,
        // SQLITE_BUSY. numero stays false when the driver's code is no number, and the driver
        // check below keeps another database's code 5 from being taken for a lock.
        const int codigo = falha.nativeErrorCode().toInt(&numero) & 0xff;
        if (numero && q.driver() && q.driver()->dbmsType() == QSqlDriver::SQLite
            && (codigo == SQLITE_BUSY || codigo == SQLITE_LOCKED))
            throw BancoOcupado(falha.databaseText());
        throw Erro(QStringLiteral("Erro no banco de dados: %1").arg(falha.text()));
    }
}

// A failure of a query's read. A search text longer than the database takes as a LIKE pattern is
// said as such, without the statement (which holds the whole text six times).
Erro falhaDeLeitura(const QString &consulta, const char *oQue, const QString &motivo, const QString &sql)
{
    if (motivo.startsWith(QString::fromUtf8(AccessSql::likePatternTooLong)))
        return Erro(QString::fromUtf8(AccessSql::likePatternTooLong));
    if (sql.isEmpty())
        return Erro(QStringLiteral("%1: %2: %3").arg(consulta, QString::fromUtf8(oQue), motivo));
    return Erro(QStringLiteral("%1: %2: %3\n%4").arg(consulta, QString::fromUtf8(oQue), motivo, sql));
}

} // namespace

int SqlQuery::execute(SqlConnection &connection, const QString &sql, const QVariantList &values)
{
    // The text goes through the connection's translation, unlike the statements the apply methods
    // build, which already quote names for the dialect. The count is -1 when the driver cannot
    // tell it.
    QSqlQuery q(connection.database());
    executa(q, connection.translate(sql), values);
    return q.numRowsAffected();
}

void SqlQuery::doOpen()
{
    // The code below fetch uses m_connection without a check and relies on this one.
    if (!m_connection || !m_connection->connected())
        throw Erro(QStringLiteral("%1: a conexão com o banco de dados está fechada").arg(objectName()));
    fetch();
}

namespace {

// The first column of a pragma's one row; -1 when it cannot be read (which matches no earlier read).
qint64 pragma(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    qint64 valor = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        valor = sqlite3_column_int64(st, 0);
    // Finalizing a null statement does nothing, so a failed prepare can pass through here too.
    sqlite3_finalize(st);
    return valor;
}

// The SQL text with every run of blanks outside quoted text made one blank, the ends trimmed: texts
// that differ only so are the same statement. A text with a comment stays as it is (a line break
// ends a comment).
QString semBrancosRepetidos(const QString &sql)
{
    QString r;
    r.reserve(sql.size());
    // The character that ends the quoted text being copied; null while outside quotes.
    QChar fecha;
    bool branco = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!fecha.isNull()) {
            // Quoted text is copied unchanged. A doubled quote, as in 'a''b', closes and opens
            // again on the next character, so nothing inside it is altered.
            r += c;
            if (c == fecha)
                fecha = QChar();
            continue;
        }
        const QChar seguinte = i + 1 < sql.size() ? sql.at(i + 1) : QChar();
        if ((c == u'-' && seguinte == u'-') || (c == u'/' && seguinte == u'*'))
            return sql;
        if (c.isSpace()) {
            branco = true;
            continue;
        }
        // A pending blank is written only when another character follows and something precedes
        // it. That trims both ends: "  a \n b " becomes "a b".
        if (branco && !r.isEmpty())
            r += u' ';
        branco = false;
        if (c == u'\'' || c == u'"' || c == u'`')
            fecha = c;
        else if (c == u'[')
            fecha = u']';
        r += c;
    }
    return r;
}

} // namespace

// Declared fields over SQLite are read straight through the C API on the driver's own handle:
// opening large tables is the program's hot path.
bool SqlQuery::fetchSqlite()
{
    // False sends fetch on to Qt SQL. Fields that an earlier fetch derived from the result count
    // as well, so refreshing such a query does get past this test.
    if (m_connection->dialect() != SqlConnection::Dialect::Sqlite || fieldCount() == 0)
        return false;
    sqlite3 *db = m_connection->sqliteHandle();
    if (!db)
        return false;
    // The state of the database before the read: a commit that comes during it makes the next
    // open read again.
    Leitura agora;
    if (m_reuse) {
        // Part of the comparison because the held rows are laid out and converted by these fields:
        // after a field is renamed, retyped or resized the old rows no longer fit.
        QString campos;
        for (const Field *f : dataFields())
            campos
                += QStringLiteral("%1:%2:%3;").arg(f->fieldName()).arg(static_cast<int>(f->dataType())).arg(f->size());
        agora = { true, semBrancosRepetidos(sqlText()), m_connection->database().databaseName(), db,
            pragma(db, "PRAGMA data_version"), sqlite3_total_changes64(db), pragma(db, "PRAGMA schema_version"),
            campos };
        const bool conhecido = agora.versaoDados >= 0 && agora.versaoEsquema >= 0;
        if (conhecido && agora == m_lido) {
            rowsTakenAgain();
            return true;
        }
        // The source is asked only after the query's own rows did not match, since borrowing
        // replaces them.
        if (conhecido && tomaLinhasDaFonte(agora))
            return true;
    }
    const QByteArray sql = m_connection->translate(sqlText()).toUtf8();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK)
        throw falhaDeLeitura(
            objectName(), "não foi possível abrir a consulta", QString::fromUtf8(sqlite3_errmsg(db)), sqlText());
    // Finalizes the statement on every way out from here, the exceptions below included.
    struct Fecha
    {
        sqlite3_stmt *st;
        ~Fecha() { sqlite3_finalize(st); }
    } fecha { st };
    std::vector<const Field *> campos = dataFields();
    // mapa[i] is the result column for campos[i]. Names compare without case and the first match
    // wins when a join repeats a name. This is settled before dropRows, so a missing field throws
    // while the earlier rows are still intact.
    std::vector<int> mapa;
    const int colunas = sqlite3_column_count(st);
    for (const Field *f : campos) {
        int achada = -1;
        for (int c = 0; c < colunas && achada < 0; ++c)
            if (f->fieldName().compare(QString::fromUtf8(sqlite3_column_name(st, c)), Qt::CaseInsensitive) == 0)
                achada = c;
        if (achada < 0)
            throw Erro(QStringLiteral("%1: campo '%2' não encontrado").arg(objectName(), f->fieldName()));
        mapa.push_back(achada);
    }
    const bool calcula = hasCalculatedFields();
    // dropRows resets m_textoBusca; this copy keeps the last text alive so that its size can guide
    // the reserve below.
    const std::shared_ptr<const TextoDeBusca> buscaAnterior = m_textoBusca;
    dropRows();
    if (!m_origem)
        m_origem = std::make_unique<OrigemConsulta>();
    m_origem->recomeca(std::move(campos), std::move(mapa), static_cast<size_t>(fieldCount()));
    // The search text is made while each row's bytes are still in the processor's cache.
    std::vector<size_t> vagasBusca;
    // Collects the row positions of the requested fields. A name that is unknown or not a data
    // field is left out, and the count check below then gives up the whole text: three names asked
    // and two found means none is made.
    if (m_pedidoBusca)
        for (const QString &nome : m_pedidoBusca->fields)
            if (const Field *f = findField(nome); f && f->fieldKind() == FieldKind::Data)
                vagasBusca.push_back(static_cast<size_t>(f->index()));
    bool fazBusca = m_pedidoBusca && m_pedidoBusca->make && !vagasBusca.empty()
        && vagasBusca.size() == static_cast<size_t>(m_pedidoBusca->fields.size());
    auto busca = fazBusca ? std::make_shared<TextoDeBusca>() : nullptr;
    if (busca) {
        // Room for what the last read made: a text that grows a little at a time is copied often.
        const auto &a = buscaAnterior;
        // One eighth is added to the last size, so 8,000,000 bytes reserve 9,000,000. A first read
        // starts with 1,048,576 bytes and room for 4096 rows.
        busca->texto.reserve(a ? a->texto.size() + a->texto.size() / 8 : 1 << 20);
        busca->inicios.reserve(a ? a->inicios.size() + a->inicios.size() / 8 : 4096);
    }
    std::vector<QByteArrayView> valoresBusca(vagasBusca.size());
    int r;
    while ((r = sqlite3_step(st)) == SQLITE_ROW) {
        RegistroPtr novo(m_origem->novoRegistro(st));
        novo->id = novo->seq = takeRowIds(1);
        // Taken before the move, after which novo is empty; the record itself stays where it is.
        Registro &linha = *novo;
        store().push_back(std::move(novo));
        if (fazBusca) {
            // One value that utf8 cannot give ends the text for the whole read, not just for this
            // row: the starts must match the rows one to one. The unfinished text is then never
            // published.
            for (size_t i = 0; i < vagasBusca.size() && fazBusca; ++i)
                fazBusca = m_origem->utf8(linha, vagasBusca[i], valoresBusca[i]);
            if (fazBusca) {
                // The start is noted before make appends. Rows whose texts take 5 and 7 bytes
                // start at 0 and 5, and the text is 12 bytes long.
                busca->inicios.push_back(static_cast<qsizetype>(busca->texto.size()));
                m_pedidoBusca->make(valoresBusca.data(), busca->texto);
            }
        }
        if (calcula)
            calculate(linha);
    }
    if (fazBusca)
        m_textoBusca = std::move(busca);
    if (r != SQLITE_DONE)
        throw falhaDeLeitura(objectName(), "erro ao ler a consulta", QString::fromUtf8(sqlite3_errmsg(db)), QString());
    ++m_leituras;
    // Recorded only after the last row arrived. A read that failed leaves the empty record from
    // dropRows, so its partial rows are not reused. With reuse off, agora is itself empty and has
    // the same effect.
    m_lido = agora;
    return true;
}

// Builds this query's rows on those of m_fonte when both reads would see the same data. agora is
// valid here, so a source that does not keep its rows for reuse, whose record is not valid, does
// not match. Nothing is read, so m_leituras stays as it is.
bool SqlQuery::tomaLinhasDaFonte(const Leitura &agora)
{
    if (!m_fonte || m_fonte == this || !m_fonte->m_origem || !(m_fonte->m_lido == agora))
        return false;
    dropRows();
    // The two queries must hold the very same request object; an equal one built separately does
    // not count.
    if (m_pedidoBusca && m_pedidoBusca == m_fonte->m_pedidoBusca)
        m_textoBusca = m_fonte->m_textoBusca;
    if (!m_origem)
        m_origem = std::make_unique<OrigemConsulta>();
    m_origem->compartilha(dataFields(), static_cast<size_t>(fieldCount()), *m_fonte->m_origem);
    const bool calcula = hasCalculatedFields();
    while (Registro *r = m_origem->proximoCompartilhado()) {
        RegistroPtr novo(r);
        // The borrowed rows get ids of this query, and calculated fields are worked out again
        // here, as they belong to this data set.
        novo->id = novo->seq = takeRowIds(1);
        store().push_back(std::move(novo));
        if (calcula)
            calculate(*r);
    }
    m_lido = agora;
    return true;
}

void SqlQuery::setSearchText(std::shared_ptr<const PedidoDeBusca> pedido)
{
    m_pedidoBusca = std::move(pedido);
    // The old text answers the old request and goes at once. The next one is made when rows are
    // next read, not when held rows are taken again.
    m_textoBusca.reset();
}

std::optional<DataSet::TextoDaLeitura> SqlQuery::readSearchText() const
{
    // Callers find a row's text by its position, so the view must still be the unsorted, unedited
    // store with one start per row.
    if (!m_textoBusca || !active() || state() != DataSetState::Browse || !rowsAsRead() || !indexField().isEmpty()
        || store().empty() || m_textoBusca->inicios.size() != store().size())
        return std::nullopt;
    // The read numbers its rows one after the other.
    return TextoDaLeitura { QByteArrayView(
                                m_textoBusca->texto.data(), static_cast<qsizetype>(m_textoBusca->texto.size())),
        &m_textoBusca->inicios, store().front()->id };
}

void SqlQuery::fetch()
{
    if (fetchSqlite())
        return;
    QSqlQuery q(m_connection->database());
    // The rows are walked once from first to last, so the driver need not cache them.
    q.setForwardOnly(true);
    const QString sql = m_connection->translate(sqlText());
    if (!q.exec(sql))
        throw falhaDeLeitura(objectName(), "não foi possível abrir a consulta", q.lastError().text(), sqlText());
    const QSqlRecord colunas = q.record();
    if (fieldCount() == 0) {
        for (int i = 0; i < colunas.count(); ++i) {
            const QSqlField c = colunas.field(i);
            // A column named ID becomes AutoInc, which makes it the default key and keeps it out
            // of INSERT statements.
            const FieldType tipo
                = c.name().compare(u"ID", Qt::CaseInsensitive) == 0 ? FieldType::AutoInc : tipoDaColuna(c);
            addField(c.name(), tipo, tipo == FieldType::WideString ? 255 : 0);
        }
        m_dynamicFields = true;
    }
    std::vector<std::pair<const Field *, int>> mapa;
    for (const Field *f : dataFields()) {
        const int coluna = colunas.indexOf(f->fieldName());
        if (coluna < 0) {
            // Derived fields that no longer fit the result are removed, so the next open derives
            // them afresh. Declared fields stay.
            if (m_dynamicFields)
                fields().clear();
            m_dynamicFields = false;
            throw Erro(QStringLiteral("%1: campo '%2' não encontrado").arg(objectName(), f->fieldName()));
        }
        mapa.emplace_back(f, coluna);
    }
    const bool calcula = hasCalculatedFields();
    // As in fetchSqlite, the old rows go only once every field has its column. This also clears
    // m_lido, so rows read this way are not taken again.
    dropRows();
    ++m_leituras;
    while (q.next()) {
        Registro &r = newRecord();
        for (const auto &[f, coluna] : mapa)
            r.valores()[static_cast<size_t>(f->index())] = doBanco(*f, q.value(coluna));
        if (calcula)
            calculate(r);
    }
    // next() returns false at the end and on a failure alike; only the error tells them apart.
    if (q.lastError().isValid())
        throw falhaDeLeitura(objectName(), "erro ao ler a consulta", q.lastError().text(), QString());
}

// The rows of a SQLite read stand in the blocks of m_origem, which frees them whole.
void SqlQuery::dropRows()
{
    m_lido = {};
    m_textoBusca.reset();
    forgetKeptView();
    // Records that stand in a block must not be deleted one by one, so their pointers let go
    // before the store is cleared. The blocks themselves go last, when no row refers to them any
    // more.
    for (auto &r : store())
        if (r->emBloco)
            (void)r.release();
    store().clear();
    if (m_origem)
        m_origem->esvazia();
}

void SqlQuery::doClose()
{
    if (!keepsRowsWhenClosed())
        dropRows();
    if (m_dynamicFields) {
        fields().clear();
        m_dynamicFields = false;
    }
}

void SqlQuery::doRefresh()
{
    fetch();
}

// Inserts only the columns that hold a value, so the database's defaults fill the rest and it
// assigns the AutoInc field. With CODIGO set and the others null, the statement is INSERT INTO
// "clips" ("CODIGO") VALUES (?).
void SqlQuery::applyInsert(Registro &novo)
{
    QStringList colunas, marcas;
    QVariantList valores;
    const Field *autoInc = nullptr;
    for (const Field *f : dataFields()) {
        if (f->dataType() == FieldType::AutoInc) {
            autoInc = f;
            continue;
        }
        const QVariant &v = novo.valores()[static_cast<size_t>(f->index())];
        if (!v.isValid())
            continue;
        colunas << nomeColuna(*m_connection, f->fieldName());
        marcas << QStringLiteral("?");
        valores << paraBanco(*m_connection, *f, v);
    }
    const QString sql = colunas.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(nomeColuna(*m_connection, table()))
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(nomeColuna(*m_connection, table()), colunas.join(u','), marcas.join(u','));
    QSqlQuery q(m_connection->database());
    executa(q, sql, valores);
    if (autoInc) {
        const QVariant id = q.lastInsertId();
        if (id.isValid())
            novo.valores()[static_cast<size_t>(autoInc->index())] = QVariant(id.toInt());
    }
    // Reading the row back by its new ID brings in what the database filled in itself, such as
    // column defaults.
    if (m_updateOptions.refreshMode != RefreshMode::Manual && autoInc)
        reread(novo);
}

void SqlQuery::reread(Registro &registro)
{
    const Field *chave = keyField();
    QSqlQuery q(m_connection->database());
    executa(q,
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
            .arg(nomeColuna(*m_connection, table()), nomeColuna(*m_connection, chave->fieldName())),
        { paraBanco(*m_connection, *chave, registro.valores()[static_cast<size_t>(chave->index())]) });
    // When the row is not found the record keeps the values just written. Fields the table lacks,
    // such as a joined column, also keep theirs.
    if (!q.next())
        return;
    const QSqlRecord colunas = q.record();
    for (const Field *f : dataFields()) {
        const int c = colunas.indexOf(f->fieldName());
        if (c >= 0)
            registro.valores()[static_cast<size_t>(f->index())] = doBanco(*f, q.value(c));
    }
}

// registro still holds the values as read and novos the edited ones. With WhereChanged, raising
// PRECO from 10 to 12 in row 7 gives SET "PRECO" = ? WHERE "ID" = ? AND "PRECO" = ?, bound to 12,
// 7, 10.
void SqlQuery::applyUpdate(Registro &registro, const std::vector<QVariant> &novos)
{
    const Field *chave = keyField();
    std::vector<const Field *> mudados;
    for (const Field *f : dataFields())
        if (!mesmoValor(registro.valores()[static_cast<size_t>(f->index())], novos[static_cast<size_t>(f->index())]))
            mudados.push_back(f);
    if (mudados.empty())
        return;
    std::vector<const Field *> escritos;
    if (m_updateOptions.updateChangedFields)
        escritos = mudados;
    else
        for (const Field *f : dataFields())
            if (!f->isKey())
                escritos.push_back(f);
    QStringList sets, condicoes;
    QVariantList valores;
    for (const Field *f : escritos) {
        // Key fields are not written. When that leaves nothing to set, no statement is sent.
        if (f->isKey())
            continue;
        sets << nomeColuna(*m_connection, f->fieldName()) + QStringLiteral(" = ?");
        valores << paraBanco(*m_connection, *f, novos[static_cast<size_t>(f->index())]);
    }
    if (sets.isEmpty())
        return;
    condicoes << nomeColuna(*m_connection, chave->fieldName()) + QStringLiteral(" = ?");
    // Values are bound by position, so the order must stay: new values, then the key, then the
    // original values of the conditions.
    valores << paraBanco(*m_connection, *chave, registro.valores()[static_cast<size_t>(chave->index())]);
    if (m_updateOptions.updateMode == UpdateMode::WhereChanged) {
        // The row is the one read only while the changed columns still hold what was read.
        for (const Field *f : mudados) {
            const QVariant &antigo = registro.valores()[static_cast<size_t>(f->index())];
            const QString coluna = nomeColuna(*m_connection, f->fieldName());
            // In SQL "= NULL" is never true, so a null needs its own test and binds no value.
            if (!antigo.isValid()) {
                condicoes << coluna + QStringLiteral(" IS NULL");
                continue;
            }
            // SQLite holds dates as text that may be written in several ways. julianday compares
            // the moments, so 10:00 matches 10:00:00 on the same day.
            if (f->dataType() == FieldType::DateTime && m_connection->dialect() == SqlConnection::Dialect::Sqlite)
                condicoes << QStringLiteral("julianday(%1) = julianday(?)").arg(coluna);
            else
                condicoes << coluna + QStringLiteral(" = ?");
            valores << paraBanco(*m_connection, *f, antigo);
        }
    }
    QSqlQuery q(m_connection->database());
    executa(q,
        QStringLiteral("UPDATE %1 SET %2 WHERE %3")
            .arg(nomeColuna(*m_connection, table()), sets.join(u','), condicoes.join(QStringLiteral(" AND "))),
        valores);
    // SQLite counts matched rows even when their values stay equal, so 0 means that the row is
    // gone or no longer holds what was read. A count of -1, unknown to the driver, passes.
    if (q.numRowsAffected() == 0)
        throw Erro(QStringLiteral("%1: o registro foi alterado ou excluído por outro usuário").arg(objectName()));
}

QString SqlQuery::sqlDelete() const
{
    // One "?" for the key, which is the whole condition in both update modes. The batch and the
    // single delete share this text.
    return QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
        .arg(nomeColuna(*m_connection, table()), nomeColuna(*m_connection, keyField()->fieldName()));
}

void SqlQuery::beginBatch()
{
    auto apaga = std::make_unique<QSqlQuery>(m_connection->database());
    // The statement is prepared before the transaction starts, so a failure here leaves none open.
    const QString sql = sqlDelete();
    if (!apaga->prepare(sql))
        throw Erro(QStringLiteral("Erro no SQL: %1\n%2").arg(apaga->lastError().text(), sql));
    // Inside a transaction of someone else's the deletes are part of it.
    m_transacaoDoLote = m_connection->database().transaction();
    m_apagaDoLote = std::move(apaga);
}

void SqlQuery::endBatch()
{
    // The statement is released first, so none of the batch is still open at the commit. The flag
    // is cleared in the same spirit, before anything can throw.
    m_apagaDoLote.reset();
    if (!std::exchange(m_transacaoDoLote, false))
        return;
    QSqlDatabase db = m_connection->database();
    if (!db.commit()) {
        // Read before the rollback, which may replace the last error. The rollback ends the
        // transaction that the failed commit can leave open.
        const QString motivo = db.lastError().text();
        db.rollback();
        throw Erro(QStringLiteral("%1: as exclusões não foram gravadas: %2").arg(objectName(), motivo));
    }
}

void SqlQuery::applyDelete(Registro &registro)
{
    const Field *chave = keyField();
    const QVariant valor = paraBanco(*m_connection, *chave, registro.valor(static_cast<size_t>(chave->index())));
    // Declared outside the branch because q below refers to it when no batch is running.
    std::optional<QSqlQuery> avulsa;
    if (m_apagaDoLote) {
        // The prepared statement is kept from row to row; only its one value changes.
        m_apagaDoLote->bindValue(0, valor);
        if (!m_apagaDoLote->exec())
            throw Erro(QStringLiteral("Erro no banco de dados: %1").arg(m_apagaDoLote->lastError().text()));
    } else {
        executa(avulsa.emplace(m_connection->database()), sqlDelete(), { valor });
    }
    const QSqlQuery &q = m_apagaDoLote ? *m_apagaDoLote : *avulsa;
    if (q.numRowsAffected() == 0)
        throw Erro(QStringLiteral("%1: o registro foi alterado ou excluído por outro usuário").arg(objectName()));
}

} // namespace dados
