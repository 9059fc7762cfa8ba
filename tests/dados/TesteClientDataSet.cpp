/*
 * Drives the dataset through indexing, navigation, events, posting, bookmarks, reopening, packet
 * loading and computed fields, and checks the row order and state after the steps. Most cases
 * share a fixture whose dataset starts open, empty and indexed on ORDEM; they fill it through
 * fixtura::roteiro and read it back with campo or codigos. The read helpers use the cursor under
 * test, so a call to codigos moves the current row and position checks must not rely on it staying
 * put. Cases that need other fields, or no index, build a local ClientDataSet instead.
 */
#include "Abortado.h"
#include "ClientDataSet.h"
#include "DataHora.h"
#include "Erro.h"
#include "Fixturas.h"

#include "Ambiente.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using dados::ClientDataSet;
using dados::DataSet;
using dados::DataSetState;
using dados::FieldKind;
using dados::FieldType;

namespace {

// The filter texts below spell these two days out as '16/09/2024' and '17/09/2024', so a changed
// date here has to be changed there too.
const QDate kDia(2024, 9, 16);
const QDate kOutroDia(2024, 9, 17);

// Reads from whichever row is current and does not move the cursor, so the caller positions the
// dataset first.
QString campo(DataSet &ds, const char *nome)
{
    return ds.fieldByName(QString::fromLatin1(nome)).asString();
}

// Walks the visible rows in view order, so filter and index both shape the result. The walk ends
// at eof and leaves the cursor there; tests reposition before they use the current row again.
QStringList codigos(DataSet &ds)
{
    QStringList r;
    for (ds.first(); !ds.eof(); ds.next())
        r << campo(ds, "CODIGO");
    return r;
}

// Each test gets a new fixture object, so event handlers, filters and the ID counter do not carry
// over from one test to the next.
class Roteiros : public ::testing::Test
{
protected:
    void SetUp() override { fixtura::defineRoteiros(ds); }
    ClientDataSet ds;
};

TEST_F(Roteiros, IndiceEmOrdemComEmpatesNaOrdemDoArmazem)
{
    // Keys go in as 3, 1, 2, 2. B1 and B2 tie on 2, so only the order in which they were stored
    // can put B1 first.
    fixtura::roteiro(ds, kDia, 3, "C", 1);
    fixtura::roteiro(ds, kDia, 1, "A", 1);
    fixtura::roteiro(ds, kDia, 2, "B1", 1);
    fixtura::roteiro(ds, kDia, 2, "B2", 1);
    EXPECT_EQ(codigos(ds), QStringList({ "A", "B1", "B2", "C" }));
    // Editing a row keeps its place among equal keys.
    ds.locate("CODIGO", "B1");
    ds.edit();
    ds.fieldByName("TITULO").setAsString("OUTRO");
    ds.post();
    EXPECT_EQ(codigos(ds), QStringList({ "A", "B1", "B2", "C" }));
    // A posted row moves to its key's place and stays current.
    ds.locate("CODIGO", "A");
    ds.edit();
    // The largest other key is 3, so 9 sends A from first to last: B1, B2, C, A. That is why recNo
    // is 4 while CODIGO still reads A.
    ds.fieldByName("ORDEM").setAsInteger(9);
    ds.post();
    EXPECT_EQ(campo(ds, "CODIGO"), "A");
    EXPECT_EQ(ds.recNo(), 4);
}

TEST_F(Roteiros, NavegacaoSobreAVisaoFiltrada)
{
    for (int i = 1; i <= 5; ++i)
        fixtura::roteiro(ds, kDia, i, QString::number(i), 10);
    // X has ORDEM 1 and would sort near the front, so a count of 5 and the positions below hold
    // only if the filter really hides it.
    fixtura::roteiro(ds, kOutroDia, 1, "X", 10);
    ds.setFilter("Data='16/09/2024'");
    EXPECT_EQ(ds.recordCount(), 5);
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());
    // moveBy returns the signed number of rows actually moved, not the number asked for. From row
    // 1, 2 leads to row 3; from there 10 yields only 2 and stops at row 5 with eof set; one more
    // yields 0; from row 5, -10 yields -4.
    EXPECT_EQ(ds.moveBy(2), 2);
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(ds.moveBy(10), 2);
    EXPECT_EQ(ds.recNo(), 5);
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.moveBy(1), 0);
    EXPECT_EQ(ds.moveBy(-10), -4);
    EXPECT_TRUE(ds.bof());
    ds.last();
    EXPECT_EQ(campo(ds, "CODIGO"), "5");
    ds.prior();
    EXPECT_EQ(campo(ds, "CODIGO"), "4");
    ds.setRecNo(2);
    EXPECT_EQ(campo(ds, "CODIGO"), "2");
    // Locate: exact, case-sensitive, within the view; no match leaves the row.
    EXPECT_FALSE(ds.locate("CODIGO", "X"));
    // X exists in the store but belongs to the other day, so the search within the view fails and
    // row 2 stays current.
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_TRUE(ds.locate("ORDEM", 4));
    EXPECT_EQ(ds.recNo(), 4);
    // The rows were added without a title argument, so this pair depends on the fixture giving the
    // fourth row a title that differs from t4 only in case.
    EXPECT_FALSE(ds.locate("TITULO", "t4"));
    EXPECT_TRUE(ds.locate("TITULO", "t4", true));
}

TEST_F(Roteiros, EventosNaOrdemDaBibliotecaDeClasses)
{
    QStringList ev;
    // The defaults are written during append, before its scroll event, and leave modified() false.
    // An appended row that nobody touches can therefore still be dropped by a later move.
    ds.onNewRecord = [&](DataSet &d) {
        ev << "new";
        d.fieldByName("ORDEM").setAsInteger(d.recordCount() + 1);
        d.fieldByName("DATA").setAsDateTime(DataHora::deQDate(kDia));
    };
    ds.beforePost = [&](DataSet &) { ev << "beforePost"; };
    ds.afterPost = [&](DataSet &) { ev << "afterPost"; };
    ds.afterScroll = [&](DataSet &) { ev << "scroll"; };
    ds.afterDelete = [&](DataSet &) { ev << "afterDelete"; };
    ds.append();
    EXPECT_FALSE(ds.modified()) << "the new-record defaults do not count as a change";
    ds.fieldByName("CODIGO").setAsString("A");
    ds.post();
    // The scroll belongs to the append; posting the row adds only its before and after events.
    EXPECT_EQ(ev, QStringList({ "new", "scroll", "beforePost", "afterPost" }));
    ev.clear();
    EXPECT_TRUE(ds.locate("CODIGO", "A"));
    EXPECT_EQ(ev, QStringList({ "scroll" })) << "a locate on the current row still scrolls";
    ev.clear();
    ds.locate("CODIGO", "nada");
    // A search without a match leaves the current row alone, so it must not scroll either.
    EXPECT_TRUE(ev.isEmpty());
    // A move while inserting without changes drops the new row; with changes, posts it.
    ds.append();
    ds.first();
    EXPECT_EQ(ds.recordCount(), 1);
    ds.append();
    ds.fieldByName("CODIGO").setAsString("B");
    // Clearing here discards the events of the append itself, leaving only what first() causes:
    // the pending row is posted before the cursor moves.
    ev.clear();
    ds.first();
    EXPECT_EQ(ev, QStringList({ "beforePost", "afterPost", "scroll" }));
    EXPECT_EQ(ds.recordCount(), 2);
    ev.clear();
    ds.remove();
    EXPECT_EQ(ev, QStringList({ "afterDelete", "scroll" }));
    ev.clear();
    // Closing raises none of the recorded events; the single scroll comes from open() placing the
    // cursor on a row.
    ds.close();
    ds.open();
    EXPECT_EQ(ev, QStringList({ "scroll" }));
}

TEST_F(Roteiros, EditarSemMudancaNaoGravaEEditarVazioInsere)
{
    int gravacoes = 0;
    ds.afterPost = [&](DataSet &) { ++gravacoes; };
    // With no row to edit, edit() starts an insert. The cancel below discards it, so the dataset
    // holds just A and B afterwards.
    ds.edit();
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    ds.cancel();
    fixtura::roteiro(ds, kDia, 1, "A", 1);
    fixtura::roteiro(ds, kDia, 2, "B", 1);
    // The two fixture posts also ran the handler and brought the counter to 2; it restarts so that
    // only the moves below count.
    gravacoes = 0;
    ds.first();
    ds.edit();
    // A second edit() on the same row is harmless and keeps the Edit state.
    ds.edit();
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    // Leaving an unchanged row ends the edit without a post, so the counter stays at 0. The
    // prior() further down leaves a changed row and posts it once.
    ds.next();
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(gravacoes, 0);
    ds.edit();
    ds.fieldByName("TITULO").setAsString("NOVO");
    ds.prior();
    EXPECT_EQ(gravacoes, 1);
    EXPECT_EQ(campo(ds, "CODIGO"), "A");
    ds.next();
    EXPECT_EQ(campo(ds, "TITULO"), "NOVO");
    ds.edit();
    ds.fieldByName("TITULO").setAsString("DE NOVO");
    // Cancel goes back to the last posted value, NOVO, not to the title the row was created with.
    ds.cancel();
    EXPECT_EQ(campo(ds, "TITULO"), "NOVO");
    EXPECT_THROW(ds.fieldByName("TITULO").setAsString("X"), Erro) << "browse state";
}

TEST_F(Roteiros, InsertNaPosicaoAtualEAppendNoFim)
{
    // The shared dataset is indexed, so there the key decides the place of a new row. Without an
    // index the place given by insert() and append() stays visible.
    ClientDataSet semIndice;
    semIndice.addField("N", FieldType::Integer);
    semIndice.createDataSet();
    for (int i : { 1, 2, 3 }) {
        semIndice.append();
        semIndice.fieldByName("N").setAsInteger(i);
        semIndice.post();
    }
    semIndice.setRecNo(2);
    semIndice.insert();
    // A row being inserted has no number until it is posted. It then takes position 2 and pushes
    // the old row 2 down, which gives 1, 9, 2, 3.
    EXPECT_EQ(semIndice.recNo(), 0);
    semIndice.fieldByName("N").setAsInteger(9);
    semIndice.post();
    EXPECT_EQ(semIndice.recNo(), 2);
    QList<int> r;
    for (semIndice.first(); !semIndice.eof(); semIndice.next())
        r << semIndice.fieldByName("N").asInteger();
    EXPECT_EQ(r, QList<int>({ 1, 9, 2, 3 }));
}

TEST_F(Roteiros, AutoIncrementoNuncaReusadoETextoCortado)
{
    // Text is cut to the field's size on assignment, without an error: ten letters become eight in
    // CODIGO and sixty become fifty in TITULO.
    fixtura::roteiro(ds, kDia, 1, "ABCDEFGHIJ", 1, "PROGRAMA", QString(60, u'x'));
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 1);
    EXPECT_EQ(campo(ds, "CODIGO"), "ABCDEFGH");
    EXPECT_EQ(campo(ds, "TITULO").size(), 50);
    fixtura::roteiro(ds, kDia, 2, "B", 1);
    ds.last();
    // This removes the row with ID 2. The next row gets 3, since a number once handed out is not
    // given again even when it was the highest.
    ds.remove();
    fixtura::roteiro(ds, kDia, 2, "C", 1);
    ds.last();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 3);
    EXPECT_THROW(ds.fieldByName("ID").setAsInteger(7), Erro) << "ID is read-only";
    ds.cancel();
    // Characters outside the code page are replaced.
    fixtura::roteiro(ds, kDia, 3, QString::fromUtf8("Ω€é"), 1);
    ds.last();
    // Only the omega turns into a question mark; the euro sign and the accented letter are in the
    // code page and survive.
    EXPECT_EQ(campo(ds, "CODIGO"), QString::fromUtf8("?€é"));
}

TEST_F(Roteiros, MarcadoresSobrevivemAGravacoesEExclusoesDeOutrasLinhas)
{
    for (int i = 1; i <= 4; ++i)
        fixtura::roteiro(ds, kDia, i, QString::number(i), 1);
    ds.setRecNo(3);
    // Taken while code 3 is at position 3. Key 10 then moves row 1 to the end and row 2 is
    // deleted, so the same row ends up at position 1: a bookmark follows the row, not its
    // position.
    const dados::Bookmark marca = ds.bookmark();
    ds.first();
    ds.edit();
    ds.fieldByName("ORDEM").setAsInteger(10);
    ds.post();
    ds.setRecNo(1);
    ds.remove();
    EXPECT_TRUE(ds.bookmarkValid(marca));
    ds.gotoBookmark(marca);
    EXPECT_EQ(campo(ds, "CODIGO"), "3");
    // This time the marked row itself goes, which is what makes the bookmark invalid and
    // gotoBookmark throw.
    ds.remove();
    EXPECT_FALSE(ds.bookmarkValid(marca));
    EXPECT_THROW(ds.gotoBookmark(marca), Erro);
}

TEST_F(Roteiros, FecharEReabrirMantemLinhasFiltroEIndice)
{
    fixtura::roteiro(ds, kDia, 2, "B", 1);
    fixtura::roteiro(ds, kDia, 1, "A", 1);
    fixtura::roteiro(ds, kOutroDia, 1, "X", 1);
    ds.setFilter("Data='16/09/2024'");
    // Moves off the first row, so that recNo 1 after the reopening shows that open() resets the
    // cursor.
    ds.last();
    ds.close();
    // A closed dataset reports no rows, although the store keeps them for the next open().
    EXPECT_EQ(ds.recordCount(), 0);
    ds.open();
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(codigos(ds), QStringList({ "A", "B" }));
    ds.setFilter("");
    EXPECT_EQ(ds.recordCount(), 3);
}

// The view kept from a close is the one a fresh filtering gives: a filter, index or load changed
// while closed shows its own rows on open.
TEST_F(Roteiros, ReabrirDepoisDeMudarFiltroIndiceOuCarga)
{
    fixtura::roteiro(ds, kDia, 2, "B", 1);
    fixtura::roteiro(ds, kDia, 1, "A", 1);
    fixtura::roteiro(ds, kOutroDia, 1, "X", 1);
    ds.setFilter("Data='16/09/2024'");
    // Taken while B is still present; B is removed further down and has to come back with the
    // load.
    const QByteArray pacote = ds.saveToBytes();
    ds.close();
    ds.setFilter("Data='17/09/2024'");
    ds.open();
    EXPECT_EQ(codigos(ds), QStringList({ "X" }));
    ds.close();
    ds.setFiltered(false);
    ds.open();
    // A and X share ORDEM 1 and A was stored first, so it leads; B follows with 2. Without the
    // index, the next check sees plain store order: B, A, X.
    EXPECT_EQ(codigos(ds), QStringList({ "A", "X", "B" }));
    ds.close();
    ds.setIndexFieldNames("");
    ds.open();
    EXPECT_EQ(codigos(ds), QStringList({ "B", "A", "X" }));
    ds.setIndexFieldNames("ORDEM");
    ds.setFiltered(true);
    ds.setFilter("Data='16/09/2024'");
    ds.last();
    ds.remove();
    ds.close();
    // No open() follows, as loading leaves the dataset open. The filter and index set earlier
    // apply to the loaded rows.
    ds.loadFromBytes(pacote);
    EXPECT_EQ(codigos(ds), QStringList({ "A", "B" }));
}

// A filter reads the numbers of rows still in their packet from the packet's cells: the rows it
// lets through are those it lets through once the values are read.
TEST_F(Roteiros, FiltroSobreLinhasAindaNoPacote)
{
    fixtura::roteiro(ds, kDia, 1, "A", 10);
    fixtura::roteiro(ds, kDia, 2, "B", 20.5);
    fixtura::roteiro(ds, kOutroDia, 3, "C", 30);
    ds.append();
    ds.fieldByName("CODIGO").setAsString("NULO"); // no DATA, ORDEM or DURACAO
    ds.post();
    const QByteArray pacote = ds.saveToBytes();
    const char *filtros[] = { "Data='16/09/2024'", "Data='17/09/2024'", "ORDEM = 2", "ORDEM <> 2", "DURACAO > 15",
        "DURACAO <= 20.5", "Data='16/09/2024'and CODIGO = 'B'" };
    for (const char *filtro : filtros) {
        SCOPED_TRACE(filtro);
        ds.setFilter(QString::fromLatin1(filtro));
        const QStringList lidos = codigos(ds);
        ClientDataSet carregado;
        fixtura::defineRoteiros(carregado);
        // Filter text and switch are set before the load, so the filter meets rows whose values
        // nobody has read yet. Setting them afterwards would not test that path.
        carregado.setFilter(QString::fromLatin1(filtro));
        carregado.setFiltered(true);
        carregado.loadFromBytes(pacote);
        EXPECT_EQ(codigos(carregado), lidos);
        // Two empty lists would compare equal and prove nothing, so the filters for day 16 must
        // let at least one row through.
        EXPECT_FALSE(lidos.isEmpty() && QByteArray(filtro).contains("16"));
    }
}

TEST_F(Roteiros, CamposCalculadosEDePesquisa)
{
    // Declared before d, which receives its address for the lookup, so it outlives d at the end of
    // the test.
    ClientDataSet tipos;
    tipos.addField("TIPO", FieldType::WideString, 15);
    tipos.addField("FONT_COLOR", FieldType::WideString, 255);
    tipos.createDataSet();
    for (auto [t, c] : { std::pair { "CH", "clblack" }, std::pair { "BK", "clyellow" } }) {
        tipos.append();
        tipos.fieldByName("TIPO").setAsString(t);
        tipos.fieldByName("FONT_COLOR").setAsString(c);
        tipos.post();
    }
    ClientDataSet d;
    d.addField("TIPO", FieldType::WideString, 30);
    d.addField("CUE_IN", FieldType::Float);
    d.addField("CUE_OUT", FieldType::Float);
    d.addField("Duracao", FieldType::String, 20, FieldKind::Calculated);
    d.addField("COR", FieldType::String, 20, FieldKind::Lookup).setLookup(&tipos, "TIPO", "TIPO", "FONT_COLOR");
    int calculos = 0;
    // The difference is written as a number into a text field, which is why the checks read '28,5'
    // with a decimal comma. CUE_IN is still null at the first check and counts as 0, giving 30.
    d.onCalcFields = [&](DataSet &x) {
        ++calculos;
        x.fieldByName("Duracao").setAsFloat(x.fieldByName("CUE_OUT").asFloat() - x.fieldByName("CUE_IN").asFloat());
    };
    d.createDataSet();
    d.append();
    d.fieldByName("TIPO").setAsString("CH");
    d.fieldByName("CUE_OUT").setAsFloat(30);
    EXPECT_EQ(d.fieldByName("Duracao").asString(), "30") << "read while inserting";
    d.post();
    d.edit();
    d.fieldByName("CUE_IN").setAsFloat(1.5);
    EXPECT_EQ(d.fieldByName("Duracao").asString(), "28,5");
    d.post();
    EXPECT_EQ(d.fieldByName("Duracao").asString(), "28,5");
    EXPECT_EQ(d.fieldByName("COR").asString(), "clblack");
    d.edit();
    d.fieldByName("TIPO").setAsString("BK");
    // The lookup follows the pending TIPO before any post; a key without a matching row, like ZZ,
    // gives null rather than the previous colour.
    EXPECT_EQ(d.fieldByName("COR").asString(), "clyellow");
    d.fieldByName("TIPO").setAsString("ZZ");
    EXPECT_TRUE(d.fieldByName("COR").isNull());
    d.cancel();
    EXPECT_GT(calculos, 0);
    EXPECT_THROW(d.fieldByName("Duracao").setAsString("x"), Erro) << "outside the calculation";
}

TEST(ClientDataSetSemCampos, AbrirFalha)
{
    ClientDataSet semCampos;
    EXPECT_THROW(semCampos.open(), Erro);
    // The failed open() must not leave the dataset half open.
    EXPECT_FALSE(semCampos.active());
}

TEST_F(Roteiros, ControlesSuspensosAteOUltimoEnable)
{
    fixtura::roteiro(ds, kDia, 1, "A", 1);
    fixtura::roteiro(ds, kDia, 2, "B", 1);
    int avisos = 0;
    QObject::connect(&ds, &DataSet::currentChanged, [&] { ++avisos; });
    // The calls nest, so two disables need two enables. The first enable stays silent, and the
    // second sends one notice for both moves made in between.
    ds.disableControls();
    ds.disableControls();
    ds.first();
    ds.next();
    ds.enableControls();
    EXPECT_EQ(avisos, 0);
    ds.enableControls();
    EXPECT_EQ(avisos, 1);
    ds.next();
    EXPECT_EQ(avisos, 2);
}

TEST_F(Roteiros, EmptyDataSetEsvaziaMantendoOProximoId)
{
    fixtura::roteiro(ds, kDia, 1, "A", 1);
    // Only the rows go: the dataset stays open and the ID counter goes on, so the next row gets 2.
    ds.emptyDataSet();
    EXPECT_TRUE(ds.active());
    EXPECT_EQ(ds.recordCount(), 0);
    fixtura::roteiro(ds, kDia, 1, "B", 1);
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 2);
}

} // namespace
