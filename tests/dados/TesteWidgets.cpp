/*
 * Ties each data-aware widget to one ClientDataSet and checks both directions: a change in the
 * dataset shows in the widget, and typing, choosing or clicking in the widget changes the dataset.
 * Each test starts from the three rows of the fixture with the first one current, builds its own
 * widget and link over that dataset, drives one side and reads the other. The dataset's position
 * and state are what they share: input in a text box, list or memo puts it into editing, and a
 * post stores the row. Deletes also go through the dialog recorder, which supplies the answer and
 * keeps the question's text.
 */
#include "ClientDataSet.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "DialogosGravador.h"
#include "Fixturas.h"
#include "LineEditBinder.h"
#include "LookupComboBinder.h"
#include "PapeisGrade.h"
#include "PlainTextEditBinder.h"

#include "Ambiente.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using dados::ClientDataSet;
using dados::DataSet;
using dados::DataSetModel;
using dados::DataSetState;
using dados::DBNavigator;
using dados::FieldType;

namespace {

// A fixed day gives the same rows whatever day the tests run.
const QDate kDia(2024, 9, 16);

class Widgets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fixtura::defineRoteiros(ds);
        // This tag comes back through the header of the grid model; CODIGO, which gets none here,
        // reads as 0 there.
        ds.fieldByName("ORDEM").setTag(54);
        // The three codes and durations are what the tests look for: BLOCO picks the special
        // colours, and each title is the code with a T before it, as in TBLOCO.
        fixtura::roteiro(ds, kDia, 1, "BLOCO", 0);
        fixtura::roteiro(ds, kDia, 2, "00000001", 30);
        fixtura::roteiro(ds, kDia, 3, "00000002", 15);
        // The tests count on row 1 being current, for example when a grid is attached or a box is
        // first filled.
        ds.first();
    }
    // As a member of the fixture it outlives the models and binders that the test bodies build on
    // its address.
    ClientDataSet ds;
};

TEST_F(Widgets, ModeloDaGradeColunasTitulosTagEPintura)
{
    DataSetModel modelo(&ds);
    // Each column is field, title and width. An empty title falls back to the field's name, so
    // column 0 is headed ORDEM, and the given width comes back in the size hint.
    modelo.setColumns({ { "ORDEM", "", 54 }, { "CODIGO", "Cód. midia", 0 }, { "DURACAO", "", 67 } });
    // The hook reads the row through the dataset itself, so fieldByName and recNo must answer for
    // the row being painted, not for the current one. The recNo check further down proves that the
    // position is given back afterwards.
    modelo.setPaintHook([](DataSetModel::Cell &c) {
        const bool bloco = c.dataSet->fieldByName("CODIGO").asString() == "BLOCO";
        c.text = bloco ? QColor(Qt::yellow) : QColor(Qt::white);
        c.background = bloco ? QColor(Qt::black)
                             : (c.dataSet->recNo() % 2 ? QColor(0x14, 0x17, 0x1b) : QColor(0x24, 0x29, 0x30));
        // Runs after the stripe colour is chosen, so the current row overrides it, while a BLOCO
        // row stays black even when current.
        if (c.selected && !bloco)
            c.background = QColor(Qt::darkBlue);
    });
    ASSERT_EQ(modelo.rowCount(), 3);
    EXPECT_EQ(modelo.headerData(0, Qt::Horizontal).toString(), "ORDEM");
    EXPECT_EQ(modelo.headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Cód. midia"));
    EXPECT_EQ(modelo.headerData(0, Qt::Horizontal, ui::PapelTagCampo).toInt(), 54);
    EXPECT_EQ(modelo.headerData(1, Qt::Horizontal, ui::PapelTagCampo).toInt(), 0);
    EXPECT_EQ(modelo.headerData(2, Qt::Horizontal, Qt::SizeHintRole).toSize().width(), 67);
    EXPECT_EQ(modelo.data(modelo.index(1, 2)).toString(), "30");
    EXPECT_EQ(modelo.data(modelo.index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(Qt::black));
    // Model rows count from 0 and recNo from 1: model row 1 is recNo 2, even, and takes the
    // lighter stripe; model row 2 is recNo 3, odd, and takes the darker one.
    EXPECT_EQ(modelo.data(modelo.index(1, 1), Qt::BackgroundRole).value<QColor>(), QColor(0x24, 0x29, 0x30));
    EXPECT_EQ(modelo.data(modelo.index(2, 1), Qt::BackgroundRole).value<QColor>(), QColor(0x14, 0x17, 0x1b));
    ds.setRecNo(2);
    EXPECT_EQ(modelo.data(modelo.index(1, 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::darkBlue));
    EXPECT_EQ(ds.recNo(), 2) << "painting does not move the dataset";
    // While a row is edited the grid shows the edited values.
    ds.edit();
    ds.fieldByName("DURACAO").setAsFloat(29.5);
    // The text comes from the unposted edit, with a decimal comma; the stored value is still 30.
    EXPECT_EQ(modelo.data(modelo.index(1, 2)).toString(), "29,5");
    ds.cancel();
}

TEST_F(Widgets, TitulosComLarguraDadaTemAlturaDeUmaLinha)
{
    QTableView grade;
    DataSetModel modelo(&ds);
    modelo.setColumns({ { "ORDEM", "", 54 }, { "CODIGO", "", 0 } });
    modelo.attach(&grade);
    // Measured from the header's own font, since the height of a line differs between platforms. A
    // size hint that carried a width alone could leave the title row without height.
    const int linha = grade.horizontalHeader()->fontMetrics().height();
    EXPECT_GE(modelo.headerData(0, Qt::Horizontal, Qt::SizeHintRole).toSize().height(), linha);
    EXPECT_GE(grade.horizontalHeader()->sizeHint().height(), linha);
    // Asked of the view, not of the model, so it shows that attach passed the column's width on.
    EXPECT_EQ(grade.columnWidth(0), 54);
}

TEST_F(Widgets, SelecaoDaGradeEDataSetAndamJuntos)
{
    QTableView grade;
    DataSetModel modelo(&ds);
    modelo.attach(&grade);
    EXPECT_EQ(grade.currentIndex().row(), 0);
    ds.last();
    EXPECT_EQ(grade.currentIndex().row(), 2);
    // The opposite direction: choosing model row 1 in the grid must move the dataset to recNo 2.
    grade.selectionModel()->setCurrentIndex(modelo.index(1, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(ds.recNo(), 2);
    ds.disableControls();
    ds.first();
    EXPECT_EQ(grade.currentIndex().row(), 1) << "no update while controls are disabled";
    // Enabling catches up with the move made meanwhile: the dataset has stood on recNo 1 since
    // first(), so the grid jumps from row 1 to row 0.
    ds.enableControls();
    EXPECT_EQ(grade.currentIndex().row(), 0);
}

TEST_F(Widgets, CelulasEditaveisSoQuandoPedidas)
{
    DataSetModel modelo(&ds);
    modelo.setColumns({ { "ORDEM", "", 0 }, { "CODIGO", "", 0 }, { "DURACAO", "", 0 } });
    // Set before editing is allowed, to show later that a read-only field stays closed in an
    // editable grid.
    ds.fieldByName("DURACAO").setReadOnly(true);
    EXPECT_FALSE(modelo.flags(modelo.index(1, 1)) & Qt::ItemIsEditable);
    // Writing is refused by setData itself, so a caller that ignores the flags cannot change the
    // row either.
    EXPECT_FALSE(modelo.setData(modelo.index(1, 1), "X"));

    modelo.setEditable(true);
    EXPECT_TRUE(modelo.flags(modelo.index(1, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(modelo.flags(modelo.index(1, 2)) & Qt::ItemIsEditable); // read-only field
    EXPECT_EQ(modelo.data(modelo.index(1, 1), Qt::EditRole).toString(), "00000001");

    // Editing a cell of another row makes that row current and puts it into editing.
    ASSERT_TRUE(modelo.setData(modelo.index(1, 1), "00000009"));
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    // Writing the cell leaves the row in editing; the change is stored by this post.
    ds.post();
    EXPECT_EQ(ds.fieldByName("CODIGO").asString(), "00000009");
    EXPECT_EQ(modelo.data(modelo.index(1, 1)).toString(), "00000009");
}

TEST_F(Widgets, EdicaoPelaCaixaDeTexto)
{
    QLineEdit caixa;
    dados::LineEditBinder ligacao(&caixa, &ds, "TITULO", dados::CharCase::Upper);
    int mudancas = 0;
    // Hooked up after the binder has filled the box, so the first text, TBLOCO, is not counted.
    ligacao.onChange = [&] { ++mudancas; };
    EXPECT_EQ(caixa.text(), "TBLOCO");
    ds.next();
    EXPECT_EQ(caixa.text(), "T00000001");
    EXPECT_GE(mudancas, 1) << "another row fires the change hook";
    // With everything selected, the first key replaces the old text instead of adding to it.
    caixa.selectAll();
    QTest::keyClicks(&caixa, "novo titulo");
    EXPECT_EQ(caixa.text(), "NOVO TITULO");
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_EQ(ds.fieldByName("TITULO").asString(), "T00000001") << "typed text reaches the field on post or exit";
    ds.post();
    EXPECT_EQ(ds.fieldByName("TITULO").asString(), "NOVO TITULO");
    // A move after typing posts the typed text.
    caixa.selectAll();
    QTest::keyClicks(&caixa, "outro");
    // Leaves the row with text pending, then prior() returns to the same row to read what was
    // stored.
    ds.next();
    ds.prior();
    EXPECT_EQ(ds.fieldByName("TITULO").asString(), "OUTRO");
    EXPECT_EQ(caixa.text(), "OUTRO");
}

// A case rule applies to the characters typed (or pasted) only: text that the field held, or that
// the program put into the box, keeps its letters, and so does the rest of the box.
TEST_F(Widgets, CaixaDeLetrasSoNoQueEDigitado)
{
    using dados::CharCase;
    // Each case gives the starting text, the cursor, the input and the result. With the cursor at
    // 7, just after "/midia/", a typed b gives "/midia/Bclip.mp4". Typing a at 1 in "xa" makes
    // "xaa", where comparing old and new text cannot tell which a is new; only the cursor shows
    // that the result must be "xAa".
    const struct
    {
        const char *caso;
        CharCase caixa;
        const char *campo; // the field's text when the box shows the row
        int cursor; // -1: at the end
        std::function<void(QLineEdit &)> digitacao;
        const char *esperado;
    } casos[] = {
        { "letra e Backspace no fim", CharCase::Upper, "/midia/clip.mp4", -1,
            [](QLineEdit &c) {
                // The letter comes and goes, so the text must end exactly as it began;
                // upper-casing the whole box on a key would show here.
                QTest::keyClick(&c, Qt::Key_X);
                QTest::keyClick(&c, Qt::Key_Backspace);
            },
            "/midia/clip.mp4" },
        { "letra no meio", CharCase::Upper, "/midia/clip.mp4", 7, [](QLineEdit &c) { QTest::keyClicks(&c, "b"); },
            "/midia/Bclip.mp4" },
        { "letra repetida junto da igual", CharCase::Upper, "xa", 1, [](QLineEdit &c) { QTest::keyClicks(&c, "a"); },
            "xAa" },
        { "colado no fim", CharCase::Upper, "/m/a", -1, [](QLineEdit &c) { c.insert(QStringLiteral("/b.mxf")); },
            "/m/a/B.MXF" },
        { "tudo selecionado e trocado", CharCase::Upper, "velho", -1,
            [](QLineEdit &c) {
                c.selectAll();
                QTest::keyClicks(&c, "novo");
            },
            "NOVO" },
        { "minusculas", CharCase::Lower, "Ana@Exemplo", -1, [](QLineEdit &c) { QTest::keyClicks(&c, "X"); },
            "Ana@Exemplox" },
        { "sem regra", CharCase::Normal, "abc", -1, [](QLineEdit &c) { QTest::keyClicks(&c, "dE"); }, "abcdE" },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Every case rewrites the same row and posts it first, so the box opens on stored text in
        // browse state.
        ds.first();
        ds.edit();
        ds.fieldByName("TITULO").setAsString(QString::fromUtf8(c.campo));
        ds.post();
        QLineEdit caixa;
        // Box and binder live for one case and the binder goes first, so no earlier box is still
        // linked when the next case edits the field.
        dados::LineEditBinder ligacao(&caixa, &ds, "TITULO", c.caixa);
        ASSERT_EQ(caixa.text(), QString::fromUtf8(c.campo));
        caixa.setFocus();
        // Placed after the binding, because filling a line edit moves its cursor to the end.
        caixa.setCursorPosition(c.cursor < 0 ? static_cast<int>(caixa.text().size()) : c.cursor);
        c.digitacao(caixa);
        EXPECT_EQ(caixa.text(), QString::fromUtf8(c.esperado));
        ds.post();
        EXPECT_EQ(ds.fieldByName("TITULO").asString(), QString::fromUtf8(c.esperado));
        // A text the program puts into the box is not typed: it stays as it is.
        caixa.setText(QStringLiteral("/Outro/caminho"));
        EXPECT_EQ(caixa.text(), QStringLiteral("/Outro/caminho"));
    }
}

TEST_F(Widgets, MemoEListaDePesquisa)
{
    ClientDataSet tipos;
    tipos.addField("TIPO", FieldType::WideString, 15);
    tipos.createDataSet();
    for (const char *t : { "BK", "CH", "CP" }) {
        tipos.append();
        tipos.fieldByName("TIPO").setAsString(t);
        tipos.post();
    }
    QComboBox lista;
    // The same column of the list serves as key and as shown text, so the combo's text is also the
    // value stored in TIPO.
    dados::LookupComboBinder tipo(&lista, &ds, "TIPO", &tipos, "TIPO", "TIPO");
    ASSERT_EQ(lista.count(), 3);
    EXPECT_EQ(lista.currentText(), "BK");
    ds.next();
    EXPECT_EQ(lista.currentText(), "CH");
    // Qt emits activated for a user's choice and not for setCurrentIndex, so the signal is sent by
    // hand. Index 2 is CP, which reaches the field at once, before any post.
    emit lista.activated(2);
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_EQ(ds.fieldByName("TIPO").asString(), "CP");
    // Back to browse state, so that the Edit state seen after typing in the memo can come only
    // from the memo.
    ds.post();

    QPlainTextEdit memo;
    dados::PlainTextEditBinder nota(&memo, &ds, "ARQUIVO");
    memo.setFocus();
    QTest::keyClicks(&memo, "/m/a.mxf");
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    ds.post();
    EXPECT_EQ(ds.fieldByName("ARQUIVO").asString(), "/m/a.mxf");
}

TEST_F(Widgets, NavegadorBotoesDicasConfirmacaoEGancho)
{
    DBNavigator nav;
    nav.setDataSet(&ds);
    nav.setVisibleButtons({ DBNavigator::Button::Prior, DBNavigator::Button::Next, DBNavigator::Button::Delete });
    // Hints follow the order of the buttons with hidden ones counted: the first belongs to First,
    // which is not shown, and Prior gets the second.
    nav.setHints({ "Primeiro Clip", "Clip anterior", "Próximo Clip" });
    EXPECT_FALSE(nav.isButtonVisible(DBNavigator::Button::First));
    EXPECT_TRUE(nav.isButtonVisible(DBNavigator::Button::Next));
    EXPECT_EQ(nav.button(DBNavigator::Button::Prior)->toolTip(), "Clip anterior");
    QList<DBNavigator::Button> cliques;
    nav.onClick = [&](DBNavigator::Button b) {
        cliques << b;
        EXPECT_EQ(ds.recNo(), 2) << "the hook runs after the action";
    };
    nav.button(DBNavigator::Button::Next)->click();
    EXPECT_EQ(cliques, QList<DBNavigator::Button>({ DBNavigator::Button::Next }));
    // The hook expects row 2 and records clicks for the move alone, so it is taken off before the
    // deletes.
    nav.onClick = nullptr;
    // Queued before the click, because the question is asked and answered inside it. Cancelling
    // must leave all three rows.
    teste::gravador().enfileiraResposta(ui::Resposta::Cancelar);
    nav.click(DBNavigator::Button::Delete);
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(teste::gravador().textos(), QStringList({ "Excluir registro?" }));
    nav.setConfirmDelete(false);
    nav.click(DBNavigator::Button::Delete);
    EXPECT_EQ(ds.recordCount(), 2);
    // Still the one question from the cancelled delete: the second delete went through without
    // asking.
    EXPECT_EQ(teste::gravador().textos().size(), 1);
}

} // namespace
