/*
 * Checks the window that maintains the clip types: controls, the rule of the code box, colours,
 * folder choice, the reset to default types, the navigator and closing. The main fixture creates a
 * database file, connects the data module to it and shows the window; tests then act through
 * widgets or the dataset. Results are read twice, from the window and through a separate
 * connection to the file, which tells a stored value from one merely shown. Dialogs go to a
 * recorder, which hands out queued answers and keeps what was asked. The last group opens the
 * window from the main window's menu, where the global FrmTipo decides between a new window and an
 * existing one.
 */
#include "UfrmTipo.h"

#include "Ambiente.h"
#include "BancoDeTeste.h"
#include "CoresVcl.h"
#include "DBNavigator.h"
#include "DialogosGravador.h"
#include "JanelaDeTeste.h"
#include "QuadradoCor.h"
#include "TiposPadrao.h"
#include "UDataModule.h"
#include "UFrmPrincipal.h"
#include "UFrmSetup.h"
#include "funcoes.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

#include <memory>

using Registro = ui::DialogosGravador::Registro;
using Tipo = ui::DialogosGravador::Tipo;
using Botao = dados::DBNavigator::Button;

namespace {

// dir_programa ends with this separator, while teste::pastaPrograma() does not. Several
// expectations below depend on that difference.
const QString kSep = QDir::separator();

QString lido(const QString &chave)
{
    return LeGravaRegistro(QStringLiteral("ler"), chave, QStringLiteral("<ausente>"));
}

// Types the text into the box key by key, as the keyboard would.
void digita(QWidget *caixa, const QString &texto)
{
    for (const QChar c : texto) {
        // The key code is that of the upper-case character, but the text carries the character as
        // given. Any change to upper case seen later is therefore the work of the box.
        QKeyEvent tecla(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(caixa, &tecla);
    }
}

// The local storage folder there or missing: where a new type's folder comes from.
const struct
{
    const char *nome;
    bool storageExiste;
} kCasosStorage[] = { { "storage existe", true }, { "storage ausente", false } };

// The data module over a clip database in the test folder (its six default types, or the rows a
// test gives), connected as the settings window connects it, with a storage folder that exists,
// and the window created into FrmTipo and shown.
class TesteTipo : public ::testing::Test
{
protected:
    // Prepares just the paths and the storage folder. The database and the window wait for abre(),
    // because many tests change the types of the file first.
    void SetUp() override
    {
        dir_programa = teste::pastaPrograma() + kSep;
        // Native separators, since this path is compared letter by letter with what the window
        // shows and stores.
        m_storage = QDir::toNativeSeparators(teste::pastaTeste() + QStringLiteral("/storage"));
        QDir().mkpath(m_storage);
        dir_storage = m_storage;
        m_caminho = teste::pastaTeste() + QStringLiteral("/kantro.mdb");
    }

    // The window goes first because it is bound to the datasets of the data module, which goes
    // next. If the window has already deleted itself, the QPointer is null and the delete does
    // nothing.
    void TearDown() override
    {
        delete m_janela.data();
        m_dm.reset();
        m_banco.reset();
        dir_programa.clear();
        dir_storage.clear();
    }

    // sqlExtra changes the types of the file before the data module connects.
    void abre(const QString &sqlExtra = QString())
    {
        // The order matters: the file with its rows exists before anything connects, DM points to
        // the module before it is connected, and the window is created last, on datasets that are
        // already open.
        BancoDeTeste::cria(m_caminho, sqlExtra);
        m_banco = std::make_unique<BancoDeTeste>(m_caminho);
        m_dm = std::make_unique<TDM>();
        DM = m_dm.get();
        ConectaBanco(*DM, m_caminho);
        criaJanela();
    }

    // Separate from abre() so that the window can also be created over a data module that is not
    // connected. The window has no parent here, so TearDown has to delete it.
    void criaJanela()
    {
        m_janela = new TFrmTipo;
        FrmTipo = m_janela;
        m_janela->show();
    }

    // Points the local storage folder at an existing or a missing folder; the folder a new type gets.
    QString usaStorage(bool existe)
    {
        // The second name is one this fixture does not create. The rule then falls back to the
        // program folder, with its trailing separator.
        dir_storage = existe ? m_storage : m_storage + QStringLiteral("-ausente");
        return existe ? m_storage : dir_programa;
    }

    // Needs a window: abre() or criaJanela() must have run, and the window must not have deleted
    // itself yet.
    TFrmTipo &j() { return *m_janela; }
    dados::DataSet &tipos() { return DM->sql_tipos; }
    // Reads the current row of the dataset, including changes not yet posted; noBanco() below
    // reads what is in the file.
    QString campo(const char *nome) { return tipos().fieldByName(QLatin1String(nome)).asString(); }
    // Makes the row of that type current, which also refreshes the controls that follow it. The
    // result is false when there is no such type, so tests assert it.
    bool vaiPara(const QString &tipo) { return tipos().locate(QStringLiteral("TIPO"), tipo); }

    // One type of the file: "DIRETORIO|FONT_COLOR|FONT_BACK_COLOR", empty when it is not there.
    QString noBanco(const QString &tipo)
    {
        // In SQLite, joining text with NULL gives NULL, so ifnull keeps the rest of the row. A
        // type without folder and colours reads as "||", which differs from the empty text for a
        // type that is not there.
        return m_banco->texto(QStringLiteral("select ifnull(DIRETORIO, '') || '|' || ifnull(FONT_COLOR, '') || '|' || "
                                             "ifnull(FONT_BACK_COLOR, '') from tipos where TIPO = '%1'")
                                  .arg(tipo));
    }
    QString todosNoBanco()
    {
        // The inner query fixes the order by ID, so comparing two results also compares the order
        // of the rows.
        return m_banco->texto(QStringLiteral("select group_concat(TIPO || '|' || ifnull(DIRETORIO, '') || '|' || "
                                             "FONT_COLOR || '|' || FONT_BACK_COLOR, ';') from "
                                             "(select * from tipos order by ID)"));
    }
    int contaNoBanco() { return m_banco->texto(QStringLiteral("select count(*) from tipos")).toInt(); }

    dados::DataSetModel *modelo() { return qobject_cast<dados::DataSetModel *>(j().DBGrid1->model()); }

    static QList<Registro> registros() { return teste::gravador().registros(); }

    QString m_storage;
    QString m_caminho;
    // A connection of the test's own to the same file. It sees a change once the data module has
    // stored it, and can itself write or hold a lock like another program.
    std::unique_ptr<BancoDeTeste> m_banco;
    std::unique_ptr<TDM> m_dm;
    // Becomes null by itself when the window is deleted, which lets tests check the deletion.
    QPointer<TFrmTipo> m_janela;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Controls

TEST_F(TesteTipo, JanelaControlesETextos)
{
    abre();
    EXPECT_EQ(j().windowTitle(), QStringLiteral("Cadastro de tipos - modalidades"));
    EXPECT_TRUE(j().isModal());
    EXPECT_EQ(j().size(), QSize(419, 445));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    EXPECT_EQ(j().minimumSize(), j().maximumSize());
    EXPECT_EQ(j().palette().color(QPalette::Window), QColor(128, 128, 128));
    EXPECT_EQ(j().Panel1->palette().color(QPalette::Window), QColor(183, 176, 164));

    const struct
    {
        QWidget *controle;
        QString texto;
    } textos[] = {
        { j().SpeedButton7, QStringLiteral("Cria Tipos padrão") },
        { j().LbL_Padrao, QStringLiteral("Tipo") },
        { j().Chk_Tipo, QStringLiteral("Tipo padrão") },
        { j().SpeedButton6, QStringLiteral("Seleciona local") },
        { j().Label21, QStringLiteral("Diretório") },
        { j().SpeedButton1, QStringLiteral("Cor padrão") },
        { j().ButtonBackground, QStringLiteral("Fundo Grid") },
        { j().ButtonColor, QStringLiteral("Cor Fonte") },
    };
    for (const auto &t : textos) {
        // Stays empty for a control that is neither a button nor a label, and then fails the
        // comparison.
        QString texto;
        if (auto *b = qobject_cast<QAbstractButton *>(t.controle))
            texto = b->text();
        else if (auto *r = qobject_cast<QLabel *>(t.controle))
            texto = r->text();
        EXPECT_EQ(texto, t.texto) << t.controle->objectName().toStdString();
    }

    // The navigator: prior, next, insert, delete, post and cancel only, on the types.
    EXPECT_EQ(j().DBNavigator1->dataSet(), DM->DMTipos);
    EXPECT_FALSE(j().DBNavigator1->confirmDelete());
    const Botao visiveis[] = { Botao::Prior, Botao::Next, Botao::Insert, Botao::Delete, Botao::Post, Botao::Cancel };
    // Goes through the complete set of buttons, so one that is visible without being in the list
    // fails too.
    for (int i = 0; i < dados::DBNavigator::buttonCount; ++i) {
        const auto b = static_cast<Botao>(i);
        EXPECT_EQ(j().DBNavigator1->isButtonVisible(b),
            std::find(std::begin(visiveis), std::end(visiveis), b) != std::end(visiveis))
            << i;
    }

    // The grid: code and folder at their widths, read-only, no row indicator, skipped by Tab.
    ASSERT_NE(modelo(), nullptr);
    // Fatal, because the next lines ask for the fields of both columns.
    ASSERT_EQ(modelo()->columnCount(), 2);
    EXPECT_EQ(modelo()->fieldAt(0)->fieldName(), QStringLiteral("TIPO"));
    EXPECT_EQ(modelo()->fieldAt(1)->fieldName(), QStringLiteral("DIRETORIO"));
    EXPECT_EQ(j().DBGrid1->columnWidth(0), 83);
    EXPECT_EQ(j().DBGrid1->columnWidth(1), 261);
    EXPECT_EQ(j().DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(j().DBGrid1->verticalHeader()->isVisible());
    EXPECT_TRUE(j().DBGrid1->showGrid());
    EXPECT_EQ(j().DBGrid1->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    // Looks at the Tab bit alone; taking the focus by a click is left open.
    EXPECT_EQ(j().DBGrid1->focusPolicy() & Qt::TabFocus, 0);
    EXPECT_EQ(j().DBGrid1->palette().color(QPalette::Base), QColor(0xA0, 0xA0, 0xA4));
    EXPECT_EQ(modelo()->rowCount(), 6);

    // Both boxes turn typed letters to upper case; the window stands on the types' current row.
    EXPECT_EQ(j().DBEdit1->text(), campo("TIPO"));
    // The complete text is compared, so the current row must start without a folder. The code box
    // already holds a code, which is why just its last letter is checked further down.
    digita(j().DBEdit2, QStringLiteral("/dados/vh"));
    EXPECT_EQ(j().DBEdit2->text(), QStringLiteral("/DADOS/VH"));
    digita(j().DBEdit1, QStringLiteral("x"));
    EXPECT_TRUE(j().DBEdit1->text().endsWith(QLatin1Char('X')));
}

// The first "button", in any letter case, becomes "Shape" and the rest of the name stays:
// MeuBUTTONButton gives MeuShapeButton. A name without that word comes back unchanged. The
// window's pairs, such as ButtonColor and ShapeColor, depend on this naming.
TEST_F(TesteTipo, QuadradoDoBotaoPeloNome)
{
    const struct
    {
        const char *botao;
        const char *quadrado;
    } casos[] = {
        { "ButtonBackground", "ShapeBackground" },
        { "ButtonColor", "ShapeColor" },
        { "buttonColor", "ShapeColor" },
        { "MeuBUTTONButton", "MeuShapeButton" },
        { "Outro", "Outro" },
    };
    for (const auto &c : casos)
        EXPECT_EQ(nomeDoQuadrado(QLatin1String(c.botao)), QLatin1String(c.quadrado)) << c.botao;
}

// ---------------------------------------------------------------------------------------------
// The code box's rule: folder of a new row, default type box, colour squares

TEST_F(TesteTipo, NovoTipoRecebePastaDoStorageOuDoPrograma)
{
    for (const auto &c : kCasosStorage) {
        SCOPED_TRACE(c.nome);
        // The window is opened in the first round and reused in the second, so the rule must look
        // at the storage folder when it runs and not once at creation.
        if (!m_dm)
            abre();
        const QString esperado = usaStorage(c.storageExiste);
        // A precondition of the next step: the insert has to change the text of the box from a
        // code to nothing for the rule to run.
        ASSERT_FALSE(j().DBEdit1->text().isEmpty());

        // Inserting while a row with a code is shown empties the code box: the folder is there at once.
        j().DBNavigator1->click(Botao::Insert);
        ASSERT_EQ(tipos().state(), dados::DataSetState::Insert);
        EXPECT_TRUE(j().DBEdit1->text().isEmpty());
        EXPECT_EQ(campo("DIRETORIO"), esperado);
        EXPECT_EQ(j().DBEdit2->text(), esperado);

        // A folder typed before the code gives way at every keystroke of the code.
        tipos().fieldByName(QStringLiteral("DIRETORIO")).setAsString(QStringLiteral("/outro"));
        EXPECT_EQ(j().DBEdit2->text(), QStringLiteral("/outro"));
        digita(j().DBEdit1, QStringLiteral("n"));
        EXPECT_EQ(j().DBEdit2->text(), esperado);
        tipos().fieldByName(QStringLiteral("DIRETORIO")).setAsString(QStringLiteral("/outro"));
        digita(j().DBEdit1, QStringLiteral("v"));
        EXPECT_EQ(j().DBEdit2->text(), esperado);

        j().DBNavigator1->click(Botao::Post);
        // The typed n and v were stored as NV. When the storage folder is missing, the stored
        // folder is the program folder with its separator still at the end.
        EXPECT_EQ(noBanco(QStringLiteral("NV")), esperado + QStringLiteral("||"));
        // A new row without colours shows grey squares.
        EXPECT_EQ(j().ShapeColor->cor(), 0x808080);
        EXPECT_EQ(j().ShapeBackground->cor(), 0x808080);
        // Deleted through the test's own connection, so the dataset must be refreshed before the
        // next round inserts the same code.
        m_banco->executa(QStringLiteral("delete from tipos where TIPO = 'NV'"));
        tipos().refresh();
    }
}

// The code is changed from CH to CHX on a stored row. The state is Edit and not Insert, so the
// folder rule must stay out and the row keeps /guardada under its new code.
TEST_F(TesteTipo, EditarTipoExistenteNaoMudaPasta)
{
    abre(QStringLiteral("update tipos set DIRETORIO = '/guardada' where TIPO = 'CH'"));
    ASSERT_TRUE(vaiPara(QStringLiteral("CH")));
    digita(j().DBEdit1, QStringLiteral("X"));
    ASSERT_EQ(tipos().state(), dados::DataSetState::Edit);
    j().DBNavigator1->click(Botao::Post);
    EXPECT_EQ(noBanco(QStringLiteral("CHX")), QStringLiteral("/guardada|clblack|clyellow"));
}

TEST_F(TesteTipo, TipoPadraoMarcadoDesmarcadoEGravado)
{
    // Written before the window is opened, so the setting is already there when a row is first
    // shown.
    LeGravaRegistro(QStringLiteral("escrever"), QStringLiteral("tipo_padrao"), QStringLiteral("VH"));
    abre();
    ASSERT_TRUE(vaiPara(QStringLiteral("VH")));
    EXPECT_TRUE(j().Chk_Tipo->isChecked());
    ASSERT_TRUE(vaiPara(QStringLiteral("CH")));
    EXPECT_FALSE(j().Chk_Tipo->isChecked());
    // Exact comparison: a setting in another letter case names no row.
    LeGravaRegistro(QStringLiteral("escrever"), QStringLiteral("tipo_padrao"), QStringLiteral("vh"));
    ASSERT_TRUE(vaiPara(QStringLiteral("VH")));
    EXPECT_FALSE(j().Chk_Tipo->isChecked());
    LeGravaRegistro(QStringLiteral("escrever"), QStringLiteral("tipo_padrao"), QStringLiteral("VH"));
    // VH is already the current row; locating it again is enough for the box to be compared with
    // the setting once more.
    ASSERT_TRUE(vaiPara(QStringLiteral("VH")));
    EXPECT_TRUE(j().Chk_Tipo->isChecked());

    // Unticking writes nothing; showing the row again ticks the box again.
    j().Chk_Tipo->click();
    EXPECT_FALSE(j().Chk_Tipo->isChecked());
    EXPECT_EQ(lido(QStringLiteral("tipo_padrao")), QStringLiteral("VH"));
    ASSERT_TRUE(vaiPara(QStringLiteral("PT")));
    ASSERT_TRUE(vaiPara(QStringLiteral("VH")));
    EXPECT_TRUE(j().Chk_Tipo->isChecked());

    // Ticking makes the shown type the default; the box follows the rows.
    ASSERT_TRUE(vaiPara(QStringLiteral("PT")));
    // The box was clear because VH was the default, so this click ticks it and writes PT. From
    // then on VH is shown without the tick.
    j().Chk_Tipo->click();
    EXPECT_EQ(lido(QStringLiteral("tipo_padrao")), QStringLiteral("PT"));
    ASSERT_TRUE(vaiPara(QStringLiteral("VH")));
    EXPECT_FALSE(j().Chk_Tipo->isChecked());
    EXPECT_TRUE(teste::gravador().textos().isEmpty());
}

// A colour text may be an identifier in any letter case, a $ hexadecimal number or a decimal one.
// The values run blue, green, red from the high byte down: 255 is 0x0000FF, pure red, and the blue
// of VH is 0xFF0000. An empty text shows the grey 0x808080.
TEST_F(TesteTipo, QuadradosMostramCoresDoTipo)
{
    abre(QStringLiteral("update tipos set FONT_COLOR = '$00030201', FONT_BACK_COLOR = '255' where TIPO = 'PT';"
                        "update tipos set FONT_COLOR = '', FONT_BACK_COLOR = 'CLFUCHSIA' where TIPO = 'ST'"));
    const struct
    {
        const char *tipo;
        CoresVcl::TColor fonte;
        CoresVcl::TColor fundo;
    } casos[] = {
        { "CC", 0x000000, 0xFF00FF },
        { "VH", 0xFFFFFF, 0xFF0000 },
        { "PT", 0x030201, 0x0000FF },
        { "ST", 0x808080, 0xFF00FF },
    };
    for (const auto &c : casos) {
        ASSERT_TRUE(vaiPara(QLatin1String(c.tipo)));
        EXPECT_EQ(j().ShapeColor->cor(), c.fonte) << c.tipo;
        EXPECT_EQ(j().ShapeBackground->cor(), c.fundo) << c.tipo;
    }
}

TEST_F(TesteTipo, CorIlegivelVaiParaCaixaDeErroEGradeNaoFalha)
{
    abre(QStringLiteral("update tipos set FONT_COLOR = 'roxo' where TIPO = 'PT'"));
    // Cleared so that the count of one box belongs to the move to PT alone.
    teste::gravador().limpa();
    ASSERT_TRUE(vaiPara(QStringLiteral("PT")));
    ASSERT_EQ(registros().size(), 1);
    EXPECT_EQ(registros().at(0).tipo, Tipo::ErroPadrao);
    EXPECT_EQ(registros().at(0).texto, QStringLiteral("'roxo' não é um valor inteiro válido"));
    // The row's code cell keeps the grid's text colour; its readable background still shows.
    const int linha = tipos().currentRow();
    ASSERT_TRUE(vaiPara(QStringLiteral("CC")));
    const auto celula = modelo()->cellStyle(linha, 0);
    // An invalid colour means that the cell sets none and the grid's own is used. Painting must
    // not raise another error box.
    EXPECT_FALSE(celula.text.isValid());
    EXPECT_EQ(celula.background, QColor(0, 255, 0));
}

// ---------------------------------------------------------------------------------------------
// Grid painting

TEST_F(TesteTipo, GradePintaCodigoComCoresDoTipo)
{
    // Covers a type with no colour and one with just a text colour: the two are applied
    // independently, so PT gets red text and no background of its own.
    abre(QStringLiteral("update tipos set FONT_COLOR = '', FONT_BACK_COLOR = '' where TIPO = 'ST';"
                        "update tipos set FONT_COLOR = 'clred', FONT_BACK_COLOR = '' where TIPO = 'PT'"));
    ASSERT_TRUE(vaiPara(QStringLiteral("CH")));
    const QColor realce = j().DBGrid1->palette().color(QPalette::Highlight);
    const QColor textoRealce = j().DBGrid1->palette().color(QPalette::HighlightedText);
    const struct
    {
        const char *tipo;
        QColor texto;
        QColor fundo;
    } casos[] = {
        { "CC", QColor(0, 0, 0), QColor(255, 0, 255) },
        { "VH", QColor(255, 255, 255), QColor(0, 0, 255) },
        { "ST", QColor(), QColor() },
        { "PT", QColor(255, 0, 0), QColor() },
        // The current row: the type's colours also in its code cell; the grid's highlight elsewhere.
        { "CH", QColor(0, 0, 0), QColor(255, 255, 0) },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tipo);
        // The row is searched by value without moving the dataset, since a move would change which
        // row is current and with it the expected highlight.
        int linha = -1;
        for (int i = 0; i < modelo()->rowCount(); ++i)
            if (tipos().valueAt(i, tipos().fieldByName(QStringLiteral("TIPO"))).toString() == QLatin1String(c.tipo))
                linha = i;
        ASSERT_GE(linha, 0);
        const auto codigo = modelo()->cellStyle(linha, 0);
        EXPECT_EQ(codigo.text, c.texto);
        EXPECT_EQ(codigo.background, c.fundo);
        const auto pasta = modelo()->cellStyle(linha, 1);
        // The folder column does not take the colours of the type: it shows the highlight in the
        // current row and nothing elsewhere.
        const bool atual = linha == tipos().currentRow();
        EXPECT_EQ(pasta.text, atual ? textoRealce : QColor());
        EXPECT_EQ(pasta.background, atual ? realce : QColor());
    }
    // The selected row without colours of its own keeps the grid's highlight in its code cell.
    ASSERT_TRUE(vaiPara(QStringLiteral("ST")));
    const auto st = modelo()->cellStyle(tipos().currentRow(), 0);
    EXPECT_EQ(st.text, textoRealce);
    EXPECT_EQ(st.background, realce);
}

// ---------------------------------------------------------------------------------------------
// Colours

TEST_F(TesteTipo, CorPadraoEsvaziaCores)
{
    abre();
    ASSERT_TRUE(vaiPara(QStringLiteral("VH")));
    // Remembered before leaving the row, to look at its cell later without the highlight of the
    // current row.
    const int linha = tipos().currentRow();
    // The button stores by itself: without a post from the test, the dataset is back in Browse and
    // the file has lost both colours.
    j().SpeedButton1->click();
    EXPECT_EQ(tipos().state(), dados::DataSetState::Browse);
    EXPECT_EQ(noBanco(QStringLiteral("VH")), QStringLiteral("||"));
    EXPECT_EQ(j().ShapeColor->cor(), 0x808080);
    EXPECT_EQ(j().ShapeBackground->cor(), 0x808080);
    ASSERT_TRUE(vaiPara(QStringLiteral("CC")));
    const auto celula = modelo()->cellStyle(linha, 0);
    EXPECT_FALSE(celula.text.isValid());
    EXPECT_FALSE(celula.background.isValid());
    EXPECT_TRUE(teste::gravador().textos().isEmpty());
}

// Choosing one colour stores both, the other being taken from its square. On a type without
// colours that square is grey, so clGray is written beside the choice. QColor(1, 2, 3) has no
// identifier and becomes $00030201, with blue 03, green 02 and red 01.
TEST_F(TesteTipo, BotoesDeCorGravamAsDuasCores)
{
    const struct
    {
        const char *nome;
        bool fundo; // which button
        // An empty value stands for a cancelled dialog.
        std::optional<QColor> escolhida;
        const char *esperado; // FONT_COLOR|FONT_BACK_COLOR in the file
    } casos[] = {
        { "so fundo grava cinza como fonte", true, QColor(255, 0, 0), "clGray|clRed" },
        { "fonte fora dos identificadores", false, QColor(1, 2, 3), "$00030201|clGray" },
        { "cor padrao pelo identificador", false, QColor(0, 128, 0), "clGreen|clGray" },
        { "cancelar nao muda nada", true, std::nullopt, "|" },
    };
    abre(QStringLiteral("update tipos set FONT_COLOR = '', FONT_BACK_COLOR = '' where TIPO = 'ST'"));
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts again from a type without colours; otherwise the grey stored by the
        // case before would be read back as a real colour.
        m_banco->executa(QStringLiteral("update tipos set FONT_COLOR = '', FONT_BACK_COLOR = '' where TIPO = 'ST'"));
        tipos().refresh();
        ASSERT_TRUE(vaiPara(QStringLiteral("ST")));
        teste::gravador().limpa();
        teste::gravador().enfileiraCor(c.escolhida);
        (c.fundo ? j().ButtonBackground : j().ButtonColor)->click();
        ASSERT_EQ(registros().size(), 1);
        EXPECT_EQ(registros().at(0).tipo, Tipo::EscolheCor);
        EXPECT_EQ(tipos().state(), dados::DataSetState::Browse);
        // The leading bar stands for the folder, which is empty for this type.
        EXPECT_EQ(noBanco(QStringLiteral("ST")), QStringLiteral("|") + QLatin1String(c.esperado));
        if (c.escolhida) {
            EXPECT_EQ(CoresVcl::paraQColor((c.fundo ? j().ShapeBackground : j().ShapeColor)->cor()), *c.escolhida);
        }
    }
}

TEST_F(TesteTipo, DialogoDeCorAbreComACorDoQuadrado)
{
    abre();
    ASSERT_TRUE(vaiPara(QStringLiteral("VH")));
    // One answer is queued for one click. Both dialogs are cancelled, so the test is about the
    // colour they start with.
    teste::gravador().enfileiraCor(std::nullopt);
    j().ButtonBackground->click();
    teste::gravador().enfileiraCor(std::nullopt);
    j().ButtonColor->click();
    ASSERT_EQ(registros().size(), 2);
    EXPECT_EQ(registros().at(0).tipo, Tipo::EscolheCor);
    EXPECT_EQ(registros().at(0).corInicial, QColor(0, 0, 255));
    EXPECT_EQ(registros().at(1).corInicial, QColor(255, 255, 255));
    // The identifiers are still in their first lower-case form. A write by the window would have
    // stored clWhite or clBlue in mixed case, so this also shows that nothing was rewritten.
    EXPECT_EQ(noBanco(QStringLiteral("VH")), QStringLiteral("|clwhite|clblue"));
    EXPECT_EQ(tipos().state(), dados::DataSetState::Browse);
}

// ---------------------------------------------------------------------------------------------
// Folder

TEST_F(TesteTipo, SelecionaLocal)
{
    abre(QStringLiteral("update tipos set DIRETORIO = '/guardada' where TIPO = 'CH'"));
    const QString escolhida = QDir::toNativeSeparators(teste::pastaTeste() + QStringLiteral("/clipes"));
    // The folder must exist, or the choice would lead to the question about creating it, which a
    // later test covers.
    QDir().mkpath(escolhida);
    const QString programa = teste::pastaPrograma();

    // OK on a browsed row: edit mode, the box shows the folder, stored with the next post.
    ASSERT_TRUE(vaiPara(QStringLiteral("CH")));
    // Queued with a separator at the end; the box is expected to show the folder without it.
    teste::gravador().enfileiraCaminho(escolhida + kSep);
    j().SpeedButton6->click();
    ASSERT_FALSE(registros().isEmpty());
    const Registro &r = registros().at(0);
    EXPECT_EQ(r.tipo, Tipo::DiretorioClassico);
    EXPECT_EQ(r.pastaInicial, dir_programa);
    EXPECT_TRUE(r.comAjuda);
    EXPECT_EQ(r.contextoAjuda, 1000);
    EXPECT_EQ(tipos().state(), dados::DataSetState::Edit);
    EXPECT_EQ(j().DBEdit2->text(), escolhida);
    // The choice has put the row into edit mode, but the file keeps the former folder until the
    // post.
    EXPECT_EQ(noBanco(QStringLiteral("CH")), QStringLiteral("/guardada|clblack|clyellow"));
    j().DBNavigator1->click(Botao::Post);
    EXPECT_EQ(noBanco(QStringLiteral("CH")), escolhida + QStringLiteral("|clblack|clyellow"));

    // Cancel on a browsed row: the box shows the program folder, the row keeps its folder.
    teste::gravador().limpa();
    // No path is queued, which the recorder answers as a cancelled choice. The box then shows the
    // program folder while the dataset stays in Browse, so that text belongs to no edit.
    j().SpeedButton6->click();
    EXPECT_EQ(tipos().state(), dados::DataSetState::Browse);
    EXPECT_EQ(j().DBEdit2->text(), programa);
    // Leaving the row and returning fills the box from the row again, which proves that the stored
    // folder was untouched.
    ASSERT_TRUE(vaiPara(QStringLiteral("CP")));
    ASSERT_TRUE(vaiPara(QStringLiteral("CH")));
    EXPECT_EQ(j().DBEdit2->text(), escolhida);
    EXPECT_EQ(noBanco(QStringLiteral("CH")), escolhida + QStringLiteral("|clblack|clyellow"));

    // A folder chosen before the code of a new type is typed gives way to the code box's rule.
    j().DBNavigator1->click(Botao::Insert);
    teste::gravador().enfileiraCaminho(escolhida);
    j().SpeedButton6->click();
    EXPECT_EQ(j().DBEdit2->text(), escolhida);
    // Typing the code runs the folder rule, which replaces the chosen folder by the storage
    // folder.
    digita(j().DBEdit1, QStringLiteral("ab"));
    EXPECT_EQ(j().DBEdit2->text(), m_storage);

    // Cancel on a row being inserted stores the program folder without its trailing separator.
    j().SpeedButton6->click();
    EXPECT_EQ(j().DBEdit2->text(), programa);
    j().DBNavigator1->click(Botao::Post);
    EXPECT_EQ(noBanco(QStringLiteral("AB")), programa + QStringLiteral("||"));
    EXPECT_EQ(teste::gravador().textos(), QStringList());
}

// The folder box turns typed letters to upper case only: the folder that was there, or that the
// chooser put there, keeps its letters.
TEST_F(TesteTipo, PastaSoViraMaiusculaNoQueEDigitado)
{
    abre(QStringLiteral("update tipos set DIRETORIO = '/midia/chamadas' where TIPO = 'CH'"));
    ASSERT_TRUE(vaiPara(QStringLiteral("CH")));
    // Puts the cursor at the end without selecting, so that the key is added to the folder and
    // does not replace it.
    j().DBEdit2->end(false);
    // The letter and its removal leave the text as it was, but make it an edit, so the post has
    // something to write. A box that converted its complete content would store the folder in
    // capitals here.
    QTest::keyClick(j().DBEdit2, Qt::Key_X);
    QTest::keyClick(j().DBEdit2, Qt::Key_Backspace);
    j().DBNavigator1->click(Botao::Post);
    EXPECT_EQ(noBanco(QStringLiteral("CH")), QStringLiteral("/midia/chamadas|clblack|clyellow"));

    const QString escolhida = QDir::toNativeSeparators(teste::pastaTeste() + QStringLiteral("/Clipes"));
    QDir().mkpath(escolhida);
    teste::gravador().enfileiraCaminho(escolhida);
    j().SpeedButton6->click();
    j().DBEdit2->end(false);
    // Just the six typed characters turn to capitals; the mixed letters of the chosen folder
    // before them stay.
    QTest::keyClicks(j().DBEdit2, QStringLiteral("/novos"));
    j().DBNavigator1->click(Botao::Post);
    EXPECT_EQ(noBanco(QStringLiteral("CH")), escolhida + QStringLiteral("/NOVOS|clblack|clyellow"));
}

// "+" and then a move, or the post, with nothing typed: the new row, whose folder only the window
// set, is dropped and the move goes on.
TEST_F(TesteTipo, NovaLinhaSemNadaDigitadoNaoEGravada)
{
    abre();
    // A snapshot of the complete table, to show that no way of leaving the new row wrote anything.
    const QString antes = todosNoBanco();
    const struct
    {
        const char *caso;
        std::function<void()> saida;
        int linha; // the row current afterwards, from 1; 0 where the grid decides
    } casos[] = {
        { "anterior", [this] { j().DBNavigator1->button(Botao::Prior)->click(); }, 1 },
        { "proximo", [this] { j().DBNavigator1->button(Botao::Next)->click(); }, 3 },
        { "clique na grade",
            [this] {
                j().DBGrid1->selectionModel()->setCurrentIndex(
                    modelo()->index(4, 0), QItemSelectionModel::ClearAndSelect);
            },
            0 },
        { "gravar", [this] { j().DBNavigator1->button(Botao::Post)->click(); }, 2 },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Positions count from 1. From row 2, prior must end on 1 and next on 3, as if the dropped
        // row had not been there, and a post returns to 2.
        tipos().setRecNo(2);
        j().DBNavigator1->button(Botao::Insert)->click();
        ASSERT_EQ(tipos().state(), dados::DataSetState::Insert);
        // The new row is not blank, since the window has filled in the folder. Dropping it must
        // therefore depend on what the user typed and not on empty fields.
        ASSERT_FALSE(campo("DIRETORIO").isEmpty()) << "the window's new-row rule sets the folder";
        c.saida();
        EXPECT_EQ(tipos().state(), dados::DataSetState::Browse);
        EXPECT_EQ(tipos().recordCount(), 6);
        if (c.linha > 0) {
            EXPECT_EQ(tipos().recNo(), c.linha);
        }
        EXPECT_EQ(todosNoBanco(), antes);
        EXPECT_EQ(teste::gravador().textos(), QStringList());
    }
}

// A save while another program holds the database fails with the error box, which says so, and
// keeps what was typed; the next save stores it.
TEST_F(TesteTipo, GravacaoComOBancoOcupadoGuardaOQueFoiDigitado)
{
    abre();
    // The wait for a lock is a setting of one SQLite connection, so it is shortened on the data
    // module's own. The save then gives up after about 100 ms and the test stays quick.
    QSqlQuery espera(DM->FDConnection1.database());
    ASSERT_TRUE(espera.exec(QStringLiteral("PRAGMA busy_timeout = 100")));
    ASSERT_TRUE(vaiPara(QStringLiteral("CH")));
    digita(j().DBEdit1, QStringLiteral("x"));
    // BEGIN IMMEDIATE takes the write lock at once and holds it until the COMMIT below, so the
    // post of the window finds the file busy.
    m_banco->executa(QStringLiteral("BEGIN IMMEDIATE; UPDATE log SET EXIBIDO = 'N';"));
    j().DBNavigator1->button(Botao::Post)->click();
    ASSERT_EQ(registros().size(), 1);
    EXPECT_EQ(registros().at(0).tipo, Tipo::ErroPadrao);
    // Said in words the operator reads: nothing was written, the change is still there.
    EXPECT_TRUE(registros().at(0).texto.startsWith(
        QStringLiteral("O banco de dados está ocupado por outro programa (database is locked). Nada foi gravado")))
        << registros().at(0).texto.toStdString();
    // The failed post leaves the dataset in edit mode with the typed code still in the box, which
    // is what makes a second attempt possible.
    EXPECT_EQ(tipos().state(), dados::DataSetState::Edit);
    EXPECT_EQ(j().DBEdit1->text(), QStringLiteral("CHX"));
    m_banco->executa(QStringLiteral("COMMIT;"));
    j().DBNavigator1->button(Botao::Post)->click();
    // Still the one box from the first attempt: the second save went through without a message.
    EXPECT_EQ(registros().size(), 1);
    EXPECT_EQ(noBanco(QStringLiteral("CHX")), QStringLiteral("%1|clblack|clyellow").arg(campo("DIRETORIO")));
}

TEST_F(TesteTipo, PastaDigitadaInexistenteCriadaAposConfirmacao)
{
    abre();
    ASSERT_TRUE(vaiPara(QStringLiteral("CH")));
    // Three levels that do not exist, so the complete path has to be created and not just its last
    // folder.
    const QString nova = QDir::toNativeSeparators(teste::pastaTeste() + QStringLiteral("/a/b/c"));
    teste::gravador().enfileiraCaminho(nova);
    // The answer to the question about creating the folder. It is queued before the click, because
    // the click runs the complete dialogue before it returns.
    teste::gravador().enfileiraResposta(ui::Resposta::Sim);
    j().SpeedButton6->click();
    EXPECT_TRUE(QFileInfo(nova).isDir());
    EXPECT_EQ(j().DBEdit2->text(), nova);
    EXPECT_EQ(tipos().state(), dados::DataSetState::Edit);
}

// ---------------------------------------------------------------------------------------------
// Reset to the default types, navigator

TEST_F(TesteTipo, CriaTiposPadrao)
{
    for (const auto &c : kCasosStorage) {
        SCOPED_TRACE(c.nome);
        // Opened once, with two types that are not among the default ones; the reset has to remove
        // them. The second round starts from the result of the first, so the reset must also work
        // over the default types themselves.
        if (!m_dm)
            abre(QStringLiteral("insert into tipos (TIPO, DIRETORIO, FONT_COLOR, FONT_BACK_COLOR) values "
                                "('XX', '/x', 'clred', ''), ('AA', '/a', '', '')"));
        const QString pasta = usaStorage(c.storageExiste);
        ASSERT_TRUE(vaiPara(QStringLiteral("VH")));
        j().SpeedButton7->click();
        EXPECT_TRUE(teste::gravador().textos().isEmpty());
        QStringList esperado;
        for (const TipoPadrao &t : TiposPadrao)
            esperado << QStringList { QLatin1String(t.tipo), pasta, QLatin1String(t.corFonte),
                QLatin1String(t.corFundo) }
                            .join(QLatin1Char('|'));
        EXPECT_EQ(todosNoBanco(), esperado.join(QLatin1Char(';')));
        EXPECT_EQ(contaNoBanco(), 6);
        EXPECT_EQ(tipos().state(), dados::DataSetState::Browse);
        EXPECT_EQ(tipos().recNo(), 1);
        // The code box must follow the dataset to the first row and not keep the VH shown before
        // the reset.
        EXPECT_EQ(j().DBEdit1->text(), tipos().valueAt(0, tipos().fieldByName(QStringLiteral("TIPO"))).toString());
    }
}

TEST_F(TesteTipo, CriaTiposPadraoSemBancoParaNaCaixaDeErro)
{
    abre();
    // Closes just the data module's connection; the test's own stays open and can still count the
    // rows afterwards.
    DM->FDConnection1.setConnected(false);
    teste::gravador().limpa();
    j().SpeedButton7->click();
    // Exactly one box: the reset stops at its first failure and does not report one for each type.
    ASSERT_EQ(registros().size(), 1);
    EXPECT_EQ(registros().at(0).tipo, Tipo::ErroPadrao);
    EXPECT_EQ(contaNoBanco(), 6);
}

// The navigator has its confirmation turned off, so the recorder must stay empty while the row
// disappears from the file.
TEST_F(TesteTipo, NavegadorExcluiSemPerguntar)
{
    abre();
    ASSERT_TRUE(vaiPara(QStringLiteral("PT")));
    j().DBNavigator1->button(Botao::Delete)->click();
    EXPECT_TRUE(registros().isEmpty());
    EXPECT_EQ(contaNoBanco(), 5);
    EXPECT_TRUE(noBanco(QStringLiteral("PT")).isEmpty());
}

TEST_F(TesteTipo, FecharEsvaziaFrmTipo)
{
    abre();
    ASSERT_EQ(FrmTipo, m_janela.data());
    // FrmTipo must be null as soon as the window is closed, although the object itself still
    // exists at this point.
    j().reject();
    EXPECT_EQ(FrmTipo, nullptr);
    // The deletion is deferred and no message loop runs here, so its event is delivered by hand.
    // After that the QPointer must be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_janela.isNull());
}

// ---------------------------------------------------------------------------------------------
// From the main window's menu

using TesteTipoNoMenu = JanelaDeTeste;

TEST_F(TesteTipoNoMenu, MenuCriaJanelaModalNovaACadaAbertura)
{
    abreJanela();
    ASSERT_EQ(FrmTipo, nullptr);
    QList<QPointer<QDialog>> abertas;
    for (int i = 0; i < 2; ++i) {
        bool modal = false;
        bool naReferencia = false;
        // The handler runs while the window is open, which is the one moment when it can be seen
        // as the active modal window and as the target of FrmTipo.
        aoAbrirModal([&](QDialog &dialogo) {
            abertas << QPointer<QDialog>(&dialogo);
            modal = QApplication::activeModalWidget() == &dialogo;
            naReferencia = qobject_cast<TFrmTipo *>(&dialogo) && &dialogo == FrmTipo;
        });
        janela->TipoMidia->trigger();
        EXPECT_TRUE(modal) << i;
        EXPECT_TRUE(naReferencia) << i;
        // The reference must be empty again before the next round; otherwise the menu would show
        // the former window instead of creating one.
        EXPECT_EQ(FrmTipo, nullptr) << i;
    }
    ASSERT_EQ(abertas.size(), 2);
    // Closed windows are waiting for their deferred deletion, and both must be gone once it is
    // delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(abertas[0].isNull());
    EXPECT_TRUE(abertas[1].isNull());
}

TEST_F(TesteTipoNoMenu, JanelaExistenteEMostradaSemCriarOutra)
{
    abreJanela();
    // Created ahead of the menu action and owned by the main window. With FrmTipo already set, the
    // action has to show this very object, so the pointers are compared.
    auto *existente = new TFrmTipo(janela.get());
    FrmTipo = existente;
    QDialog *mostrada = nullptr;
    aoAbrirModal([&](QDialog &dialogo) { mostrada = &dialogo; });
    janela->TipoMidia->trigger();
    EXPECT_EQ(mostrada, existente);
}

TEST_F(TesteTipo, SemBancoNaoMostraLinhas)
{
    // The file exists but the data module is not connected to it, so the datasets stay closed.
    // m_banco is not created either, which rules out the helpers that read the file.
    BancoDeTeste::cria(m_caminho);
    m_dm = std::make_unique<TDM>();
    DM = m_dm.get();
    criaJanela();
    EXPECT_FALSE(tipos().active());
    EXPECT_EQ(modelo()->rowCount(), 0);
    EXPECT_TRUE(j().DBEdit1->text().isEmpty());
    // With no row the squares show the same grey as a type without colours, and the empty colour
    // texts raise no error box.
    EXPECT_EQ(j().ShapeColor->cor(), 0x808080);
    EXPECT_TRUE(teste::gravador().textos().isEmpty());
}
