/*
 * Exercises the SQL data layer against real SQLite files, from connecting to opening, editing,
 * saving, deleting and reusing rows already read. The helper functions build a small database
 * through the sqlite3 C API and point a connection at it, and the fixtures give a test that
 * database, a connection and a ready query. Changes by "another program" come from a second
 * connection to the same file, and results are checked by reading the file back on a separate
 * connection, so a value held only in memory cannot pass. The later fixture adds row reuse and
 * counts real reads to tell rows taken again from rows fetched again.
 */
#include "Abortado.h"
#include "AccessSql.h"
#include "DataHora.h"
#include "Erro.h"
#include "SqlConnection.h"
#include "SqlQuery.h"

#include "Ambiente.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <thread>

using dados::DataSet;
using dados::FieldKind;
using dados::FieldType;
using dados::PostErrorAction;
using dados::SqlConnection;
using dados::SqlQuery;

namespace {

// Runs all the statements of a semicolon separated text in one call. ASSERT_EQ returns from this
// helper only, so after a failure the calling test is marked failed but goes on to its next line.
void sql(sqlite3 *db, const char *texto)
{
    char *erro = nullptr;
    ASSERT_EQ(sqlite3_exec(db, texto, nullptr, nullptr, &erro), SQLITE_OK) << (erro ? erro : "") << "\n" << texto;
}

// A clip database made with the sqlite3 C API, as another program would.
QString criaBanco()
{
    // The CREATE TABLE statements have no IF NOT EXISTS, so the folder must not already hold a
    // kantro.mdb with these tables.
    const QString caminho = QDir(teste::pastaTeste()).filePath(QStringLiteral("kantro.mdb"));
    sqlite3 *db = nullptr;
    EXPECT_EQ(sqlite3_open(caminho.toUtf8().constData(), &db), SQLITE_OK);
    // The rows are built for the edge cases. Codes go in as 2, 1, 3, so ID order differs from code
    // order; one client is NULL, one title has an apostrophe and one date has no time. The last
    // two log rows are one second apart, at 00:00:00 and 00:00:01 of the same day, to test the end
    // of a period.
    sql(db,
        "CREATE TABLE clips (ID INTEGER PRIMARY KEY AUTOINCREMENT, CODIGO VARCHAR(25), TIPO VARCHAR(30), "
        "TITULO VARCHAR(50), CUE_IN DOUBLE, CUE_OUT DOUBLE, ARQUIVO VARCHAR(255), CLIENTE VARCHAR(100), "
        "INFO VARCHAR(255), GRAFICO VARCHAR(255), DETALHE TEXT, FORMATO VARCHAR(255), DATA DATETIME, "
        "VALIDADE SMALLINT);"
        "CREATE TABLE log (ID INTEGER PRIMARY KEY AUTOINCREMENT, PROGRAMA VARCHAR(45), TITULO VARCHAR(50), "
        "DURACAO VARCHAR(20), EXIBIDO VARCHAR(20), HORARIO DATETIME, CLIENTE VARCHAR(45), USUARIO VARCHAR(20));"
        "CREATE TABLE clientes (ID INTEGER PRIMARY KEY AUTOINCREMENT, CLIENTE VARCHAR(45));"
        "INSERT INTO clips (CODIGO, TIPO, TITULO, CUE_IN, CUE_OUT, ARQUIVO, CLIENTE, DATA, VALIDADE) VALUES "
        "('00000002', 'CH', 'SEGUNDO', 0, 30, '/m/b.mxf', 'ACME', '2024-09-16 00:00:00', 0),"
        "('00000001', 'CP', 'PRIMEIRO', 1.5, 15, '/m/a.mxf', NULL, '2024-09-15 00:00:00', 0),"
        "('00000003', 'CH', 'O''BRIEN', 0, 10, '/m/c.mxf', 'ACME', '2024-09-14', 0);"
        "INSERT INTO log (PROGRAMA, TITULO, DURACAO, EXIBIDO, HORARIO, CLIENTE, USUARIO) VALUES "
        "('00000001', 'PRIMEIRO', '00:00:15', 'S', '2024-09-01 00:00:00', 'ACME', '1'),"
        "('00000001', 'PRIMEIRO', '00:00:15', 'S', '2024-09-20 10:00:00', 'ACME', '2'),"
        "('00000002', 'SEGUNDO', '00:00:30', 'S', '2024-10-02 00:00:00', 'OUTRO', '1'),"
        "('00000002', 'SEGUNDO', '00:00:30', 'S', '2024-10-02 00:00:01', 'OUTRO', '1');");
    sqlite3_close(db);
    return caminho;
}

// Disconnects before the parameters are replaced, so the same connection object can be moved from
// one file to another. An error on connecting is left to the caller, which some tests rely on.
void conecta(SqlConnection &c, const QString &caminho)
{
    c.setConnected(false);
    c.params().clear();
    c.params() << QStringLiteral("Database=") + caminho << QStringLiteral("DriverID=MSAcc");
    c.setConnected(true);
}

// Declares a subset of the table: INFO, GRAFICO and FORMATO come back from "select *" but have no
// field here. The text it sets sorts by code, and that order is what tests mean by row 0 or the
// last row.
void defineClips(SqlQuery &q)
{
    q.addField("ID", FieldType::AutoInc);
    q.addField("CODIGO", FieldType::WideString, 25);
    q.addField("TIPO", FieldType::WideString, 30);
    q.addField("TITULO", FieldType::WideString, 50);
    q.addField("CUE_IN", FieldType::Float);
    q.addField("CUE_OUT", FieldType::Float);
    q.addField("ARQUIVO", FieldType::WideString, 255);
    q.addField("CLIENTE", FieldType::WideString, 100);
    q.addField("DETALHE", FieldType::WideMemo);
    q.addField("Duracao", FieldType::String, 20, FieldKind::Calculated);
    q.addField("DATA", FieldType::DateTime);
    q.addField("VALIDADE", FieldType::SmallInt);
    // The calculated value is the length between the two cues. For code 00000001 that is 15 - 1.5
    // = 13.5, stored through setAsFloat in a text field.
    q.onCalcFields = [](DataSet &d) {
        d.fieldByName("Duracao").setAsFloat(d.fieldByName("CUE_OUT").asFloat() - d.fieldByName("CUE_IN").asFloat());
    };
    q.sql() = QStringList { "select * from clips", "order by codigo " };
}

// The connection is declared before the query, so on destruction the query goes first and never
// outlives the connection it points to.
class Banco : public ::testing::Test
{
protected:
    void SetUp() override
    {
        caminho = criaBanco();
        conecta(conexao, caminho);
        clips.setObjectName("Sql_Clips");
        clips.setConnection(&conexao);
        defineClips(clips);
    }

    // Gives the first column of the first row, read through a connection of its own. It therefore
    // sees what was committed to the file, not the pending or cached rows of the query under test.
    QString valorNoBanco(const QString &consulta)
    {
        SqlConnection outra;
        conecta(outra, caminho);
        SqlQuery q;
        q.setConnection(&outra);
        q.sql() = QStringList { consulta };
        q.open();
        return q.field(0).asString();
    }

    QString caminho;
    SqlConnection conexao;
    SqlQuery clips;
};

TEST(Conexao, ArquivoAusenteFalhaENaoECriado)
{
    SqlConnection c;
    // SQLite's default open creates a missing file, so a mistyped path could leave an empty
    // database behind. The check on the file's existence guards against that.
    const QString ausente = QDir(teste::pastaTeste()).filePath("nao-existe.mdb");
    EXPECT_THROW(conecta(c, ausente), Erro);
    EXPECT_FALSE(c.connected());
    EXPECT_FALSE(QFileInfo::exists(ausente));

    // A file that exists but holds plain text must fail on connecting too, not later at the first
    // query.
    const QString texto = QDir(teste::pastaTeste()).filePath("texto.mdb");
    QFile f(texto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("não sou um banco de dados");
    f.close();
    EXPECT_THROW(conecta(c, texto), Erro);

    // The database is a good one this time, so the unknown driver name is the one cause left for
    // the failure. The parameters are set by hand because conecta would write its own driver.
    c.params() = QStringList { "Database=" + criaBanco(), "DriverID=Oracle" };
    EXPECT_THROW(c.setConnected(true), Erro);
}

TEST(Conexao, ArquivoAccessSemDriverFalhaComClareza)
{
    const QString mdb = QDir(teste::pastaTeste()).filePath("access.mdb");
    QFile f(mdb);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Four zero bytes followed by the Jet signature make the start of an Access file; the zeros
    // after it hold no usable database. That is enough for the file to be taken for Access rather
    // than SQLite.
    QByteArray cabeca(4, '\0');
    cabeca += "Standard Jet DB";
    cabeca += QByteArray(2048, '\0');
    f.write(cabeca);
    f.close();
    SqlConnection c;
    try {
        conecta(c, mdb);
        FAIL() << "an empty Jet file cannot be opened";
    } catch (const Erro &e) {
        // The message must name the file, whichever way the opening failed on this machine.
        EXPECT_TRUE(e.mensagem().contains(mdb)) << e.mensagem().toStdString();
    }
    EXPECT_FALSE(c.connected());
}

TEST_F(Banco, AbreNaPrimeiraLinhaComCamposPersistentesECalculados)
{
    int rolagens = 0;
    // The handler is set before the opening, so the count covers the open itself: landing on the
    // first row counts as one scroll, however many rows were read.
    clips.afterScroll = [&](DataSet &) { ++rolagens; };
    clips.open();
    EXPECT_EQ(rolagens, 1);
    EXPECT_EQ(clips.recordCount(), 3);
    EXPECT_EQ(clips.fieldByName("CODIGO").asString(), "00000001");
    // 15 - 1.5 gives 13.5, and the text form uses a decimal comma.
    EXPECT_EQ(clips.fieldByName("Duracao").asString(), "13,5");
    EXPECT_TRUE(clips.fieldByName("CLIENTE").isNull());
    EXPECT_EQ(clips.fieldByName("DATA").asDateTime(), DataHora::deQDate(QDate(2024, 9, 15)));
    // The last row by code is 00000003, whose date was stored as '2024-09-14' with no time part.
    clips.last();
    EXPECT_EQ(clips.fieldByName("DATA").asString(), "14/09/2024") << "a date without time reads too";
    // Disconnecting closes the queries.
    conexao.setConnected(false);
    EXPECT_FALSE(clips.active());
}

TEST_F(Banco, CampoPersistenteAusenteImpedeAAbertura)
{
    SqlQuery q;
    q.setConnection(&conexao);
    // A declared field must have a column in the result. NAO_HA has none, so the open throws and
    // the query stays closed instead of showing an empty field.
    q.addField("ID", FieldType::AutoInc);
    q.addField("NAO_HA", FieldType::WideString, 20);
    q.sql() = QStringList { "select * from clips" };
    EXPECT_THROW(q.open(), Erro);
    EXPECT_FALSE(q.active());
}

TEST_F(Banco, TextosSqlDoProgramaRodamNoSqlite)
{
    // Pairs a statement, given as its lines, with the number of rows expected from the seeded
    // data. The odd spacing, such as like'%O''B%' and count(*)as, is part of what is tested. The
    // doubled apostrophe finds O'BRIEN alone, so that search gives 1 row, and the grouped ones
    // give 2, one for each client and title pair.
    const struct
    {
        QStringList sql;
        int linhas;
    } casos[] = {
        { { "select * from clips", "order by codigo " }, 3 },
        { { "select * from clientes", "order by cliente" }, 0 },
        { { "select * from log", "order by id desc" }, 4 },
        { { "select * from clips order by codigo" }, 3 },
        { { "select * from clips where codigo like'%O''B%' or titulo like'%O''B%' or arquivo like'%O''B%' or "
            "tipo like'%O''B%' or cliente like'%O''B%' or detalhe like'%O''B%' order by codigo" },
            1 },
        { { "select * from log order by PROGRAMA" }, 4 },
        { { "select * from log order by ID" }, 4 },
        { { "select count(*)as qtd , cliente, titulo  from log WHERE 1", "group by cliente , titulo  ",
              "order by count(*)  desc" },
            2 },
        { { "select count(*)as qtd , cliente, titulo  from log WHERE horario BETWEEN(#09/01/2024#) AND "
            "(#10/02/2024#)group by cliente , titulo  order by count(*)  desc " },
            2 },
        { { "Select * from clientes", "order by cliente" }, 0 },
    };
    // A new query for each case keeps fields made for one result from being applied to the next.
    for (const auto &c : casos) {
        SqlQuery q;
        q.setConnection(&conexao);
        q.sql() = c.sql;
        ASSERT_NO_THROW(q.open()) << c.sql.join(' ').toStdString();
        EXPECT_EQ(q.recordCount(), c.linhas) << c.sql.join(' ').toStdString();
    }
    // The summary's period includes the end day at 00:00 and nothing after it.
    SqlQuery s;
    s.setConnection(&conexao);
    s.sql() = QStringList { "select count(*)as qtd , cliente, titulo  from log WHERE horario BETWEEN(#09/01/2024#) AND "
                            "(#10/02/2024#)group by cliente , titulo  order by count(*)  desc " };
    // Both ACME rows fall inside the period, so qtd is 2. OUTRO has one row at 2024-10-02
    // 00:00:00, which is the upper bound and counts, and one at 00:00:01, which does not, so its
    // qtd is 1. With both counted the two groups would tie and the order would prove nothing.
    s.open();
    EXPECT_EQ(s.fieldByName("qtd").asInteger(), 2);
    EXPECT_EQ(s.fieldByName("cliente").asString(), "ACME");
    s.next();
    EXPECT_EQ(s.fieldByName("qtd").asInteger(), 1);
}

TEST(DialetoAccess, DatasEntreCerquilhasViramTextoIso)
{
    // The date is read month first: 09/01/2024 is 1 September. A missing time becomes 00:00:00 and
    // missing seconds become 00, which gives the text form the table stores, so that comparing as
    // text also compares by time.
    EXPECT_EQ(dados::AccessSql::toSqlite("WHERE horario BETWEEN(#09/01/2024#) AND (#10/02/2024 13:05#)"),
        "WHERE horario BETWEEN('2024-09-01 00:00:00') AND ('2024-10-02 13:05:00')");
    // A # inside single or double quotes is data and must pass through unchanged, even when it
    // looks like a date.
    EXPECT_EQ(dados::AccessSql::toSqlite("x = '#01/02/2024#' and y = \"#\""), "x = '#01/02/2024#' and y = \"#\"");
    // Month 13 with day 45 is no date, and the next case never closes its #. Both must throw
    // rather than send SQLite a condition that could quietly match nothing.
    EXPECT_THROW(dados::AccessSql::toSqlite("WHERE d = #13/45/2024#"), Erro);
    EXPECT_THROW(dados::AccessSql::toSqlite("WHERE d = #01/01/2024"), Erro);
}

// LIKE over the database compares as Access does: letter case ignored for every letter, accented
// ones included, with the wildcards "%" and "_" (one character, not one byte) and ESCAPE.
TEST_F(Banco, LikeSemDistinguirCaixaDeNenhumaLetra)
{
    // Expected results follow whole characters. In "coração" the two letters before the final "o"
    // take one "_" each, so CORA__O matches and CORA_O does not, though both letters are two bytes
    // in UTF-8. Folding maps one letter to one letter, so "ß" does not match "SS". The
    // "mississippi" and "xxAxxb" cases need a "%" to try later positions after a first partial
    // match.
    const struct
    {
        const char *texto;
        const char *padrao;
        const char *escape; // nullptr: no ESCAPE
        int esperado;
    } casos[] = {
        { "espaço publicitário", "%ESPAÇO%", nullptr, 1 },
        { "ÁGUA MINERAL", "água%", nullptr, 1 },
        { "Ñandu", "ñ_NDU", nullptr, 1 },
        { "coração", "CORA__O", nullptr, 1 },
        { "coração", "CORA_O", nullptr, 0 },
        { "Straße", "STRASSE", nullptr, 0 },
        { "abc", "ABC", nullptr, 1 },
        { "abc", "ab", nullptr, 0 },
        { "", "%", nullptr, 1 },
        { "", "_", nullptr, 0 },
        { "mississippi", "%ISS%IPP%", nullptr, 1 },
        { "mississippi", "%ISS%IPX%", nullptr, 0 },
        { "100%", "100\\%", "\\", 1 },
        { "1000", "100\\%", "\\", 0 },
        { "a_b", "A!_B", "!", 1 },
        { "axb", "A!_B", "!", 0 },
        { "ação", "%ç%", "ç", 0 }, // an accented escape character escapes: here a literal "%"
        { "ação", "%Ç%", "ç", 1 }, // the escape character is not folded
        { "abc", "ab!", "!", 0 },
        { "ab!", "ab!", "!", 0 }, // an escape with nothing after it matches nothing
        { "50 \u212A", "%k", nullptr, 1 }, // the Kelvin sign folds to an ASCII letter
        { "xxAxxb", "%a%B", nullptr, 1 },
        { "xxAxxc", "%a%B", nullptr, 0 },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.texto) + " LIKE " + c.padrao);
        // Runs on the connection's own QSqlDatabase, without SqlQuery in between. SQLite's
        // built-in LIKE folds ASCII letters only, so the accented cases pass only if the
        // connection supplies its own comparison.
        QSqlQuery q(conexao.database());
        ASSERT_TRUE(
            q.prepare(c.escape ? QStringLiteral("select ? like ? escape ?") : QStringLiteral("select ? like ?")));
        // Binding the texts keeps quotes and backslashes in the cases from being read as SQL.
        q.addBindValue(QString::fromUtf8(c.texto));
        q.addBindValue(QString::fromUtf8(c.padrao));
        if (c.escape)
            q.addBindValue(QString::fromUtf8(c.escape));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), c.esperado);
    }
    // NULL on either side gives NULL, as before.
    QSqlQuery nulo(conexao.database());
    ASSERT_TRUE(nulo.exec(QStringLiteral("select null like 'a', 'a' like null")));
    ASSERT_TRUE(nulo.next());
    EXPECT_TRUE(nulo.value(0).isNull());
    EXPECT_TRUE(nulo.value(1).isNull());
    QSqlQuery duplo(conexao.database());
    // ESCAPE takes exactly one character. Two must make the statement fail, not be cut to the
    // first.
    EXPECT_FALSE(duplo.exec(QStringLiteral("select 'a' like 'a' escape 'xy'")));

    // The search over six columns finds accented words typed in upper case.
    SqlQuery::execute(
        conexao, QStringLiteral("update clips set DETALHE = 'intervalo com espaço' where CODIGO = '00000002'"));
    // Only row 00000002 has the word, in lower case in DETALHE, so a single match shows that the
    // folding also works through a full SqlQuery with declared fields.
    SqlQuery busca;
    busca.setConnection(&conexao);
    defineClips(busca);
    const QString p = QStringLiteral("'%ESPAÇO%'");
    busca.sql() = QStringList { QStringLiteral("select * from clips where codigo like") + p + " or titulo like" + p
        + " or detalhe like" + p + " order by codigo" };
    busca.open();
    ASSERT_EQ(busca.recordCount(), 1);
    EXPECT_EQ(busca.fieldByName("CODIGO").asString(), "00000002");
}

// A pattern longer than the database's limit still fails, in words the operator reads and without
// the statement.
TEST_F(Banco, PadraoLongoDemaisFalhaSemMostrarOSql)
{
    // With the two "%" the pattern is 50003 characters, over SQLite's default limit of 50000
    // bytes.
    const QString longo = QString(50001, QLatin1Char('A'));
    SqlQuery busca;
    busca.setObjectName(QStringLiteral("sql_clips_pesquisa"));
    busca.setConnection(&conexao);
    defineClips(busca);
    busca.sql() = QStringList { QStringLiteral("select * from clips where titulo like'%") + longo
        + QStringLiteral("%' order by codigo") };
    try {
        busca.open();
        FAIL() << "a pattern over the limit cannot be read";
    } catch (const Erro &e) {
        // Comparing the whole message, not a part of it, is what proves that no SQL text was added
        // to it.
        EXPECT_EQ(e.mensagem(), QStringLiteral("O texto pesquisado é longo demais."));
    }
    // The limit is the database's: a pattern just within it runs.
    busca.sql() = QStringList { QStringLiteral("select * from clips where titulo like'%") + QString(49990, u'A')
        + QStringLiteral("%' order by codigo") };
    EXPECT_NO_THROW(busca.open());
}

TEST_F(Banco, InsereLeOIdEGravaComParametros)
{
    clips.open();
    clips.append();
    clips.fieldByName("CODIGO").setAsString("00000009");
    // A title that looks like SQL must be stored as it is, which holds only if values are bound
    // and not pasted into the statement.
    clips.fieldByName("TITULO").setAsString("'); DROP TABLE clips; --");
    clips.fieldByName("DATA").setAsDateTime(DataHora::deQDateTime(QDateTime(QDate(2024, 9, 16), QTime(10, 30))));
    clips.post();
    // The three seeded rows took IDs 1 to 3, so the new one is 4. The query must fetch it after
    // the insert: the edit and the delete below need it to find the row.
    EXPECT_EQ(clips.fieldByName("ID").asInteger(), 4);
    EXPECT_EQ(valorNoBanco("select TITULO from clips where ID = 4"), "'); DROP TABLE clips; --");
    // The cast gives the stored text itself, so the check covers the format written to the file
    // and not a date converted on reading.
    EXPECT_EQ(valorNoBanco("select cast(DATA as text) from clips where ID = 4"), "2024-09-16 10:30:00");
    clips.edit();
    clips.fieldByName("TITULO").setAsString("NOVO");
    clips.post();
    EXPECT_EQ(valorNoBanco("select TITULO from clips where ID = 4"), "NOVO");
    clips.remove();
    EXPECT_EQ(valorNoBanco("select count(*) from clips"), "3");
}

TEST_F(Banco, OndeMudouNaoSobrescreveAAlteracaoDeOutroPrograma)
{
    // In this mode a save also requires the changed columns to still hold the values that were
    // read. If another program changed one of them, no row matches and the save fails instead of
    // overwriting it.
    clips.updateOptions().updateMode = SqlQuery::UpdateMode::WhereChanged;
    clips.open();
    ASSERT_TRUE(clips.locate("CODIGO", "00000002"));
    clips.edit();
    clips.fieldByName("TITULO").setAsString("MEU TITULO");

    SqlConnection outra;
    conecta(outra, caminho);
    // The result of execute is the number of rows changed. Checking for 1 makes sure the conflict
    // exists before the post is tried.
    EXPECT_EQ(SqlQuery::execute(outra, "update clips set TITULO = ? where CODIGO = ?", { "DO OUTRO", "00000002" }), 1);

    QStringList mensagens;
    // The handler cancels the edit itself and then returns Abort. That is why post throws Abortado
    // and not Erro, and why the state afterwards is Browse.
    clips.onPostError = [&](DataSet &d, const Erro &e) {
        mensagens << e.mensagem();
        d.cancel();
        return PostErrorAction::Abort;
    };
    EXPECT_THROW(clips.post(), Abortado);
    EXPECT_EQ(mensagens.size(), 1);
    EXPECT_EQ(clips.state(), dados::DataSetState::Browse);
    EXPECT_EQ(valorNoBanco("select TITULO from clips where CODIGO = '00000002'"), "DO OUTRO");

    // Another program changing another column does not stop the save.
    clips.refresh();
    ASSERT_TRUE(clips.locate("CODIGO", "00000002"));
    SqlQuery::execute(outra, "update clips set INFO = 'X' where CODIGO = '00000002'");
    clips.edit();
    clips.fieldByName("TITULO").setAsString("MEU TITULO");
    clips.post();
    // INFO was changed after the refresh and is not compared, so the save goes through and both
    // changes survive in the row.
    EXPECT_EQ(valorNoBanco("select TITULO || INFO from clips where CODIGO = '00000002'"), "MEU TITULOX");

    // Without a handler the failure reaches the caller; retry runs the save again.
    SqlQuery::execute(outra, "update clips set TITULO = 'OUTRA VEZ' where CODIGO = '00000002'");
    // The query still holds 'MEU TITULO' as the value read while the file has 'OUTRA VEZ', so this
    // edit starts out of date.
    clips.edit();
    clips.fieldByName("TITULO").setAsString("TERCEIRO");
    clips.onPostError = nullptr;
    EXPECT_THROW(clips.post(), Erro);
    // Staying in Edit keeps the typed 'TERCEIRO', which the retry below saves without it being
    // entered again.
    EXPECT_EQ(clips.state(), dados::DataSetState::Edit);
    int tentativas = 0;
    // The handler puts 'MEU TITULO' back in the file, the value this query read, so the second
    // attempt finds its row. One call to the handler means one failure and then success.
    clips.onPostError = [&](DataSet &, const Erro &) {
        ++tentativas;
        SqlQuery::execute(outra, "update clips set TITULO = 'MEU TITULO' where CODIGO = '00000002'");
        return PostErrorAction::Retry;
    };
    clips.post();
    EXPECT_EQ(tentativas, 1);
    EXPECT_EQ(valorNoBanco("select TITULO from clips where CODIGO = '00000002'"), "TERCEIRO");

    // A row deleted by another program cannot be deleted again.
    SqlQuery::execute(outra, "delete from clips where CODIGO = '00000002'");
    // A delete that finds no row counts as an error and is not taken as already done.
    EXPECT_THROW(clips.remove(), Erro);
}

TEST_F(Banco, TodasAsColunasEModoManual)
{
    SqlQuery pesquisa;
    pesquisa.setConnection(&conexao);
    defineClips(pesquisa);
    // With this off, a save writes the declared columns whether they changed or not. The update
    // mode is left at its default, which does not stop the save although ARQUIVO changed in the
    // file meanwhile.
    pesquisa.updateOptions().updateChangedFields = false;
    pesquisa.updateOptions().refreshMode = SqlQuery::RefreshMode::Manual;
    pesquisa.open();
    ASSERT_TRUE(pesquisa.locate("CODIGO", "00000001"));
    SqlConnection outra;
    conecta(outra, caminho);
    SqlQuery::execute(outra, "update clips set ARQUIVO = '/outro' where CODIGO = '00000001'");
    pesquisa.edit();
    pesquisa.fieldByName("TITULO").setAsString("T");
    pesquisa.post();
    // Every column was written: the other program's path is replaced by the one read.
    EXPECT_EQ(valorNoBanco("select ARQUIVO from clips where CODIGO = '00000001'"), "/m/a.mxf");
}

TEST_F(Banco, EsperaOutroProgramaQueEscreveNoArquivo)
{
    // The query is opened before the lock is taken, since an exclusive transaction can block
    // readers too and the test is about the save alone.
    clips.open();
    sqlite3 *outro = nullptr;
    ASSERT_EQ(sqlite3_open(caminho.toUtf8().constData(), &outro), SQLITE_OK);
    sql(outro, "BEGIN EXCLUSIVE; UPDATE log SET EXIBIDO = 'N';");
    // Holds the lock for about 400 ms from another thread, because the post below blocks this one.
    // Without a wait in the connection the post would fail at once as busy.
    std::thread libera([outro] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        sqlite3_exec(outro, "COMMIT", nullptr, nullptr, nullptr);
    });
    clips.edit();
    clips.fieldByName("TITULO").setAsString("ESPEROU");
    // EXPECT and not ASSERT: returning here with the thread not yet joined would end the whole
    // test program through std::terminate.
    EXPECT_NO_THROW(clips.post());
    // The thread uses this database handle, so it must finish before the handle is closed.
    libera.join();
    sqlite3_close(outro);
    EXPECT_EQ(valorNoBanco("select TITULO from clips where CODIGO = '00000001'"), "ESPEROU");
}

// Without calculated fields the rows keep what was read until a value of theirs is asked for; a
// large result spans several of the blocks they stand in, kept from one open to the next.
TEST_F(Banco, MuitasLinhasLidasSobDemandaEntreAberturas)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(caminho.toUtf8().constData(), &db), SQLITE_OK);
    // Values follow from i, so a row can be checked without a stored copy. For i = 8 the code is
    // 10000008, the title T8, CUE_OUT 2, the client C8 and the date the text 'sem data'. Codes
    // start with 1 and so sort after the three seeded rows.
    sql(db,
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9000) "
        "INSERT INTO clips (CODIGO, TIPO, TITULO, CUE_OUT, CLIENTE, DATA, VALIDADE) "
        "SELECT printf('1%07d', i), 'ÁGUA', 'T' || i, i / 4.0, CASE i % 3 WHEN 0 THEN NULL WHEN 1 THEN '' "
        "ELSE 'C' || i END, CASE WHEN i % 2 THEN '2024-09-16 00:00:00' ELSE 'sem data' END, i FROM n;");
    sqlite3_close(db);

    SqlQuery q;
    q.setConnection(&conexao);
    q.updateOptions().updateMode = SqlQuery::UpdateMode::WhereChanged;
    q.addField("ID", FieldType::AutoInc);
    q.addField("CODIGO", FieldType::WideString, 25);
    // Three characters, not three bytes: 'ÁGUA' must be cut to 'ÁGU', though the first letter
    // takes two bytes.
    q.addField("TIPO", FieldType::String, 3);
    q.addField("TITULO", FieldType::WideString, 50);
    q.addField("CUE_OUT", FieldType::Float);
    q.addField("CLIENTE", FieldType::WideString, 100);
    q.addField("DATA", FieldType::DateTime);
    q.addField("VALIDADE", FieldType::SmallInt);
    q.sql() = QStringList { "select * from clips order by codigo" };
    q.open();
    // Closing and opening again makes the second read fill row storage that was already used,
    // where leftovers of the first would show in the checks below.
    q.close();
    q.open();
    ASSERT_EQ(q.recordCount(), 9003);

    const auto campo = [&](const char *nome) -> const dados::Field & { return q.fieldByName(nome); };
    // Rows 3.. are the generated ones (i = row - 2), in code order.
    for (const int linha : { 3, 4097, 4098, 4099, 8194, 9002 }) {
        // Rows 0 to 2 are the seeded ones, so row 3 is i = 1 and row 9002 is i = 9000. The chosen
        // rows cover the three kinds of client and both kinds of date: 4097 is i = 4095 with a
        // NULL client, 4098 is i = 4096 with an empty one, and 4099 is i = 4097 with 'C4097'.
        const int i = linha - 2;
        SCOPED_TRACE(linha);
        EXPECT_EQ(q.valueAt(linha, campo("CODIGO")).toString(), QStringLiteral("1%1").arg(i, 7, 10, QLatin1Char('0')));
        EXPECT_EQ(q.valueAt(linha, campo("TIPO")).toString(), QStringLiteral("ÁGU"));
        EXPECT_EQ(q.valueAt(linha, campo("CUE_OUT")).toDouble(), i / 4.0);
        EXPECT_EQ(q.valueAt(linha, campo("VALIDADE")).toInt(), i);
        const QVariant cliente = q.valueAt(linha, campo("CLIENTE"));
        // NULL and an empty text must stay apart: both give "" as a string, but only NULL gives an
        // invalid value.
        EXPECT_EQ(cliente.isValid(), i % 3 != 0);
        EXPECT_EQ(cliente.toString(), i % 3 == 2 ? QStringLiteral("C%1").arg(i) : QString());
        const QVariant data = q.valueAt(linha, campo("DATA"));
        EXPECT_EQ(data.isValid(), i % 2 == 1) << "a text that is no date reads as null";
        if (i % 2) {
            EXPECT_EQ(data.toDouble(), DataHora::deQDate(QDate(2024, 9, 16)));
        }
    }

    // 8000 leaves 2 when divided by 3, so C8000 exists, and in one row. The filter has to look at
    // rows whose values nobody has asked for yet.
    q.setFilter("CLIENTE = 'C8000'");
    q.setFiltered(true);
    ASSERT_EQ(q.recordCount(), 1);
    q.setFiltered(false);
    // This row is i = 6000, with a NULL client and a date text that reads as null. Saving the
    // title in WhereChanged mode must still find it in the file.
    ASSERT_TRUE(q.locate("CODIGO", "10006000"));
    q.edit();
    q.fieldByName("TITULO").setAsString("NOVO");
    q.post();
    EXPECT_EQ(valorNoBanco("select TITULO from clips where CODIGO = '10006000'"), "NOVO");
    q.refresh();
    EXPECT_EQ(q.recordCount(), 9003);
    // A refresh reads the rows again but keeps the current one, where a new open would go back to
    // the first.
    EXPECT_EQ(q.fieldByName("CODIGO").asString(), "10006000");
    EXPECT_EQ(q.fieldByName("TITULO").asString(), "NOVO");
    q.last();
    q.remove();
    EXPECT_EQ(q.recordCount(), 9002);
    EXPECT_EQ(valorNoBanco("select count(*) from clips"), "9002");
}

// Several rows deleted in one batch without moving: a delete that fails (the row was deleted by
// another program meanwhile) ends the batch, and the rows deleted before it stay deleted.
TEST_F(Banco, ApagaVariasNumLoteEUmaFalhaGuardaAsAnteriores)
{
    int aposApagar = 0, rolagens = 0;
    clips.afterDelete = [&](DataSet &) { ++aposApagar; };
    clips.open();
    ASSERT_TRUE(clips.locate("CODIGO", "00000003"));
    // Set after the open and the locate, so the count holds only scrolls caused by the batch.
    clips.afterScroll = [&](DataSet &) { ++rolagens; };
    // Rows 0 and 1 are codes 00000001 and 00000002, while the current row is 00000003 and is not
    // part of the batch.
    const std::vector<dados::Bookmark> marcas { clips.bookmarkAt(0), clips.bookmarkAt(1) };
    sqlite3 *outro = nullptr;
    ASSERT_EQ(sqlite3_open(caminho.toUtf8().constData(), &outro), SQLITE_OK);
    // Removes the second row of the batch from the file behind the query's back. The first delete
    // then succeeds and the second finds nothing.
    sql(outro, "DELETE FROM clips WHERE CODIGO = '00000002'");
    sqlite3_close(outro);

    EXPECT_THROW(clips.removeRows(marcas), Erro);
    EXPECT_EQ(valorNoBanco("select group_concat(CODIGO) from clips"), "00000003");
    // Row 00000001 is gone, but 00000002 stays listed because its own delete failed, even though
    // the file no longer has it. Only a refresh clears it.
    ASSERT_EQ(clips.recordCount(), 2);
    EXPECT_EQ(clips.valueAt(0, clips.fieldByName("CODIGO")).toString(), "00000002");
    EXPECT_EQ(clips.fieldByName("CODIGO").asString(), "00000003") << "the current row stays";
    EXPECT_EQ(aposApagar, 1);
    // The scroll event comes once for the batch, also when the batch ends in an error.
    EXPECT_EQ(rolagens, 1);

    clips.refresh();
    EXPECT_EQ(clips.removeRows({ clips.bookmarkAt(0) }), 1);
    EXPECT_EQ(valorNoBanco("select count(*) from clips"), "0");
    EXPECT_TRUE(clips.isEmpty());
    // A bookmark that matches no row is skipped and counts as 0; it does not throw.
    EXPECT_EQ(clips.removeRows({ dados::Bookmark { 12345 } }), 0);
}

// A query that reuses its rows reads again only when the database changed: another connection
// committed, this connection wrote (through any query or statement), or the text of the query is
// another one. Each case ends with what a fresh read gives.
class Reaproveita : public Banco
{
protected:
    void SetUp() override
    {
        // The base set-up must run first, as it creates the file and fills in the path that the
        // second handle opens.
        Banco::SetUp();
        clips.setReuseUnchangedRows(true);
        ASSERT_EQ(sqlite3_open(caminho.toUtf8().constData(), &outro), SQLITE_OK);
    }
    // Runs even if SetUp failed before the handle was opened. The handle starts as null, and
    // sqlite3_close does nothing with null.
    void TearDown() override { sqlite3_close(outro); }

    // Unlike refresh, this goes back to the first row, so tests can tell the two ways of reading
    // again apart.
    void reabre(SqlQuery &q)
    {
        q.close();
        q.open();
    }
    // Builds entries such as "00000002=SEGUNDO" in view order. It uses valueAt, so the current row
    // does not move and a filter is respected.
    QStringList codigos(SqlQuery &q)
    {
        QStringList c;
        for (int i = 0; i < q.recordCount(); ++i)
            c << q.valueAt(i, q.fieldByName("CODIGO")).toString() + u'='
                    + q.valueAt(i, q.fieldByName("TITULO")).toString();
        return c;
    }
    // What a query of its own, on a connection of its own, reads now.
    QStringList lidoAgora()
    {
        // Reuse is not switched on here, so this is the reference for what the file holds. It
        // reads in code order, so a query compared with it must sort the same way.
        SqlConnection c;
        conecta(c, caminho);
        SqlQuery q;
        q.setConnection(&c);
        defineClips(q);
        q.open();
        return codigos(q);
    }

    sqlite3 *outro = nullptr;
};

TEST_F(Reaproveita, BancoInalteradoNaoELidoDeNovoEAbreNaPrimeiraLinhaComEventos)
{
    int rolagens = 0;
    clips.afterScroll = [&](DataSet &) { ++rolagens; };
    clips.open();
    ASSERT_TRUE(clips.locate("CODIGO", "00000003"));
    const QStringList antes = codigos(clips);
    // Drops the scrolls of the open and the locate, leaving those of the reopening to be counted.
    rolagens = 0;
    reabre(clips);
    // The counter covers real reads only: still 1 after two opens means that the rows were reused.
    EXPECT_EQ(clips.reads(), 1u);
    EXPECT_EQ(codigos(clips), antes);
    // recNo counts from 1. The earlier position on 00000003 is not carried over with the reused
    // rows.
    EXPECT_EQ(clips.recNo(), 1);
    EXPECT_EQ(clips.fieldByName("CODIGO").asString(), "00000001");
    EXPECT_EQ(rolagens, 1);
    // A filter set while closed applies to the rows taken again.
    clips.close();
    clips.setFilter("TIPO = 'CH'");
    clips.setFiltered(true);
    clips.open();
    EXPECT_EQ(clips.reads(), 1u);
    EXPECT_EQ(codigos(clips), QStringList({ "00000002=SEGUNDO", "00000003=O'BRIEN" }));
    // A refresh also skips the read when nothing changed in the database.
    clips.refresh();
    EXPECT_EQ(clips.reads(), 1u);
}

TEST_F(Reaproveita, LinhaQueOutraConexaoGravouEVista)
{
    clips.open();
    // Code 00000000 sorts before the others, so the new row is the current one after the
    // reopening.
    sql(outro, "INSERT INTO clips (CODIGO, TITULO) VALUES ('00000000', 'DE OUTRO PROGRAMA')");
    reabre(clips);
    EXPECT_EQ(clips.reads(), 2u);
    EXPECT_EQ(codigos(clips), lidoAgora());
    EXPECT_EQ(clips.fieldByName("TITULO").asString(), "DE OUTRO PROGRAMA");
    // A change inside a transaction of the other program shows once it is committed.
    sql(outro, "BEGIN; UPDATE clips SET TITULO = 'MUDOU' WHERE CODIGO = '00000002';");
    // The update is not committed yet, so both the query and a fresh connection must still see the
    // old title.
    reabre(clips);
    EXPECT_EQ(codigos(clips), lidoAgora());
    sql(outro, "COMMIT;");
    clips.refresh();
    EXPECT_EQ(codigos(clips), lidoAgora());
    EXPECT_TRUE(codigos(clips).contains("00000002=MUDOU"));
}

TEST_F(Reaproveita, LinhaQueEstaConexaoGravouEVistaPorOutraConsulta)
{
    SqlQuery pesquisa;
    pesquisa.setConnection(&conexao);
    defineClips(pesquisa);
    pesquisa.setReuseUnchangedRows(true);
    // The same request as the other query's but on one line, so that the two differ only in how
    // the text is laid out.
    pesquisa.sql() = QStringList { "select * from clips order by codigo" };
    clips.open();
    pesquisa.open();

    // A post through the other dataset of the same connection.
    ASSERT_TRUE(clips.locate("CODIGO", "00000002"));
    clips.edit();
    clips.fieldByName("TITULO").setAsString("EDITADO");
    clips.post();
    // The other query wrote through the same connection. SQLite's data_version does not change for
    // a connection's own commits, so such writes have to be noticed in another way.
    reabre(pesquisa);
    EXPECT_EQ(codigos(pesquisa), lidoAgora());
    EXPECT_TRUE(codigos(pesquisa).contains("00000002=EDITADO"));

    // An insert, a statement of its own and a delete through this connection.
    clips.append();
    clips.fieldByName("CODIGO").setAsString("00000009");
    clips.post();
    reabre(pesquisa);
    EXPECT_EQ(codigos(pesquisa), lidoAgora());
    SqlQuery::execute(conexao, "UPDATE clips SET TITULO = 'DIRETO' WHERE CODIGO = '00000001'");
    reabre(pesquisa);
    EXPECT_EQ(codigos(pesquisa), lidoAgora());
    // The roles are swapped: now the search query deletes, and the first query has to notice.
    ASSERT_TRUE(pesquisa.locate("CODIGO", "00000003"));
    pesquisa.remove();
    reabre(clips);
    EXPECT_EQ(codigos(clips), lidoAgora());
    // Three seeded rows, one added and one deleted leave three.
    EXPECT_EQ(codigos(clips).size(), 3);
    reabre(pesquisa);
    EXPECT_EQ(codigos(pesquisa), lidoAgora());
}

TEST_F(Reaproveita, OutraConexaoOuOutroArquivoLeDeNovo)
{
    clips.open();
    const QString copia = QDir(teste::pastaTeste()).filePath("copia.mdb");
    ASSERT_TRUE(QFile::copy(caminho, copia));
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(copia.toUtf8().constData(), &db), SQLITE_OK);
    // Changes the copy only, so a title of 'DA COPIA' can come from nowhere but the second file.
    sql(db, "UPDATE clips SET TITULO = 'DA COPIA'");
    sqlite3_close(db);
    clips.close();
    // The same connection object now points to another file. Rows kept from the first one must not
    // be reused, although the text of the query is unchanged.
    conecta(conexao, copia);
    clips.open();
    EXPECT_EQ(clips.reads(), 2u);
    EXPECT_EQ(clips.fieldByName("TITULO").asString(), "DA COPIA");
}

// The search list stands its rows on the clips' read while that read is what the database holds;
// each one's later reads are its own, and a new read of one leaves the other's rows as they were.
TEST_F(Reaproveita, ConsultaQueTomaAsLinhasDeOutraLeituraNaoLeEContinuaCerta)
{
    SqlQuery pesquisa;
    pesquisa.setConnection(&conexao);
    defineClips(pesquisa);
    // Rows nobody makes values for: they read their cells each time.
    pesquisa.onCalcFields = nullptr;
    pesquisa.setReuseUnchangedRows(true);
    pesquisa.setRowsSource(&clips);
    // Opened first, so that there is a read for the other query to stand on.
    clips.open();
    pesquisa.open();
    // Its own counter stays at 0: it shows rows without having read any itself.
    EXPECT_EQ(pesquisa.reads(), 0u);
    EXPECT_EQ(codigos(pesquisa), lidoAgora());

    // The clips are read again after another program's change: the search list keeps what it
    // showed until it is read again itself.
    const QStringList antes = codigos(pesquisa);
    sql(outro, "UPDATE clips SET TITULO = 'TROCADO' WHERE CODIGO = '00000001'");
    sql(outro, "INSERT INTO clips (CODIGO, TITULO) VALUES ('00000000', 'NOVO')");
    clips.refresh();
    EXPECT_EQ(codigos(clips), lidoAgora());
    // The refresh of the source must not change or free the rows still shown here, so those rows
    // have to outlive the source's move to a new read.
    EXPECT_EQ(codigos(pesquisa), antes);
    reabre(pesquisa);
    EXPECT_EQ(pesquisa.reads(), 0u) << "it stands on the clips' new read";
    EXPECT_EQ(codigos(pesquisa), lidoAgora());

    // With other fields, or after this connection wrote, the rows are read.
    SqlQuery outraPesquisa;
    outraPesquisa.setConnection(&conexao);
    outraPesquisa.addField("ID", FieldType::AutoInc);
    outraPesquisa.addField("CODIGO", FieldType::WideString, 25);
    outraPesquisa.addField("TITULO", FieldType::WideString, 50);
    // The text is the same, but only three fields are declared, so the source's rows do not fit
    // and this query reads for itself.
    outraPesquisa.sql() = clips.sql();
    outraPesquisa.setReuseUnchangedRows(true);
    outraPesquisa.setRowsSource(&clips);
    outraPesquisa.open();
    EXPECT_EQ(outraPesquisa.reads(), 1u);
    SqlQuery::execute(conexao, "DELETE FROM clips WHERE CODIGO = '00000003'");
    reabre(pesquisa);
    // The source was not opened again after the delete, so its read is out of date and cannot be
    // borrowed. This is the first real read of this query.
    EXPECT_EQ(pesquisa.reads(), 1u);
    EXPECT_EQ(codigos(pesquisa), lidoAgora());
}

// The text a read makes for each row is given only while the rows stand as that read left them:
// under a filter too, not after a row was posted, again after the next real read, and to a query
// that stands its rows on that read with the same request.
TEST_F(Reaproveita, TextoDeBuscaDaLeituraSoEnquantoAsLinhasSaoAsLidas)
{
    // The callback receives the values in the order of the field names and appends them to a
    // shared text, so row 00000002 adds "00000002|SEGUNDO;".
    const auto pedido = std::make_shared<const SqlQuery::PedidoDeBusca>(
        SqlQuery::PedidoDeBusca { { "CODIGO", "TITULO" }, [](const QByteArrayView *v, std::string &out) {
                                     out.append(v[0].data(), static_cast<size_t>(v[0].size()));
                                     out.push_back('|');
                                     out.append(v[1].data(), static_cast<size_t>(v[1].size()));
                                     out.push_back(';');
                                 } });
    // Row by row, the text in the view's rows as they are now.
    const auto confere = [](SqlQuery &q) {
        const auto lido = q.readSearchText();
        if (!lido)
            return ::testing::AssertionFailure() << "no text";
        const std::vector<qsizetype> &inicios = *lido->inicios;
        for (int i = 0; i < q.recordCount(); ++i) {
            // The index counts rows of the read, not of the view, which is what keeps it right
            // under a filter. With TIPO = 'CH' view row 0 is code 00000002, which has index 1. An
            // id below the first one would wrap to a huge number and be caught by the check that
            // follows.
            const auto n = static_cast<size_t>(q.bookmarkAt(i).id - lido->primeiroId);
            if (n >= inicios.size())
                return ::testing::AssertionFailure() << "row " << i << " outside the read";
            // A row's text ends where the next one starts, or at the end of the whole text for the
            // last. Here "00000001|PRIMEIRO;" takes 18 bytes, so the second row starts at 18 and,
            // with 17 bytes of its own, the third at 35.
            const qsizetype fim = n + 1 < inicios.size() ? inicios[n + 1] : lido->texto.size();
            const QByteArray esperado = (q.valueAt(i, q.fieldByName("CODIGO")).toString() + u'|'
                + q.valueAt(i, q.fieldByName("TITULO")).toString() + u';')
                                            .toUtf8();
            if (lido->texto.sliced(inicios[n], fim - inicios[n]) != esperado)
                return ::testing::AssertionFailure() << "row " << i << ": " << esperado.constData();
        }
        return ::testing::AssertionSuccess();
    };
    clips.setSearchText(pedido);
    clips.open();
    EXPECT_TRUE(confere(clips));
    EXPECT_EQ(clips.readSearchText()->inicios->size(), static_cast<size_t>(clips.recordCount()));
    clips.setFilter("TIPO = 'CH'");
    clips.setFiltered(true);
    EXPECT_TRUE(confere(clips)) << "filtered";
    clips.setFiltered(false);

    ASSERT_TRUE(clips.locate("CODIGO", "00000002"));
    clips.edit();
    clips.fieldByName("TITULO").setAsString("NOVO TITULO");
    // The text is withheld from the moment the edit holds a new value, since it would no longer
    // match the row.
    EXPECT_FALSE(clips.readSearchText()) << "while editing";
    clips.post();
    // The post does not patch the text. It comes back only with the next real read, which the
    // reopening below makes because this connection wrote.
    EXPECT_FALSE(clips.readSearchText()) << "after a post";
    reabre(clips);
    EXPECT_EQ(clips.reads(), 2u);
    EXPECT_TRUE(confere(clips)) << "read again";
    EXPECT_NE(clips.readSearchText()->texto.indexOf("00000002|NOVO TITULO;"), -1);

    SqlQuery pesquisa, outra;
    // Both queries get the same settings, so the request given to each is the one difference
    // between them.
    for (SqlQuery *q : { &pesquisa, &outra }) {
        q->setConnection(&conexao);
        defineClips(*q);
        q->setReuseUnchangedRows(true);
        q->setRowsSource(&clips);
    }
    pesquisa.setSearchText(pedido);
    // A copy with equal contents but another address. Two callbacks cannot be compared, so the
    // text is shared only with a query that holds the very same request object.
    outra.setSearchText(std::make_shared<const SqlQuery::PedidoDeBusca>(*pedido));
    pesquisa.open();
    outra.open();
    EXPECT_EQ(pesquisa.reads(), 0u);
    EXPECT_EQ(outra.reads(), 0u);
    EXPECT_TRUE(confere(pesquisa)) << "rows of the clips' read";
    EXPECT_FALSE(outra.readSearchText()) << "another request";
    reabre(pesquisa);
    EXPECT_TRUE(confere(pesquisa)) << "taken again";
    sql(outro, "UPDATE clips SET TITULO = 'DE FORA' WHERE CODIGO = '00000001'");
    reabre(pesquisa);
    // The source still stands on its older read, so this query has to read by itself and makes its
    // own text from the same request.
    EXPECT_EQ(pesquisa.reads(), 1u);
    EXPECT_TRUE(confere(pesquisa)) << "another program's change";
    EXPECT_NE(pesquisa.readSearchText()->texto.indexOf("00000001|DE FORA;"), -1);
}

// Texts that differ only in runs of blanks outside quoted text are one statement; anything else is
// read again.
struct CasoDeTexto
{
    // Also used as the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *nome;
    const char *primeiro;
    const char *segundo;
    // True when the second text must count as the same statement, so that the rows are reused.
    bool mesmo;
};
// Blanks matter in two of the cases. 'a  b' and 'a b' are different values, and after "--" the
// line break ends the comment: replaced by a blank, it would make "order by codigo" part of the
// comment and lose the order.
const CasoDeTexto kTextos[] = {
    { "LinhasEBrancosRepetidos", "select * from clips\norder by codigo ", "select * from clips order by codigo", true },
    { "TabulacaoEBrancosNasPontas", "  select *\tfrom clips  order by codigo", "select * from clips order by codigo",
        true },
    { "BrancosDentroDeAspas", "select * from clips where titulo <> 'a  b' order by codigo",
        "select * from clips where titulo <> 'a b' order by codigo", false },
    { "OutraOrdem", "select * from clips order by codigo", "select * from clips order by titulo", false },
    { "ComentarioDeLinha", "select * from clips -- x\norder by codigo", "select * from clips -- x order by codigo",
        false },
};

class TextoDaConsulta : public Reaproveita, public ::testing::WithParamInterface<CasoDeTexto>
{
};

TEST_P(TextoDaConsulta, LeDeNovoSoQuandoOTextoMuda)
{
    const CasoDeTexto &caso = GetParam();
    // Line breaks become separate entries of the list, the form in which a program hands over its
    // statements.
    clips.sql() = QString::fromUtf8(caso.primeiro).split(u'\n');
    clips.open();
    clips.close();
    clips.sql() = QString::fromUtf8(caso.segundo).split(u'\n');
    clips.open();
    // The first open reads once. The second adds a read only if its text counts as another
    // statement, as nothing was written in between.
    EXPECT_EQ(clips.reads(), caso.mesmo ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, TextoDaConsulta, ::testing::ValuesIn(kTextos), [](const auto &info) { return info.param.nome; });

} // namespace
