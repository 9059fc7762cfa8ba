/*
 * Checks TDM, the data module that holds the clip database queries and the rundown store
 * sql_roteiros, which saves itself to roteiros.xml. TesteDM gives each test a new TDM, reached
 * through the global DM; database tests call criaBanco(), then conecta(), and use a second
 * connection, outra(), to act as another program. TesteRoteiros needs no database: it adds rows
 * with adiciona() and compares the store with a second TDM that loads the same file. The globals
 * dir_programa, data_roteiro and dias_semana steer the module, so they have to be set before the
 * step that uses them.
 */
#include "UDataModule.h"

#include "Abortado.h"
#include "Ambiente.h"
#include "BancoDeTeste.h"
#include "DataHora.h"
#include "DialogosGravador.h"
#include "Erro.h"
#include "PastaProtegida.h"
#include "ProcessoFilho.h"
#include "UFrmPrincipal.h"
#include "funcoes.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <memory>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using dados::DataSetState;

namespace {

// ArquivoGrandeDemaisParaAMemoria bounds a child with RLIMIT_AS, which does not count the room
// glibc keeps reserved in the arena of every thread that ever freed memory (the store's writer
// formats on worker threads), and malloc falls back to those arenas: with one arena for the whole
// process the bound is what it says.
const bool umaArena = mallopt(M_ARENA_MAX, 1) == 1;

// Gives a file's bytes for before and after comparisons; a file that cannot be opened reads as
// empty.
QByteArray conteudo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole file. QFile closes and flushes when it goes out of scope, so the bytes are on
// disk on return. A failed ASSERT leaves only this helper, not the calling test.
void grava(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A TDateTime counts days, so tests add whole numbers to the result to move to later dates.
TDateTime dia(int ano, int mes, int d)
{
    return DataHora::deQDate(QDate(ano, mes, d));
}

// A fresh DM per test, over a clip database made from the schema, with the program folder of the test.
class TesteDM : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the module is built, so the rundown path already leads into the test's own
        // folder.
        dir_programa = teste::pastaPrograma() + QDir::separator();
        m_banco = teste::pastaTeste() + QStringLiteral("/kantro.mdb");
        m_dm = std::make_unique<TDM>();
        // DM does not own the module; m_dm does, and DM is of use only while m_dm holds it.
        DM = m_dm.get();
    }

    void TearDown() override
    {
        m_outra.reset();
        m_dm.reset();
        // These globals outlive the fixture and would otherwise carry over into the next test of
        // the same process.
        dias_semana.clear();
        data_roteiro = 0;
    }

    // Makes the database file and opens the second connection. The optional SQL in extra lets a
    // test alter the schema, for example to drop a column.
    void criaBanco(const QString &extra = QString())
    {
        BancoDeTeste::cria(m_banco, extra);
        m_outra = std::make_unique<BancoDeTeste>(m_banco);
    }

    void conecta()
    {
        // The connection is closed while its parameters change, and the list is cleared first
        // because << only appends to it.
        DM->FDConnection1.setConnected(false);
        DM->FDConnection1.params().clear();
        DM->FDConnection1.params() << QStringLiteral("Database=") + m_banco << QStringLiteral("DriverID=MSAcc");
        DM->FDConnection1.setConnected(true);
    }

    void insereClipe(const QString &codigo, const QString &titulo, const QString &arquivo = QString(),
        const QString &tipo = QStringLiteral("CH"))
    {
        // The values go into the SQL text as they are, so callers pass none with a single quote.
        // The four-argument arg() replaces all places in one pass, so a % in a title is left
        // alone. The cues make each clip 10 seconds long.
        m_outra->executa(QStringLiteral("insert into clips (CODIGO, TIPO, TITULO, CUE_IN, CUE_OUT, ARQUIVO, "
                                        "DATA, VALIDADE) values ('%1', '%2', '%3', 1.5, 11.5, '%4', "
                                        "'2024-03-05 00:00:00', 0)")
                             .arg(codigo, tipo, titulo, arquivo));
    }

    // Usable only after criaBanco(), since m_outra is null until then.
    BancoDeTeste &outra() { return *m_outra; }
    QString campo(dados::DataSet &ds, const char *nome) { return ds.fieldByName(QString::fromLatin1(nome)).asString(); }

    QString m_banco;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<BancoDeTeste> m_outra;
};

// ---------------------------------------------------------------------------------------------
// Clip record

TEST_F(TesteDM, ComponentesTextosSqlEOpcoes)
{
    EXPECT_EQ(DM->objectName(), QStringLiteral("DM"));
    // Building the module opens no connection; that is left to the caller.
    EXPECT_FALSE(DM->FDConnection1.connected());
    const struct
    {
        dados::SqlQuery *query;
        // The text is held as two lines, the selection and the order, so one can be changed
        // without the other.
        QStringList sql;
    } casos[] = {
        { &DM->Sql_Clips, { "select * from clips", "order by codigo " } },
        { &DM->sql_clips_pesquisa, { "select * from clips", "order by codigo " } },
        { &DM->sql_tipos, { "select * from tipos", "order by tipo" } },
        { &DM->sql_clientes, { "select * from clientes", "order by cliente" } },
        { &DM->sql_usuarios, { "select * from usuarios", "" } },
        { &DM->sql_log, { "select * from log", "order by id desc" } },
        { &DM->sql_programas, { "select * from programas", "order by ordem" } },
    };
    for (const auto &c : casos) {
        EXPECT_EQ(c.query->sql(), c.sql);
        EXPECT_EQ(c.query->connection(), &DM->FDConnection1);
        EXPECT_FALSE(c.query->active());
    }
    // Saves compare only the changed columns with their old values; ErroAoGravarClipe shows the
    // effect.
    EXPECT_EQ(DM->Sql_Clips.updateOptions().updateMode, dados::SqlQuery::UpdateMode::WhereChanged);
    EXPECT_FALSE(DM->sql_clips_pesquisa.updateOptions().updateChangedFields);
    EXPECT_EQ(DM->sql_clips_pesquisa.updateOptions().refreshMode, dados::SqlQuery::RefreshMode::Manual);
    EXPECT_TRUE(DM->sql_programas.filtered());
    // Filtering is on with an empty filter, which lets every row through.
    EXPECT_TRUE(DM->sql_programas.filter().isEmpty());
    // DsClips is a pointer to the dataset itself, so there is no separate object to keep in step.
    EXPECT_EQ(DM->DsClips, &DM->Sql_Clips);
    EXPECT_EQ(DM->DSRoteiros, &DM->sql_roteiros);

    QStringList campos;
    for (int i = 0; i < DM->sql_clips_pesquisa.fieldCount(); ++i)
        campos << DM->sql_clips_pesquisa.field(i).fieldName();
    // Joined into one string, so a missing, extra or moved field shows in a single comparison. The
    // names keep their case: DURACAO here is Duracao in the clip record.
    EXPECT_EQ(campos.join(','),
        "ID,CODIGO,TIPO,TITULO,CUE_IN,CUE_OUT,ARQUIVO,CLIENTE,INFO,GRAFICO,DETALHE,FORMATO,FONT_BACK_COLOR,"
        "FONT_COLOR,DURACAO,FRAME,DATA,VALIDADE");
    campos.clear();
    for (int i = 0; i < DM->Sql_Clips.fieldCount(); ++i)
        campos << DM->Sql_Clips.field(i).fieldName();
    EXPECT_EQ(campos.join(','),
        "ID,CODIGO,TIPO,TITULO,CUE_IN,CUE_OUT,ARQUIVO,CLIENTE,INFO,GRAFICO,DETALHE,FORMATO,Cliente_info,Duracao,"
        "DATA,VALIDADE");
}

TEST_F(TesteDM, NovoClipeTomaOsPadroes)
{
    const struct
    {
        const char *nome;
        QString cliente;
        QString tipo;
    } casos[] = {
        { "sem padrões", QString(), QString() },
        { "com cliente e tipo padrão", QStringLiteral("RAVELMONT"), QStringLiteral("CH") },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // The database is set up again on each pass, so the single-row queries below see one clip.
        criaBanco();
        if (!c.cliente.isEmpty()) {
            // The settings stay written after this, so the case without defaults has to run first.
            LeGravaRegistro(QStringLiteral("escrever"), QStringLiteral("cliente_padrao"), c.cliente);
            LeGravaRegistro(QStringLiteral("escrever"), QStringLiteral("tipo_padrao"), c.tipo);
        }
        conecta();
        auto &clips = DM->Sql_Clips;
        clips.open();
        clips.append();
        EXPECT_EQ(clips.fieldByName("CUE_IN").value(), QVariant(0.0));
        // A new clip runs from 0 to 30 seconds, which gives the length 00:00:30:00 checked below.
        EXPECT_EQ(clips.fieldByName("CUE_OUT").asFloat(), 30.0);
        EXPECT_EQ(campo(clips, "CLIENTE"), c.cliente);
        EXPECT_EQ(campo(clips, "TIPO"), c.tipo);
        EXPECT_EQ(campo(clips, "GRAFICO"), QStringLiteral("CG NÃO VINCULADO"));
        // The date is stored without a time of day, hence the 00:00:00 in the text read back
        // below.
        EXPECT_EQ(clips.fieldByName("DATA").asDateTime(), DataHora::deQDate(QDate::currentDate()));
        EXPECT_EQ(clips.fieldByName("VALIDADE").value(), QVariant(0));
        EXPECT_EQ(campo(clips, "Duracao"), QStringLiteral("00:00:30:00"));
        // Without a client the display text is LOCAL with a space on each side, while the CLIENTE
        // field itself stays empty.
        EXPECT_EQ(campo(clips, "Cliente_info"), c.cliente.isEmpty() ? QStringLiteral(" LOCAL ") : c.cliente);
        clips.fieldByName("CODIGO").setAsString("00000001");
        clips.post();
        // Date-times reach the database as ISO text, which SQL compares in order.
        EXPECT_EQ(outra().texto("select DATA from clips where CODIGO = '00000001'"),
            QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(" 00:00:00"));
        EXPECT_EQ(outra().texto("select GRAFICO from clips"), QStringLiteral("CG NÃO VINCULADO"));
        clips.close();
        // The search list is closed as well, because moving in the clip record opens it; both are
        // closed before the next pass sets up the file again.
        DM->sql_clips_pesquisa.close();
        DM->FDConnection1.setConnected(false);
    }
}

TEST_F(TesteDM, ClienteInfoEDuracao)
{
    criaBanco();
    const struct
    {
        const char *cliente;
        double cueIn, cueOut;
        // Expected texts. A length of 90.5 s is 1 minute and 30 seconds, and the half second
        // becomes the 15 of the last part. A length of -1.5 s puts a minus sign in each of the
        // last two parts, not one in front of the whole.
        const char *info, *duracao;
    } casos[] = {
        { "LOJA", 0, 90.5, "LOJA", "00:01:30:15" },
        { "", 0, 30, " LOCAL ", "00:00:30:00" },
        { "", 10, 8.5, " LOCAL ", "00:00:-01:-14" }, // cue-out before cue-in
        { "X", 0, 0, "X", "00:00:00:00" },
    };
    int n = 0;
    for (const auto &c : casos)
        outra().executa(
            QStringLiteral("insert into clips (CODIGO, CLIENTE, CUE_IN, CUE_OUT) values ('%1', '%2', %3, %4)")
                .arg(++n)
                .arg(QString::fromUtf8(c.cliente))
                .arg(c.cueIn)
                .arg(c.cueOut));
    outra().executa("insert into clips (CODIGO, CLIENTE) values ('9', null)"); // no cues at all
    conecta();
    DM->Sql_Clips.open();
    // The codes are the case numbers, so the counter restarts to walk the clips in the order they
    // were inserted.
    n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(n + 1);
        ASSERT_TRUE(DM->Sql_Clips.locate("CODIGO", QString::number(++n)));
        EXPECT_EQ(campo(DM->Sql_Clips, "Cliente_info"), QString::fromUtf8(c.info));
        EXPECT_EQ(campo(DM->Sql_Clips, "Duracao"), QString::fromUtf8(c.duracao));
        // The search list was never opened here by name: the clip record opens it when it moves.
        ASSERT_TRUE(DM->sql_clips_pesquisa.locate("CODIGO", QString::number(n)));
        EXPECT_EQ(campo(DM->sql_clips_pesquisa, "DURACAO"), QString::fromUtf8(c.duracao));
    }
    ASSERT_TRUE(DM->Sql_Clips.locate("CODIGO", "9"));
    // With both cues null the length is zero and not an error.
    EXPECT_EQ(campo(DM->Sql_Clips, "Duracao"), QStringLiteral("00:00:00:00"));
    EXPECT_EQ(campo(DM->Sql_Clips, "Cliente_info"), QStringLiteral(" LOCAL "));
}

TEST_F(TesteDM, BancoSemUmaColunaNaoAbreAConsulta)
{
    criaBanco(QStringLiteral("ALTER TABLE clips DROP COLUMN FORMATO;"));
    conecta();
    // The query selects every column, so the SQL itself still runs; the open fails because a
    // declared field has no column.
    EXPECT_THROW(DM->Sql_Clips.open(), Erro);
    EXPECT_FALSE(DM->Sql_Clips.active());
    DM->sql_tipos.open(); // the other tables are whole
    // The test adds no types, so the six rows come with the database.
    EXPECT_EQ(DM->sql_tipos.recordCount(), 6);
}

// A save refused by the database, for either reason, shows the one message, cancels the edit and
// ends the asking operation silently.
TEST_F(TesteDM, ErroAoGravarClipe)
{
    criaBanco();
    insereClipe("00000001", "ORIGINAL");
    conecta();
    auto &clips = DM->Sql_Clips;
    clips.open();

    // Another program changes the same column meanwhile: where-changed finds no row.
    clips.edit();
    clips.fieldByName("TITULO").setAsString("MEU");
    // Changed after edit() has read the row: the update looks for the old title ORIGINAL and
    // matches no row.
    outra().executa("update clips set TITULO = 'DO PLAYOUT' where CODIGO = '00000001'");
    EXPECT_THROW(clips.post(), Abortado);
    EXPECT_EQ(teste::gravador().textos(), QStringList { "Não foi possível cadastrar o clip!" });
    EXPECT_EQ(teste::gravador().registros().at(0).tipo, ui::DialogosGravador::Tipo::Mensagem);
    EXPECT_EQ(clips.state(), DataSetState::Browse);
    // Cancelling brings back the value read before, not the one the other program has written
    // since.
    EXPECT_EQ(campo(clips, "TITULO"), QStringLiteral("ORIGINAL"));
    EXPECT_EQ(outra().texto("select TITULO from clips"), QStringLiteral("DO PLAYOUT"));

    // A change to another column is written: where-changed compares only the changed columns.
    clips.edit();
    // The record still holds the outdated title, but only INFO is compared and written, so the
    // save goes through and the other program's title survives.
    clips.fieldByName("INFO").setAsString("NOTA");
    clips.post();
    EXPECT_EQ(outra().texto("select INFO || '/' || TITULO from clips"), QStringLiteral("NOTA/DO PLAYOUT"));

    // The database refuses a new clip: the row being inserted disappears.
    teste::gravador().limpa();
    // The trigger makes SQLite refuse each insert into clips, while updates still work.
    outra().executa("create trigger recusa before insert on clips begin select raise(abort, 'recusado'); end;");
    // Counted before append(), so the refused row must leave no trace in the record count.
    const int antes = clips.recordCount();
    clips.append();
    clips.fieldByName("CODIGO").setAsString("00000002");
    EXPECT_THROW(clips.post(), Abortado);
    EXPECT_EQ(teste::gravador().textos(), QStringList { "Não foi possível cadastrar o clip!" });
    EXPECT_EQ(clips.state(), DataSetState::Browse);
    EXPECT_EQ(clips.recordCount(), antes);
    EXPECT_FALSE(clips.locate("CODIGO", "00000002"));
}

// A save that another program's hold on the file keeps from being written past the busy timeout
// shows the same message but keeps the edit, a new clip included: the next save stores it.
TEST_F(TesteDM, ClipeNaoGravadoComOBancoOcupadoContinuaEmEdicao)
{
    criaBanco();
    insereClipe("00000001", "ORIGINAL");
    conecta();
    // The handle belongs to the module's own connection, and the timeout is set per connection. At
    // 100 ms the blocked save gives up soon.
    QSqlQuery espera(DM->FDConnection1.database());
    ASSERT_TRUE(espera.exec(QStringLiteral("PRAGMA busy_timeout = 100")));
    auto &clips = DM->Sql_Clips;
    clips.open();
    const struct
    {
        const char *caso;
        bool novo;
    } casos[] = { { "alterado", false }, { "novo", true } };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        teste::gravador().limpa();
        // The second case begins after the first has been saved, so both work on the same open
        // dataset.
        if (c.novo) {
            clips.append();
            clips.fieldByName("CODIGO").setAsString("00000002");
        } else {
            clips.edit();
        }
        clips.fieldByName("TITULO").setAsString("MEU");
        BancoDeTeste ocupa(m_banco);
        // BEGIN IMMEDIATE takes the write lock at once, and it is held until the COMMIT below, so
        // no other connection can write in between.
        ocupa.executa("BEGIN IMMEDIATE; UPDATE log SET EXIBIDO = 'N';");
        EXPECT_THROW(clips.post(), Abortado);
        EXPECT_EQ(teste::gravador().textos(), QStringList { "Não foi possível cadastrar o clip!" });
        // Unlike a refused save, which cancels the edit, this one stays open with its typed
        // values.
        EXPECT_EQ(clips.state(), c.novo ? DataSetState::Insert : DataSetState::Edit);
        EXPECT_EQ(campo(clips, "TITULO"), QStringLiteral("MEU"));
        ocupa.executa("COMMIT;");
        // The same save is repeated without typing anything again, now that the lock is gone.
        clips.post();
        EXPECT_EQ(clips.state(), DataSetState::Browse);
    }
    // The new clip appears once, so the failed attempt stored nothing of its own.
    EXPECT_EQ(outra().texto("select group_concat(CODIGO || TITULO, ',') from (select * from clips order by ID)"),
        QStringLiteral("00000001MEU,00000002MEU"));
}

// Every move, save and refresh of the clip record re-reads the search list with its own SQL text
// and filter, on its first row.
TEST_F(TesteDM, PesquisaReabertaAposMoverGravarEAtualizar)
{
    criaBanco();
    for (const char *c : { "00000001", "00000002", "00000003" })
        insereClipe(QString::fromLatin1(c), QStringLiteral("TITULO ") + QString::fromLatin1(c));
    // This clip has the right type but a title the filter rejects, so it shows whether the filter
    // survives each re-read.
    insereClipe("00000009", "OUTRO");
    conecta();
    DM->sql_tipos.open();
    DM->Sql_Clips.open();
    auto &pesquisa = DM->sql_clips_pesquisa;
    ASSERT_TRUE(pesquisa.active()); // opened by the clip record's first scroll
    const QStringList sql { "select * from clips where TIPO = 'CH'", "order by codigo " };
    // Closed before its text is changed, then reopened with a selection and a filter other than
    // the initial ones, which each re-read must keep.
    pesquisa.close();
    pesquisa.setSql(sql);
    pesquisa.setFilter("TITULO like 'TITULO%'");
    pesquisa.setFiltered(true);
    pesquisa.open();

    // For the cases that need no preparation.
    const auto nada = [] {};
    const struct
    {
        const char *nome;
        std::function<void()> preparo;
        std::function<void()> acao;
    } casos[] = {
        { "next", nada, [] { DM->Sql_Clips.next(); } },
        { "locate", nada, [] { DM->Sql_Clips.locate("CODIGO", "00000001"); } },
        { "post", nada,
            [] {
                DM->Sql_Clips.edit();
                DM->Sql_Clips.fieldByName("INFO").setAsString("I");
                DM->Sql_Clips.post();
            } },
        { "refresh", nada, [] { DM->Sql_Clips.refresh(); } },
        { "append", nada, [] { DM->Sql_Clips.append(); } },
        { "delete",
            [] {
                // The append case before this one leaves an insert pending, which has to be
                // dropped first. Deleting the last clip keeps 00000001, the row the checks below
                // expect.
                DM->Sql_Clips.cancel();
                DM->Sql_Clips.last();
            },
            [] { DM->Sql_Clips.remove(); } },
    };
    int n = 3;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        c.preparo();
        // Leaves the first row, so recNo() 1 below can only come from the re-read.
        pesquisa.last();
        // A row that only a re-read can show.
        insereClipe(QStringLiteral("1%1").arg(++n), QStringLiteral("TITULO NOVO"));
        c.acao();
        EXPECT_EQ(pesquisa.sql(), sql);
        EXPECT_EQ(pesquisa.filter(), QStringLiteral("TITULO like 'TITULO%'"));
        EXPECT_TRUE(pesquisa.filtered());
        EXPECT_EQ(pesquisa.recNo(), 1);
        EXPECT_EQ(campo(pesquisa, "CODIGO"), QStringLiteral("00000001"));
        // The expected count is asked of the database with the list's selection and filter joined,
        // so it follows the rows added and deleted along the way.
        EXPECT_EQ(QString::number(pesquisa.recordCount()),
            outra().texto("select count(*) from clips where TIPO = 'CH' and TITULO like 'TITULO%'"));
        EXPECT_FALSE(pesquisa.locate("CODIGO", "00000009"));
    }
    // The lookups follow the clip type.
    EXPECT_EQ(campo(pesquisa, "FONT_COLOR"), QStringLiteral("clblack"));
    EXPECT_EQ(campo(pesquisa, "FONT_BACK_COLOR"), QStringLiteral("clyellow"));
}

// FRAME: the "JPG" folder beside the media file, created when missing, and the clip's thumbnail in it.
TEST_F(TesteDM, FrameDaPesquisa)
{
    const QString base = teste::pastaTeste() + QStringLiteral("/midia");
    const QString comum = teste::pastaTeste() + QStringLiteral("/um_arquivo");
    // A plain file used below where a folder is expected, so no folder can be made under it.
    grava(comum, "x");
    QDir().mkpath(base + "/com/JPG");
    grava(base + "/com/JPG/00000001.jpg", "jpg"); // written by the preview in lower case
    QDir().mkpath(base + "/exato/JPG");
    grava(base + "/exato/JPG/00000002.JPG", "jpg");
    QDir().mkpath(base + "/sem/JPG");
    QDir().mkpath(base + "/aparado/JPG");
    grava(base + "/aparado/JPG/ABC.jpg", "jpg");
    // The current folder belongs to the whole process, so it is kept here and put back at the end.
    const QString atual = QDir::currentPath();
    QDir::setCurrent(teste::pastaTeste());

    criaBanco();
    const struct
    {
        const char *codigo;
        QString arquivo;
        // There are three outcomes: the thumbnail's path when there is one, NO-CUE when the folder
        // holds none, and empty text when the folder cannot be made.
        QString frame;
        QString pastaCriada;
    } casos[] = {
        { "00000001", base + "/com/clip.mp4", base + "/com/JPG/00000001.jpg", {} },
        { "00000002", base + "/exato/clip.mp4", base + "/exato/JPG/00000002.JPG", {} },
        { "00000003", base + "/sem/clip.mp4", "NO-CUE", {} },
        { "00000004", base + "/nova/sub/clip.mp4", "NO-CUE", base + "/nova/sub/JPG" },
        { "00000005", QString(), "NO-CUE", teste::pastaTeste() + "/JPG" }, // the current folder
        { "00000006", comum + "/clip.mp4", "", {} }, // the folder cannot be made: ignored
        { "ABC  ", base + "/aparado/clip.mp4", "NO-CUE", {} }, // the code is not trimmed
    };
    for (const auto &c : casos)
        insereClipe(QString::fromLatin1(c.codigo), "T", c.arquivo);
    conecta();
    DM->Sql_Clips.open();
    auto &pesquisa = DM->sql_clips_pesquisa;
    // Opened again to show that reading the rows alone does not create the folders.
    pesquisa.close();
    pesquisa.open();
    // Reopening the list touches no folder: FRAME is computed when it is read.
    EXPECT_FALSE(QFileInfo::exists(base + "/nova"));
    EXPECT_FALSE(QFileInfo::exists(teste::pastaTeste() + "/JPG"));
    for (const auto &c : casos) {
        SCOPED_TRACE(c.codigo);
        ASSERT_TRUE(pesquisa.locate("CODIGO", QString::fromLatin1(c.codigo)));
        // Reading the field looks for the thumbnail and makes the folder, so the check for the new
        // folder has to follow it.
        EXPECT_EQ(campo(pesquisa, "FRAME"), c.frame);
        if (!c.pastaCriada.isEmpty()) {
            EXPECT_TRUE(QFileInfo(c.pastaCriada).isDir());
        }
    }
    // With ARQUIVO empty the path is relative to the current folder.
    grava(teste::pastaTeste() + "/JPG/00000005.JPG", "jpg");
    ASSERT_TRUE(pesquisa.locate("CODIGO", "00000005"));
    EXPECT_EQ(campo(pesquisa, "FRAME"), QStringLiteral("JPG") + QDir::separator() + "00000005.JPG");
    QDir::setCurrent(atual);
}

// ---------------------------------------------------------------------------------------------
// Programmes and users

TEST_F(TesteDM, AgendaDosDias)
{
    const struct
    {
        // Digits 1 to 7 stand for Sunday to Saturday, so 246 gives Seg-Qua-Sex. The result follows
        // the week and not the order typed: 7654321 starts with Dom. Text without such a digit
        // comes back unchanged, as 089 does.
        const char *dias, *agenda;
    } casos[] = {
        { "246", "Seg-Qua-Sex" },
        { "17", "Dom-Sab" },
        { "7654321", "Dom-Seg-Ter-Qua-Qui-Sex-Sab" },
        { "SEM DIA", "SEM DIA" },
        { "089", "089" },
        { "", "" },
    };
    criaBanco();
    int n = 0;
    for (const auto &c : casos)
        outra().executa(QStringLiteral("insert into programas (ORDEM, PROGRAMA, DIASEMANA) values (%1, 'P%1', '%2')")
                            .arg(++n)
                            .arg(QString::fromLatin1(c.dias)));
    conecta();
    DM->sql_programas.open();
    n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.dias);
        // The same text is expected from the function called directly and from the AGENDA field of
        // a stored programme.
        EXPECT_EQ(TDM::agendaDosDias(QString::fromLatin1(c.dias)), QString::fromLatin1(c.agenda));
        ASSERT_TRUE(DM->sql_programas.locate("PROGRAMA", QStringLiteral("P%1").arg(++n)));
        EXPECT_EQ(campo(DM->sql_programas, "AGENDA"), QString::fromLatin1(c.agenda));
    }
}

TEST_F(TesteDM, NovoProgramaENovoUsuario)
{
    criaBanco();
    // All four rows have ORDEM 1, so a number based on the highest ORDEM would be 2; the cases
    // below show that rows are counted.
    for (const char *d : { "135", "2", "246", "7" })
        outra().executa(QStringLiteral("insert into programas (ORDEM, PROGRAMA, DIASEMANA) values (1, 'P', '%1')")
                            .arg(QString::fromLatin1(d)));
    conecta();
    auto &programas = DM->sql_programas;
    programas.open();

    const struct
    {
        const char *filtro;
        bool filtrado;
        // The new number is the count of visible rows plus one: 4 + 1 = 5 unfiltered, and 2 + 1 =
        // 3 when only the programmes 2 and 246 show.
        int ordem;
    } casos[] = {
        { "", true, 5 },
        { "DIASEMANA like '%2%'", true, 3 }, // the rows the filter shows
        { "DIASEMANA like '%2%'", false, 5 },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.filtro);
        programas.setFilter(QString::fromLatin1(c.filtro));
        programas.setFiltered(c.filtrado);
        programas.append();
        EXPECT_EQ(programas.fieldByName("ORDEM").asInteger(), c.ordem);
        // Dropped, so that the row is not counted in the next case.
        programas.cancel();
    }

    // Every saved programme takes the weekdays being edited.
    programas.setFiltered(false);
    dias_semana = QStringLiteral("16");
    programas.append();
    programas.fieldByName("PROGRAMA").setAsString("NOVO");
    // The 3 typed here is overwritten on saving by the 16 held in dias_semana.
    programas.fieldByName("DIASEMANA").setAsString("3");
    programas.post();
    EXPECT_EQ(campo(programas, "DIASEMANA"), QStringLiteral("16"));
    EXPECT_EQ(campo(programas, "AGENDA"), QStringLiteral("Dom-Sex"));
    dias_semana = QStringLiteral("4");
    ASSERT_TRUE(programas.locate("DIASEMANA", "135"));
    programas.edit();
    // Saved without any change typed, yet the programme's days go from 135 to 4.
    programas.post();
    EXPECT_EQ(outra().texto("select group_concat(DIASEMANA, ',') from (select DIASEMANA from programas order by ID)"),
        QStringLiteral("4,2,246,7,16"));

    DM->sql_usuarios.open();
    DM->sql_usuarios.append();
    EXPECT_EQ(campo(DM->sql_usuarios, "NIVEL"), QStringLiteral("1"));
    DM->sql_usuarios.fieldByName("NOME").setAsString("ANA");
    DM->sql_usuarios.post();
    EXPECT_EQ(outra().texto("select NIVEL from usuarios where NOME = 'ANA'"), QStringLiteral("1"));
}

// ---------------------------------------------------------------------------------------------
// Rundown store

class TesteRoteiros : public TesteDM
{
protected:
    dados::ClientDataSet &rot() { return DM->sql_roteiros; }

    // A row as the main window adds it: the date chosen, then the caller's fields.
    void adiciona(TDateTime data, const QString &programa, const QString &codigo = QStringLiteral("00000001"))
    {
        // Set before append(), since the new row takes its DATA from this global.
        data_roteiro = data;
        rot().append();
        rot().fieldByName("CODIGO").setAsString(codigo);
        rot().fieldByName("PROGRAMA").setAsString(programa);
        rot().fieldByName("TITULO").setAsString(QStringLiteral("TÍTULO ") + programa);
        rot().fieldByName("DURACAO").setAsFloat(12.5);
        // The save also writes roteiros.xml, unless an AdiaGravacao is alive.
        rot().post();
    }

    // Every row of a store (all dates), field by field, in ID order.
    static QStringList linhas(dados::ClientDataSet &ds)
    {
        const QString filtro = ds.filter();
        const bool filtrado = ds.filtered();
        // With the filter off the loop sees every date. The filter is put back afterwards, but the
        // current row is not, so callers that depend on it must move again.
        ds.setFiltered(false);
        QStringList todas;
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList valores;
            for (int i = 0; i < ds.fieldCount(); ++i)
                valores << ds.field(i).asString();
            todas << valores.join('|');
        }
        ds.setFilter(filtro);
        ds.setFiltered(filtrado);
        // The rows arrive ordered by ORDEM, which repeats between dates. The IDs are compared as
        // numbers, because as text 10 would come before 2.
        std::sort(todas.begin(), todas.end(), [](const QString &a, const QString &b) {
            return a.section('|', 0, 0).toInt() < b.section('|', 0, 0).toInt();
        });
        return todas;
    }

    // The file loaded into a second data module's store.
    std::unique_ptr<TDM> carregado()
    {
        // A module of its own shows what the file holds, independent of the rows in the store
        // under test.
        auto outro = std::make_unique<TDM>();
        outro->CarregaRoteiros(TDM::caminhoRoteiros());
        return outro;
    }
};

TEST_F(TesteRoteiros, CaminhoEConfiguracao)
{
    EXPECT_EQ(TDM::caminhoRoteiros(), teste::pastaPrograma() + QDir::separator() + "roteiros.xml");
    dir_programa = teste::pastaPrograma(); // without the trailing separator: the same file
    EXPECT_EQ(TDM::caminhoRoteiros(), teste::pastaPrograma() + QDir::separator() + "roteiros.xml");
    EXPECT_TRUE(rot().active());
    EXPECT_TRUE(rot().filtered());
    EXPECT_TRUE(rot().filter().isEmpty());
    EXPECT_EQ(rot().indexFieldNames(), QStringLiteral("ORDEM"));
    EXPECT_EQ(rot().recordCount(), 0);
    // An empty store gives its first row the ID 1.
    EXPECT_EQ(rot().autoIncValue(), 1);
    QStringList campos;
    for (int i = 0; i < rot().fieldCount(); ++i)
        campos << rot().field(i).fieldName();
    EXPECT_EQ(campos.join(','), "ID,DATA,ORDEM,CODIGO,DURACAO,TIPO,TITULO,CLIENTE,PROGRAMA,BREAK,ARQUIVO,INICIO");
}

TEST_F(TesteRoteiros, OrdemDaNovaLinha)
{
    // Six rows in all: three JORNAL and two NOVELA on 5 March, and one JORNAL on 6 March.
    for (int i = 0; i < 3; ++i)
        adiciona(dia(2024, 3, 5), "JORNAL");
    adiciona(dia(2024, 3, 5), "NOVELA");
    adiciona(dia(2024, 3, 5), "NOVELA");
    adiciona(dia(2024, 3, 6), "JORNAL");

    const struct
    {
        const char *filtro;
        TDateTime data;
        // The number is the count of visible rows plus one: 6 + 1 without a filter, 5 + 1 for 5
        // March, 3 + 1 for its JORNAL rows and 2 + 1 for its NOVELA rows.
        int ordem;
    } casos[] = {
        { "", dia(2024, 3, 5), 7 }, // the empty filter of start-up shows every date
        { "Data='05/03/2024'", dia(2024, 3, 5), 6 }, { "Data='07/03/2024'", dia(2024, 3, 7), 1 },
        { "Data='05/03/2024'and PROGRAMA = 'JORNAL'", dia(2024, 3, 5), 4 },
        { "Data='05/03/2024'and PROGRAMA = 'NOVELA'", dia(2024, 3, 5), 3 },
        { "Data='05/03/2024'and PROGRAMA = 'jornal'", dia(2024, 3, 5), 1 }, // case-sensitive
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.filtro);
        rot().setFilter(QString::fromLatin1(c.filtro));
        data_roteiro = c.data;
        rot().append();
        EXPECT_EQ(rot().fieldByName("ORDEM").asInteger(), c.ordem);
        EXPECT_EQ(rot().fieldByName("DATA").asDateTime(), c.data);
        rot().cancel();
    }
}

TEST_F(TesteRoteiros, ArquivoGuardaTodasAsDatasApósGravarEApagar)
{
    adiciona(dia(2024, 3, 5), "JORNAL");
    adiciona(dia(2024, 3, 5), "NOVELA");
    adiciona(dia(2024, 3, 6), "JORNAL");
    // Hides two of the three rows, so a save that wrote just the visible ones would lose them.
    rot().setFilter("Data='06/03/2024'");
    ASSERT_EQ(rot().recordCount(), 1);

    // An edit of the shown day writes every date.
    rot().edit();
    rot().fieldByName("INICIO").setAsString("10:00:00");
    rot().post();
    auto antes = carregado();
    EXPECT_EQ(linhas(antes->sql_roteiros), linhas(rot()));
    EXPECT_EQ(linhas(antes->sql_roteiros).size(), 3);

    rot().remove();
    auto depois = carregado();
    EXPECT_EQ(linhas(depois->sql_roteiros), linhas(rot()));
    EXPECT_EQ(linhas(depois->sql_roteiros).size(), 2);
    // The row with ID 3 is gone, but the file keeps the counter, so the next ID is still 4.
    EXPECT_EQ(depois->sql_roteiros.autoIncValue(), 4);
    EXPECT_TRUE(depois->sql_roteiros.filter().isEmpty()); // the loading store keeps its own filter
    EXPECT_EQ(depois->sql_roteiros.recordCount(), 2);
}

TEST_F(TesteRoteiros, IdsNuncaReusadosNemAposRecarregar)
{
    for (int i = 0; i < 3; ++i)
        adiciona(dia(2024, 3, 5), "JORNAL");
    rot().last();
    ASSERT_EQ(rot().fieldByName("ID").asInteger(), 3);
    rot().remove();
    adiciona(dia(2024, 3, 5), "JORNAL");
    // The highest ID left is 2, so 4 shows that the number comes from a counter and not from the
    // rows.
    EXPECT_EQ(rot().fieldByName("ID").asInteger(), 4);

    auto outro = carregado();
    EXPECT_EQ(outro->sql_roteiros.autoIncValue(), 5);
    EXPECT_EQ(linhas(outro->sql_roteiros), linhas(rot()));
    // Loading replaces the store's content, next ID included.
    m_dm->CarregaRoteiros(TDM::caminhoRoteiros());
    rot().first();
    rot().remove();
    adiciona(dia(2024, 3, 5), "JORNAL");
    // The reload set the counter to the file's 5, and deleting the first row did not change it.
    EXPECT_EQ(rot().fieldByName("ID").asInteger(), 5);
}

TEST_F(TesteRoteiros, FecharEReabrirMantemTudo)
{
    for (int i = 0; i < 4; ++i)
        adiciona(dia(2024, 3, 5), "JORNAL", QString::number(i));
    adiciona(dia(2024, 3, 6), "NOVELA");
    rot().setFilter("Data='05/03/2024'");
    rot().last();
    const QStringList antes = linhas(rot());
    rot().close();
    EXPECT_FALSE(rot().active());
    rot().open();
    // Reopening goes to the first row, although the last one was current on closing.
    EXPECT_EQ(rot().recNo(), 1);
    // Four of the five rows show, because the filter stays in force; linhas() below checks the
    // hidden one too.
    EXPECT_EQ(rot().recordCount(), 4);
    EXPECT_EQ(rot().filter(), QStringLiteral("Data='05/03/2024'"));
    EXPECT_EQ(rot().fieldByName("ORDEM").asInteger(), 1);
    EXPECT_EQ(linhas(rot()), antes);
    EXPECT_EQ(rot().autoIncValue(), 6);
}

TEST_F(TesteRoteiros, TextosDe8BitsCortadosEConvertidos)
{
    const QString longo = QString(60, QLatin1Char('T'));
    const QString caminho = QStringLiteral("/media/storage/") + QString(60, QLatin1Char('a')) + ".mp4";
    data_roteiro = dia(2024, 3, 5);
    rot().append();
    // Eleven characters in a field of width 8: the end is dropped without an error.
    rot().fieldByName("CODIGO").setAsString("123456789AB");
    rot().fieldByName("TITULO").setAsString(longo);
    rot().fieldByName("ARQUIVO").setAsString(caminho);
    // The last two characters have no place in the store's 8-bit text, so each is saved as a
    // question mark, while the accents, € and ß are kept.
    rot().fieldByName("CLIENTE").setAsString("AÇÃO € ß 日本");
    rot().fieldByName("INICIO").setAsString("00:00:00");
    rot().post();
    EXPECT_EQ(campo(rot(), "CODIGO"), QStringLiteral("12345678"));
    EXPECT_EQ(campo(rot(), "TITULO"), longo.left(50));
    // The media path is kept whole up to the width of the clip's own path.
    EXPECT_EQ(campo(rot(), "ARQUIVO"), caminho);
    rot().edit();
    rot().fieldByName("ARQUIVO").setAsString(QStringLiteral("/m/") + QString(300, QLatin1Char('p')));
    rot().post();
    // The path has 303 characters and is cut to 255.
    EXPECT_EQ(campo(rot(), "ARQUIVO"), (QStringLiteral("/m/") + QString(300, QLatin1Char('p'))).left(255));
    EXPECT_EQ(campo(rot(), "CLIENTE"), QStringLiteral("AÇÃO € ß ??"));
    auto outro = carregado();
    outro->sql_roteiros.first();
    EXPECT_EQ(campo(outro->sql_roteiros, "CLIENTE"), QStringLiteral("AÇÃO € ß ??"));
    EXPECT_EQ(linhas(outro->sql_roteiros), linhas(rot()));
}

// Files written while ARQUIVO was declared 50 wide load with every field in its place.
TEST_F(TesteRoteiros, ArquivoDeclaradoCom50Carrega)
{
    adiciona(dia(2024, 3, 5), "JORNAL");
    rot().edit();
    rot().fieldByName("ARQUIVO").setAsString("/storage/CH/CH000001.mp4");
    rot().fieldByName("INICIO").setAsString("08:00:00");
    rot().post();
    const QByteArray atual = conteudo(TDM::caminhoRoteiros());
    const QByteArray largo = R"(<FIELD attrname="ARQUIVO" fieldtype="string" WIDTH="255"/>)";
    // Without this check a changed declaration would make the replace below do nothing, and the
    // test would load a current file.
    ASSERT_TRUE(atual.contains(largo));
    QByteArray antigo = atual;
    antigo.replace(largo, R"(<FIELD attrname="ARQUIVO" fieldtype="string" WIDTH="50"/>)");
    grava(TDM::caminhoRoteiros(), antigo);
    auto outro = carregado();
    // Only the declared width differs, so each field must come back as in the store that wrote the
    // file.
    EXPECT_EQ(linhas(outro->sql_roteiros), linhas(rot()));
    EXPECT_EQ(outro->sql_roteiros.autoIncValue(), 2);
    // Saved again, it declares the new width.
    outro->sql_roteiros.first();
    // The value is the same as before: it is the save that writes the file again.
    outro->sql_roteiros.edit();
    outro->sql_roteiros.fieldByName("INICIO").setAsString("08:00:00");
    outro->sql_roteiros.post();
    EXPECT_TRUE(conteudo(TDM::caminhoRoteiros()).contains(largo));
}

// A store whose next ID is the largest 32-bit number takes no new row: no ID given twice, none
// negative, the file as it was.
TEST_F(TesteRoteiros, IdNoLimiteRecusaANovaLinha)
{
    const struct
    {
        const char *nome;
        // The text de is replaced by para in the saved file. The first case moves the counter
        // itself, the second leaves it at 2 and raises the ID of the existing row, which must also
        // stop new rows.
        QByteArray de, para;
    } casos[] = {
        { "próximo ID no limite", R"(AUTOINCVALUE="2")", R"(AUTOINCVALUE="2147483647")" },
        { "linha com o maior ID", R"( ID="1")", R"( ID="2147483647")" },
    };
    adiciona(dia(2024, 3, 5), "JORNAL");
    const QByteArray original = conteudo(TDM::caminhoRoteiros());
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        QByteArray bytes = original;
        ASSERT_TRUE(bytes.contains(c.de));
        bytes.replace(c.de, c.para);
        grava(TDM::caminhoRoteiros(), bytes);
        m_dm->CarregaRoteiros(TDM::caminhoRoteiros());
        data_roteiro = dia(2024, 3, 5);
        // Tried twice, so that a refusal that still moved the counter would be noticed.
        for (int tentativa = 0; tentativa < 2; ++tentativa) {
            rot().append();
            rot().fieldByName("CODIGO").setAsString("NOVO");
            // A try block is used instead of EXPECT_THROW because the message is checked too: it
            // must name the store, the automatic numbering and the limit.
            try {
                rot().post();
                ADD_FAILURE() << "the row was added with ID " << rot().fieldByName("ID").asInteger();
            } catch (const Erro &e) {
                EXPECT_TRUE(e.mensagem().contains(QStringLiteral("sql_roteiros"))) << qPrintable(e.mensagem());
                EXPECT_TRUE(e.mensagem().contains(QStringLiteral("numeração automática"))) << qPrintable(e.mensagem());
                EXPECT_TRUE(e.mensagem().contains(QStringLiteral("2147483647"))) << qPrintable(e.mensagem());
            }
            rot().cancel();
        }
        EXPECT_EQ(linhas(rot()).size(), 1);
        // The refused row must not lead to a write, not even one with the same rows.
        EXPECT_EQ(conteudo(TDM::caminhoRoteiros()), bytes);
    }
}

// A file that does not load stays as it is until a later load succeeds.
TEST_F(TesteRoteiros, CargaFalhaNaoDeixaSobrescrever)
{
    // The XML ends inside METADATA, so it cannot be parsed to the end.
    const QByteArray estragado = "<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA>";
    grava(TDM::caminhoRoteiros(), estragado);
    adiciona(dia(2024, 3, 5), "ANTES"); // before the load the store writes as usual
    // The save above replaced the broken file, so it is put back before the load.
    grava(TDM::caminhoRoteiros(), estragado);

    EXPECT_THROW(m_dm->CarregaRoteiros(TDM::caminhoRoteiros()), Erro);
    EXPECT_FALSE(rot().active());
    EXPECT_TRUE(m_dm->roteirosBloqueados());
    // The failed load leaves the store closed, and a closed store takes no row.
    EXPECT_THROW(rot().append(), Erro);

    // Even reopened, no save or delete replaces the file.
    rot().open();
    data_roteiro = dia(2024, 3, 5);
    rot().append();
    rot().fieldByName("CODIGO").setAsString("X");
    EXPECT_THROW(rot().post(), Erro);
    // The refused row may have stayed in memory; if so, deleting it must be refused as well.
    if (!rot().isEmpty()) {
        rot().first();
        EXPECT_THROW(rot().remove(), Erro);
    }
    EXPECT_EQ(conteudo(TDM::caminhoRoteiros()), estragado);

    // A good file loads, and saves write again.
    {
        // A separate module has had no failed load, so it may write, and its save replaces the
        // broken file with a good one.
        TDM outro;
        data_roteiro = dia(2024, 4, 1);
        outro.sql_roteiros.append();
        outro.sql_roteiros.fieldByName("CODIGO").setAsString("BOM");
        outro.sql_roteiros.post();
    }
    m_dm->CarregaRoteiros(TDM::caminhoRoteiros());
    EXPECT_FALSE(m_dm->roteirosBloqueados());
    // Only the row of the good file is left: loading replaces what the failed attempts kept in
    // memory.
    EXPECT_EQ(rot().recordCount(), 1);
    adiciona(dia(2024, 4, 1), "DEPOIS");
    // The temporary module lives until the end of this statement, so its store is still valid
    // inside linhas().
    EXPECT_EQ(linhas(carregado()->sql_roteiros).size(), 2);
}

TEST_F(TesteRoteiros, FalhaAoGravarChegaAQuemGravou)
{
    const QString comum = teste::pastaTeste() + QStringLiteral("/nao_e_pasta");
    grava(comum, "x");
    // The program folder is now below a plain file, so no file can be created there.
    dir_programa = comum + QDir::separator();
    data_roteiro = dia(2024, 3, 5);
    rot().append();
    rot().fieldByName("CODIGO").setAsString("A");
    EXPECT_THROW(rot().post(), Erro);
    // Without an AdiaGravacao a failed write is reported but not undone; the same holds for the
    // delete below.
    EXPECT_EQ(rot().recordCount(), 1); // the change stays in memory
    EXPECT_THROW(rot().remove(), Erro);
    EXPECT_EQ(rot().recordCount(), 0);
}

// Saves requested while an AdiaGravacao lives are written once, when the outermost one ends.
TEST_F(TesteRoteiros, GravacoesAdiadasNumaSoEscrita)
{
    adiciona(dia(2024, 3, 5), "A");
    const QByteArray inicial = conteudo(TDM::caminhoRoteiros());
    {
        TDM::AdiaGravacao externo(*DM);
        {
            TDM::AdiaGravacao interno(*DM);
            adiciona(dia(2024, 3, 5), "B");
            rot().first();
            // Deletes A, so B and C are the two rows left at the end.
            rot().remove();
            // The inner guard is finished, but the outer one is still alive, so nothing is written
            // yet.
            interno.conclui();
        }
        adiciona(dia(2024, 3, 5), "C");
        // Three changes so far and the file is still as it was; the write comes when the outer
        // guard goes out of scope.
        EXPECT_EQ(conteudo(TDM::caminhoRoteiros()), inicial);
    }
    EXPECT_EQ(linhas(carregado()->sql_roteiros), linhas(rot()));
    EXPECT_EQ(linhas(rot()).size(), 2);

    // A guard that saw no change writes nothing.
    QFile::remove(TDM::caminhoRoteiros());
    {
        // No row changes inside this block. The file was removed before it, so a write would be
        // seen as a new file.
        TDM::AdiaGravacao nada(*DM);
    }
    EXPECT_FALSE(QFileInfo::exists(TDM::caminhoRoteiros()));

    // The failure of the deferred write reaches the operation, from conclui() or the guard's end, and
    // the rows go back to what the file holds.
    const QStringList antes = linhas(rot());
    const QString comum = teste::pastaTeste() + QStringLiteral("/nao_e_pasta");
    grava(comum, "x");
    dir_programa = comum + QDir::separator();
    {
        TDM::AdiaGravacao adia(*DM);
        adiciona(dia(2024, 3, 5), "D");
        // The guard reports the failure here, and its end just after must not report it again.
        EXPECT_THROW(adia.conclui(), Erro);
    }
    EXPECT_EQ(linhas(rot()), antes);
    // Here the exception leaves through the guard's destructor, which therefore has to be declared
    // able to throw.
    EXPECT_THROW(
        {
            TDM::AdiaGravacao adia(*DM);
            adiciona(dia(2024, 3, 5), "E");
        },
        Erro);
    EXPECT_EQ(linhas(rot()), antes);
    // An operation already failing keeps its own failure.
    try {
        TDM::AdiaGravacao adia(*DM);
        adiciona(dia(2024, 3, 5), "F");
        // The guard ends while this exception is on its way. A second one thrown from its
        // destructor would end the program, so the failed write is not reported and Abortado is
        // what arrives.
        throw Abortado();
    } catch (const Abortado &) { }
    // The row is undone all the same, even though its failure was not reported.
    EXPECT_EQ(linhas(rot()), antes);
}

// An operation that fails inside the guard for another reason: what it changed so far reaches the
// file, and every later save writes again, deferred or not.
TEST_F(TesteRoteiros, FalhaDentroDoAdiamentoGravaOQueMudouEAsSeguintesGravam)
{
    adiciona(dia(2024, 3, 5), "A");
    try {
        TDM::AdiaGravacao externo(*DM);
        // Two guards are open, so the exception has to unwind both before the file is written.
        TDM::AdiaGravacao interno(*DM);
        adiciona(dia(2024, 3, 5), "B");
        rot().first();
        rot().edit();
        rot().fieldByName("TITULO").setAsString("MUDADO");
        rot().post();
        throw Abortado();
    } catch (const Abortado &) { }
    ASSERT_EQ(linhas(rot()).size(), 2);
    // Unlike a failed write, another failure keeps the changes: B and the new title are in memory
    // and in the file.
    EXPECT_EQ(linhas(carregado()->sql_roteiros), linhas(rot()));
    // The bytes are compared as well as the rows, which also covers the counter and the field
    // declarations.
    EXPECT_EQ(conteudo(TDM::caminhoRoteiros()), rot().saveToBytes());

    adiciona(dia(2024, 3, 5), "C");
    EXPECT_EQ(linhas(carregado()->sql_roteiros), linhas(rot()));
    {
        // A guard opened after the failure must defer and write as usual, which shows that no
        // count was left over from the two above.
        TDM::AdiaGravacao adia(*DM);
        adiciona(dia(2024, 3, 5), "D");
    }
    EXPECT_EQ(linhas(carregado()->sql_roteiros), linhas(rot()));
    EXPECT_EQ(linhas(rot()).size(), 4);
}

// All or nothing: when the write at the end of an operation fails, every row it changed, added or
// deleted is back as before, in memory and on disk, and the next ID too.
TEST_F(TesteRoteiros, GravacaoQueFalhaDesfazAOperacaoInteira)
{
    adiciona(dia(2024, 3, 5), "A");
    adiciona(dia(2024, 3, 5), "B");
    adiciona(dia(2024, 3, 6), "C");
    rot().setFilter("Data='05/03/2024'");
    const QStringList antes = linhas(rot());
    const QByteArray arquivo = conteudo(TDM::caminhoRoteiros());
    // Makes B the current row, since linhas() has moved through the store; the same row must be
    // current after the undo.
    rot().last();
    QString mensagem;
    {
        PastaProtegida protegida(teste::pastaPrograma());
        // If the folder could still be written, the save would succeed and there would be nothing
        // to undo.
        ASSERT_TRUE(protegida.protegida());
        try {
            TDM::AdiaGravacao adia(*DM);
            // From here the operation mixes an edit, a delete of an untouched row, additions, a
            // delete of the edited row and an edit left open, so the undo has to handle them
            // together.
            rot().first();
            rot().edit();
            rot().fieldByName("TITULO").setAsString("MUDADO");
            rot().post();
            rot().next();
            rot().remove(); // B
            adiciona(dia(2024, 3, 5), "NOVO");
            rot().first();
            rot().remove(); // A, after its edit
            adiciona(dia(2024, 3, 5), "OUTRO");
            rot().last();
            rot().edit(); // left in edit: dropped with the rest
            rot().fieldByName("TITULO").setAsString("NO MEIO");
            adia.conclui();
            ADD_FAILURE() << "the write did not fail";
        } catch (const Erro &e) {
            // Kept for checking after the folder's protection has ended.
            mensagem = e.mensagem();
        }
    }
    EXPECT_EQ(campo(rot(), "PROGRAMA"), QStringLiteral("B")); // the row current before
    EXPECT_EQ(linhas(rot()), antes);
    // The two rows added in the operation had taken IDs, and these are given back: with A, B and C
    // in the store, the next one is 4 again.
    EXPECT_EQ(rot().autoIncValue(), 4);
    EXPECT_EQ(rot().recordCount(), 2);
    EXPECT_EQ(conteudo(TDM::caminhoRoteiros()), arquivo);
    EXPECT_TRUE(mensagem.contains(TDM::caminhoRoteiros())) << qPrintable(mensagem);
    EXPECT_TRUE(mensagem.contains(QStringLiteral("permissão de gravação"))) << qPrintable(mensagem);

    // The store carries on: the next change is written, with the next ID.
    adiciona(dia(2024, 3, 5), "D");
    EXPECT_EQ(rot().fieldByName("ID").asInteger(), 4);
    EXPECT_EQ(linhas(carregado()->sql_roteiros), linhas(rot()));
    EXPECT_EQ(conteudo(TDM::caminhoRoteiros()), rot().saveToBytes());
}

// A full or read-only disk: the message names the file and says what failed, in Portuguese.
TEST_F(TesteRoteiros, GravacaoEmDiscoCheioOuSomenteLeitura)
{
    const struct
    {
        const char *nome;
        bool somenteLeitura;
        const char *motivo;
    } casos[] = {
        { "disco cheio", false, "não há espaço livre no disco" },
        { "disco somente leitura", true, "só permite leitura" },
    };
    const QString pasta = teste::pastaTeste() + QStringLiteral("/disco");
    ASSERT_TRUE(QDir().mkpath(pasta));
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // The disk has room for 64 KiB. The lambda answers with text, which is split and checked
        // outside it.
        const std::optional<QString> resposta = PastaProtegida::emDiscoProprio(pasta, 64 * 1024, c.somenteLeitura, [&] {
            dir_programa = pasta + QDir::separator();
            try {
                TDM::AdiaGravacao adia(*DM);
                // At 33 bytes or more a row, 2000 rows need over 64 KiB, so they cannot fit on the
                // full-disk case.
                for (int i = 0; i < 2000; ++i)
                    adiciona(dia(2024, 3, 5), QStringLiteral("PROGRAMA %1").arg(i));
                adia.conclui();
            } catch (const Erro &e) {
                // The message, the number of visible rows and whether the file exists, the last as
                // 1 or 0.
                return QStringLiteral("%1|%2|%3")
                    .arg(e.mensagem())
                    .arg(rot().recordCount())
                    .arg(QFileInfo::exists(TDM::caminhoRoteiros()));
            }
            return QStringLiteral("gravou");
        });
        // An empty answer means the disk could not be set up, which says nothing about the store,
        // so the test is skipped and does not fail.
        if (!resposta)
            GTEST_SKIP() << "this machine lets no test make a file system of its own";
        const QStringList partes = resposta->split('|');
        // A write that succeeded answers with the single word gravou, which fails here and is
        // shown.
        ASSERT_EQ(partes.size(), 3) << qPrintable(*resposta);
        EXPECT_TRUE(partes[0].contains(pasta + QDir::separator() + "roteiros.xml")) << qPrintable(partes[0]);
        EXPECT_TRUE(partes[0].contains(QString::fromUtf8(c.motivo))) << qPrintable(partes[0]);
        // Guards against an untranslated system message slipping into the text.
        EXPECT_FALSE(partes[0].contains(QStringLiteral("Unknown"))) << qPrintable(partes[0]);
        EXPECT_EQ(partes[1], "0"); // undone
        EXPECT_EQ(partes[2], "0"); // no partial file left
    }
}

// A file that is not a store: the message names it, says what is wrong in Portuguese and that
// editing stays blocked; every later edit names the closed store.
TEST_F(TesteRoteiros, CargaQueFalhaExplicaEmPortugues)
{
    const struct
    {
        const char *nome;
        QByteArray bytes;
        // Each case fails at a different point: XML that is never closed, good XML with other
        // fields, and text that is not XML at all.
        const char *motivo;
    } casos[] = {
        { "cortado", R"(<?xml version="1.0"?><DATAPACKET Version="2.0"><METADATA><FIELDS>)", "não foi fechado" },
        { "outros campos",
            R"(<?xml version="1.0"?><DATAPACKET Version="2.0"><METADATA><FIELDS><FIELD attrname="X" fieldtype="i4"/>)"
            R"(</FIELDS><PARAMS/></METADATA><ROWDATA/></DATAPACKET>)",
            "declara outros campos" },
        { "texto", "isto não é XML", "não tem elemento XML" },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        grava(TDM::caminhoRoteiros(), c.bytes);
        try {
            m_dm->CarregaRoteiros(TDM::caminhoRoteiros());
            ADD_FAILURE() << "loaded";
        } catch (const Erro &e) {
            const QString m = e.mensagem();
            EXPECT_TRUE(m.contains(TDM::caminhoRoteiros())) << qPrintable(m);
            EXPECT_TRUE(m.contains(QString::fromUtf8(c.motivo))) << qPrintable(m);
            EXPECT_TRUE(m.contains(QStringLiteral("não foram carregados"))) << qPrintable(m);
            EXPECT_TRUE(m.contains(QStringLiteral("bloqueada até que o arquivo"))) << qPrintable(m);
            EXPECT_TRUE(m.contains(QStringLiteral("reparado ou removido"))) << qPrintable(m);
            // Words that would show that a library's English message was passed on to the
            // operator.
            for (const char *ingles : { "Error", "error", "parsing", "mismatch", "document" })
                EXPECT_FALSE(m.contains(QLatin1String(ingles))) << qPrintable(m);
        }
        // The store is closed by the failed load, so the edit is refused with the message for a
        // closed store and not with the load's.
        try {
            rot().append();
            ADD_FAILURE() << "appended to the closed store";
        } catch (const Erro &e) {
            EXPECT_EQ(e.mensagem(), QStringLiteral("sql_roteiros: conjunto de dados fechado"));
        }
        EXPECT_EQ(conteudo(TDM::caminhoRoteiros()), c.bytes);
    }
}

// A file larger than the memory left: the load says which file was too large, the store stays
// closed and blocked, and the file is not touched.
TEST_F(TesteRoteiros, ArquivoGrandeDemaisParaAMemoria)
{
    {
        // With one guard around the loop the file is written once and not 60000 times.
        TDM::AdiaGravacao adia(*DM);
        // There are 300 rows a day, so the rows cover 60000 / 300 = 200 days.
        for (int i = 0; i < 60000; ++i)
            adiciona(dia(2024, 1, 1) + i / 300, QStringLiteral("PROGRAMA DE TESTE %1").arg(i));
        adia.conclui();
    }
    const QByteArray antes = conteudo(TDM::caminhoRoteiros());
    // The file has to be well above the 4 MiB of room given below, or the load might succeed.
    ASSERT_GT(antes.size(), 10 * 1024 * 1024);
    // Done in a child process: the limit holds for the whole process, and lowering the hard limit
    // cannot be undone without privileges.
    const std::optional<QString> resposta = ProcessoFilho::executa([this]() -> QString {
        // Room for a few megabytes more than the process holds now: less than the file and its rows.
        // The free memory inside the heap (an earlier save's buffers) is room too.
        long paginas = 0;
        // The first number in statm is the size of the process's address space in pages, which is
        // what RLIMIT_AS limits.
        if (FILE *f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &paginas) != 1)
                paginas = 0;
            std::fclose(f);
        }
        // The size now plus 4 MiB, less the free heap. With 100000 pages of 4096 bytes and 1000000
        // bytes free it is 409600000 + 4194304 - 1000000 = 412794304.
        const rlim_t limite = static_cast<rlim_t>(paginas) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE))
            + 4 * 1024 * 1024 - static_cast<rlim_t>(mallinfo2().fordblks);
        const rlimit r { limite, limite };
        // If the size is unknown or the limit is refused, the answer has no separator, so the
        // count of parts below fails and shows it.
        if (paginas == 0 || setrlimit(RLIMIT_AS, &r) != 0)
            return QStringLiteral("sem limite");
        try {
            m_dm->CarregaRoteiros(TDM::caminhoRoteiros());
            return QStringLiteral("carregou");
        } catch (const Erro &e) {
            // The two flags become 0 or 1 in the text, which is how they are checked outside the
            // child.
            return e.mensagem() + QStringLiteral("|%1|%2").arg(rot().active()).arg(m_dm->roteirosBloqueados());
        } catch (const std::exception &e) {
            // An exception that is not an Erro, such as a plain bad_alloc, is reported apart,
            // since the module should have turned it into its own message.
            return QStringLiteral("outra falha: ") + QString::fromLatin1(e.what());
        }
    });
    ASSERT_TRUE(resposta.has_value());
    const QStringList partes = resposta->split('|');
    ASSERT_EQ(partes.size(), 3) << qPrintable(*resposta);
    EXPECT_TRUE(partes[0].contains(TDM::caminhoRoteiros())) << qPrintable(partes[0]);
    EXPECT_TRUE(partes[0].contains(QStringLiteral("grande demais para a memória"))) << qPrintable(partes[0]);
    EXPECT_FALSE(partes[0].contains(QStringLiteral("bad_alloc"))) << qPrintable(partes[0]);
    EXPECT_EQ(partes[1], "0"); // closed
    EXPECT_EQ(partes[2], "1"); // and blocked
    EXPECT_EQ(conteudo(TDM::caminhoRoteiros()), antes);
}

// A save killed half-way leaves the previous file whole.
TEST_F(TesteRoteiros, GravacaoAtomicaMesmoMorta)
{
    {
        TDM::AdiaGravacao adia(*DM);
        for (int i = 0; i < 20000; ++i) {
            data_roteiro = dia(2024, 1, 1) + i / 200;
            rot().append();
            rot().fieldByName("CODIGO").setAsString(QString::number(i));
            rot().fieldByName("TITULO").setAsString(QStringLiteral("UM TÍTULO DE CLIPE %1").arg(i));
            rot().post();
        }
        adia.conclui();
    }
    // The size with 20000 rows is the least that a whole file may have from here on.
    const qint64 tamanho = QFileInfo(TDM::caminhoRoteiros()).size();
    // Milliseconds before the kill, spread out so that it falls at different stages of the
    // writing.
    for (int atraso : { 1, 7, 20, 45 }) {
        SCOPED_TRACE(atraso);
        // The child gets its own copy of the store, so the rows it adds never appear in this
        // process; each child starts again from the 20000 rows.
        const pid_t filho = fork();
        ASSERT_GE(filho, 0);
        if (filho == 0) {
            // Writes over and over with one more row each time, until killed.
            try {
                for (;;) {
                    rot().append();
                    rot().fieldByName("CODIGO").setAsString("MAIS");
                    // No guard is alive here, so each post writes the whole file again.
                    rot().post();
                }
            } catch (...) { }
            // The child must not return into the test framework; _exit also skips destructors and
            // exit handlers, which belong to the parent.
            _exit(1);
        }
        usleep(static_cast<useconds_t>(atraso) * 1000);
        kill(filho, SIGKILL);
        int estado = 0;
        // Waiting here makes sure the writer is gone before the file is read.
        waitpid(filho, &estado, 0);
        // Ended by the signal and not through _exit(1), so the child was still saving and had not
        // stopped on an error.
        ASSERT_TRUE(WIFSIGNALED(estado));
        auto outro = carregado();
        // More than 20000 is fine, since the child may have finished some saves before it was
        // killed. A file cut short would fail to load or hold fewer rows.
        EXPECT_GE(outro->sql_roteiros.recordCount(), 20000);
        EXPECT_GE(QFileInfo(TDM::caminhoRoteiros()).size(), tamanho);
    }
}

} // namespace
