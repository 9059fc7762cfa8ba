// What the operator sees: every window drawn with the program's own style sheet and faces, its
// colours sampled from the drawn window, its captions and grid titles measured against their room.

#include "Ambiente.h"
#include "DataSetModel.h"
#include "Estilo.h"
#include "Fontes.h"
#include "JanelaDeTeste.h"
#include "UFrmClientes.h"
#include "UFrmSetup.h"
#include "UfmProgramas.h"
#include "UfrmRelatorio.h"
#include "UfrmTipo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <type_traits>

namespace {

// Draws the whole widget, children included, into an image and reads one point of it, in the
// widget's own coordinates. The point counts image pixels, so it matches widget units at a device
// pixel ratio of 1. A point outside the image yields an invalid colour, whose name() reads as
// black.
QColor pixel(QWidget *w, const QPoint &onde)
{
    return w->grab().toImage().pixelColor(onde);
}

// Samples four pixels in from the bottom right corner of the viewport, so a 200 by 100 viewport is
// read at (196, 96). That gives the area's background as long as the rows and columns stop short
// of that corner.
QColor centroDaArea(QAbstractScrollArea *area)
{
    QWidget *v = area->viewport();
    return pixel(v, QPoint(v->width() - 4, v->height() - 4));
}

// Seen by the operator: not hidden itself, nor under a hidden parent other than a page of a tab
// control (each page is looked at in turn by the operator).
bool mostrado(QWidget *w, QWidget *janela)
{
    // The walk stops at janela, so whether the window itself is hidden plays no part in the
    // answer.
    for (QWidget *c = w; c && c != janela; c = c->parentWidget()) {
        // A stacked widget hides the pages that are not current, and a tab control keeps its pages
        // in one. Without this exception only the captions of the front page would be measured.
        if (c->isHidden() && !qobject_cast<QStackedWidget *>(c->parentWidget()))
            return false;
    }
    return true;
}

// The mark of a shortcut letter takes no width when drawn, so it must go before measuring. The
// text is taken by value because remove() edits it in place.
QString semAtalho(QString texto)
{
    return texto.remove(QLatin1Char('&'));
}

// Every caption of the window that needs more room than its control gives it, and every grid
// title wider than its column: "name: text (needs, has)".
QStringList cortados(QWidget *janela)
{
    QStringList faltas;
    // An exact fit passes: a text of 80 pixels in 80 is fine, 81 is reported. The complaints are
    // collected rather than asserted, so one run lists every tight control of a window.
    const auto confere = [&faltas](QWidget *w, const QString &texto, int precisa, int tem) {
        if (precisa > tem)
            faltas << QStringLiteral("%1: \"%2\" (%3 > %4)").arg(w->objectName(), texto).arg(precisa).arg(tem);
    };
    // Buttons inside a tab bar are left out, as are buttons without text.
    for (auto *b : janela->findChildren<QAbstractButton *>()) {
        if (!mostrado(b, janela) || b->text().isEmpty() || qobject_cast<QTabBar *>(b->parentWidget()))
            continue;
        // The option is filled by hand from the live button, because the style works out the
        // text's room from it: the rectangle, state and font metrics come from the control as it
        // stands.
        QStyleOptionButton opcao;
        opcao.initFrom(b);
        opcao.rect = b->rect();
        opcao.text = b->text();
        // The element asked for depends on the kind of button: for check boxes and radio buttons
        // the contents exclude the indicator, so its width is not counted as room for the caption.
        QStyle::SubElement conteudo = QStyle::SE_PushButtonContents;
        if (qobject_cast<QCheckBox *>(b))
            conteudo = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<QRadioButton *>(b))
            conteudo = QStyle::SE_RadioButtonContents;
        const QRect area = b->style()->subElementRect(conteudo, &opcao, b);
        const QString texto = semAtalho(b->text());
        confere(b, texto, b->fontMetrics().horizontalAdvance(texto), area.width());
    }
    // Word-wrapped labels can break onto another line, so a one-line width says nothing about
    // them. Labels without an object name are skipped too.
    for (auto *l : janela->findChildren<QLabel *>()) {
        // The copy destination shows a folder path, of any length.
        if (!mostrado(l, janela) || l->text().isEmpty() || l->wordWrap() || l->objectName().isEmpty()
            || l->objectName() == QLatin1String("LabelDestino"))
            continue;
        const QString texto = semAtalho(l->text());
        // contentsRect() leaves out the label's frame, which the text cannot use.
        confere(l, texto, l->fontMetrics().horizontalAdvance(texto), l->contentsRect().width());
    }
    for (auto *grade : janela->findChildren<QTableView *>()) {
        QHeaderView *titulos = grade->horizontalHeader();
        if (!mostrado(grade, janela) || !grade->model() || titulos->isHidden())
            continue;
        for (int c = 0; c < grade->model()->columnCount(); ++c) {
            if (titulos->isSectionHidden(c))
                continue;
            // Only the width matters here, so the section is placed at the origin with its real
            // size. The style then takes its title margins off, and the title is compared with
            // what remains, not with the full column width.
            QStyleOptionHeader opcao;
            opcao.initFrom(titulos);
            opcao.section = c;
            opcao.rect = QRect(0, 0, titulos->sectionSize(c), titulos->height());
            opcao.text = grade->model()->headerData(c, Qt::Horizontal).toString();
            const QRect rotulo = titulos->style()->subElementRect(QStyle::SE_HeaderLabel, &opcao, titulos);
            confere(grade, opcao.text, titulos->fontMetrics().horizontalAdvance(opcao.text), rotulo.width());
        }
    }
    return faltas;
}

// Fixture for the drawing tests. The style sheet and default font belong to the whole application,
// so they are applied for each test, and the sheet is removed again so that it does not reach
// tests of other fixtures.
class Tela : public JanelaDeTeste
{
protected:
    void SetUp() override
    {
        JanelaDeTeste::SetUp();
        ui::aplicaFontePadrao();
        // A fatal failure here keeps the test body from running, so no colours are sampled from
        // unstyled windows.
        ASSERT_TRUE(ui::aplicaEstilo(QStringLiteral("Charcoal Dark Slate")));
    }
    void TearDown() override
    {
        // The test's own windows are already destroyed when this runs, which leaves the variable
        // pointing at a dead one. It is cleared before the base class takes its turn.
        FrmRelatorio = nullptr;
        JanelaDeTeste::TearDown();
        qApp->setStyleSheet(QString());
    }

    // Builds a window as a child of the main one and hands its ownership to the caller, so
    // abreJanela() has to come first. The returned pointer is a local of the test and dies before
    // the fixture's main window; the child thus leaves its parent in time and is not deleted
    // twice.
    template<typename T> std::unique_ptr<T> mostra()
    {
        auto w = std::make_unique<T>(janela.get());
        // The reports window reaches its controls through its window variable.
        if constexpr (std::is_same_v<T, TFrmRelatorio>)
            FrmRelatorio = w.get();
        w->show();
        // Lets pending layout and style events run, so that sizes and colours are settled before
        // they are read.
        QCoreApplication::processEvents();
        return w;
    }
};

} // namespace

TEST_F(Tela, CoresDasJanelasSobrevivemAoEstilo)
{
    abreJanela();
    auto clientes = mostra<TFrmClientes>();
    auto tipos = mostra<TFrmTipo>();
    auto relatorio = mostra<TFrmRelatorio>();
    auto programas = mostra<TFrmProgramas>();
    auto setup = mostra<TFrmSetup>();
    // A fatal assertion needs a function returning void, so this lambda records the missing name
    // with EXPECT_NE and still returns null.
    const auto filho = [](QWidget *janela, const char *nome) {
        auto *w = janela->findChild<QWidget *>(QLatin1String(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    };
    // A missing or unsuitable control gives an invalid colour, so its row fails the comparison
    // instead of stopping the test.
    const auto area = [&](QWidget *janela, const char *nome) {
        auto *a = qobject_cast<QAbstractScrollArea *>(filho(janela, nome));
        return a ? centroDaArea(a) : QColor();
    };
    // The samples are all taken while this table is being built; the points near an edge are
    // chosen to hit bare background beside the controls.
    const struct
    {
        const char *onde;
        QColor vista;
        QColor esperada;
    } casos[] = {
        { "main window background", pixel(janela.get(), QPoint(janela->width() - 3, 40)), QColor(36, 41, 48) },
        { "type tabs background", pixel(janela->TabTipos, QPoint(janela->TabTipos->width() - 3, 16)),
            QColor(0x1B, 0x1E, 0x27) },
        { "type tab face", pixel(janela->TabTipos, janela->TabTipos->tabRect(0).center() + QPoint(0, 10)),
            QColor(192, 192, 192) },
        { "clients window clGray", pixel(clientes.get(), QPoint(clientes->width() - 3, 3)), QColor(128, 128, 128) },
        { "clients grid clSilver", area(clientes.get(), "DBGrid1"), QColor(192, 192, 192) },
        { "types window clGray", pixel(tipos.get(), QPoint(tipos->width() - 3, 40)), QColor(128, 128, 128) },
        { "types grid clMedGray", area(tipos.get(), "DBGrid1"), QColor(160, 160, 164) },
        { "types grid titles clAppWorkSpace",
            pixel(tipos->DBGrid1->horizontalHeader(), QPoint(3, tipos->DBGrid1->horizontalHeader()->height() / 2)),
            QColor(128, 128, 128) },
        { "types grid title row beyond the columns",
            pixel(tipos->DBGrid1->horizontalHeader(),
                QPoint(
                    tipos->DBGrid1->horizontalHeader()->width() - 3, tipos->DBGrid1->horizontalHeader()->height() / 2)),
            QColor(128, 128, 128) },
        { "types colour panel", pixel(filho(tipos.get(), "Panel1"), QPoint(3, 3) + QPoint(2, 2)),
            QColor(183, 176, 164) },
        { "reports client list cl3DDkShadow", area(relatorio.get(), "listaClientes"), QColor(64, 64, 64) },
        { "reports code box clMedGray", pixel(filho(relatorio.get(), "ComboClipe"), QPoint(5, 5)),
            QColor(160, 160, 164) },
        { "reports log grid clGrayText", area(relatorio.get(), "DBGrid1"), QColor(128, 128, 128) },
        { "reports inventory grid clGray", area(relatorio.get(), "DBGrid2"), QColor(128, 128, 128) },
        { "reports playlist list 0x404040", area(relatorio.get(), "PlayListBox"), QColor(64, 64, 64) },
        { "programmes window clBtnShadow", pixel(programas.get(), QPoint(programas->width() - 3, 3)),
            QColor(128, 128, 128) },
        { "programmes grid clMedGray", area(programas.get(), "DBGrid1"), QColor(160, 160, 164) },
        { "rundown grid clGray", area(janela.get(), "DBGridProgramas"), QColor(128, 128, 128) },
        { "settings window clBtnShadow", pixel(setup.get(), QPoint(1, setup->height() / 2)), QColor(128, 128, 128) },
    };
    // Comparing names drops the alpha channel and makes failures readable: QColor(36, 41, 48) is
    // "#242930".
    for (const auto &caso : casos)
        EXPECT_EQ(caso.vista.name(), caso.esperada.name()) << caso.onde;
    EXPECT_EQ(janela->TabTipos->tabRect(0).height(), 33);

    // The client list's texts are yellow: an item drawn with the list's own colours.
    auto *lista = qobject_cast<QListWidget *>(relatorio->findChild<QWidget *>(QStringLiteral("listaClientes")));
    ASSERT_NE(lista, nullptr);
    // Wide letters with many strokes make it likely that the scan meets pixels of pure text
    // colour.
    lista->addItem(QStringLiteral("WWWWWWWW"));
    // With no current row the new item is not drawn in selection colours, which would hide its
    // own.
    lista->setCurrentRow(-1);
    // Taken from the viewport because visualItemRect() answers in viewport coordinates.
    const QImage itens = lista->viewport()->grab().toImage();
    const QRect item = lista->visualItemRect(lista->item(lista->count() - 1));
    bool amarelo = false;
    for (int x = item.left(); x < item.right() && !amarelo; ++x)
        for (int y = item.top(); y <= item.bottom() && !amarelo; ++y) {
            const QColor c = itens.pixelColor(x, y);
            // Smoothed glyph edges blend into the background, so one clearly yellow pixel is
            // enough. (255, 255, 0) passes, while white fails on blue and the (64, 64, 64)
            // background fails on red and green.
            amarelo = c.red() > 200 && c.green() > 200 && c.blue() < 80;
        }
    EXPECT_TRUE(amarelo);
}

TEST_F(Tela, ControlesDesenhadosNaFonteDaSuaJanela)
{
    abreJanela();
    auto clientes = mostra<TFrmClientes>();
    auto relatorio = mostra<TFrmRelatorio>();
    const struct
    {
        QWidget *controle;
        const char *familia;
        int pixels;
    } casos[] = {
        { janela->LblCodigo, "Verdana", 13 },
        { janela->DBGridProgramas, "Tahoma", 11 },
        { janela->DBGrid1, "Tahoma", 11 },
        { janela->DBGrid1->horizontalHeader(), "Arial", 11 },
        { clientes->DBGrid1, "MS Sans Serif", 11 },
        { clientes->Label1, "MS Sans Serif", 11 },
        { relatorio->findChild<QWidget *>(QStringLiteral("listaClientes")), "MS Sans Serif", 11 },
    };
    for (const auto &caso : casos) {
        ASSERT_NE(caso.controle, nullptr);
        // family() gives the family asked for, not the one the system substitutes, so this holds
        // on machines without these faces.
        EXPECT_EQ(caso.controle->font().family(), QLatin1String(caso.familia))
            << caso.controle->objectName().toStdString();
        // pixelSize() is -1 for a font set in points, so this also requires the size to have been
        // given in pixels.
        EXPECT_EQ(caso.controle->font().pixelSize(), caso.pixels) << caso.controle->objectName().toStdString();
    }
}

TEST_F(Tela, SenhaMascaradaComAsterisco)
{
    abreJanela();
    TFrmSetup setup(janela.get());
    setup.show();
    QCoreApplication::processEvents();
    setup.EdSmtpPassword->setText(QStringLiteral("segredo"));
    // displayText() is what the field draws, whereas text() would return the password itself:
    // seven letters, seven asterisks.
    EXPECT_EQ(setup.EdSmtpPassword->displayText(), QStringLiteral("*******"));
}

TEST_F(Tela, LegendasETitulosCabemNosSeusControles)
{
    // The long title is stored before the window opens. Comparing with an empty list makes a
    // failure print each caption that does not fit.
    insereClipe(QStringLiteral("CH000001"), QStringLiteral("UM TITULO BEM COMPRIDO DE CLIPE"));
    abreJanela();
    EXPECT_EQ(cortados(janela.get()), QStringList());
    auto clientes = mostra<TFrmClientes>();
    EXPECT_EQ(cortados(clientes.get()), QStringList());
    auto tipos = mostra<TFrmTipo>();
    EXPECT_EQ(cortados(tipos.get()), QStringList());
    auto relatorio = mostra<TFrmRelatorio>();
    EXPECT_EQ(cortados(relatorio.get()), QStringList());
    auto programas = mostra<TFrmProgramas>();
    EXPECT_EQ(cortados(programas.get()), QStringList());
    auto setup = mostra<TFrmSetup>();
    EXPECT_EQ(cortados(setup.get()), QStringList());

    // The rundown grid's titles at the widths they are given before any fitting.
    QHeaderView *roteiro = janela->DBGridProgramas->horizontalHeader();
    // The widths are passed to the style directly instead of being read from the header, so
    // columns widened later cannot hide a title that is too long for its starting width.
    for (const auto &[titulo, largura] : { std::pair { "DURACAO", 67 }, std::pair { "BREAK", 48 } }) {
        QStyleOptionHeader opcao;
        opcao.initFrom(roteiro);
        opcao.rect = QRect(0, 0, largura, roteiro->height());
        opcao.text = QLatin1String(titulo);
        EXPECT_LE(roteiro->fontMetrics().horizontalAdvance(opcao.text),
            roteiro->style()->subElementRect(QStyle::SE_HeaderLabel, &opcao, roteiro).width())
            << titulo;
    }
}

TEST_F(Tela, LinhasDasGradesComUmaLinhaDeTextoNaAlturaClassica)
{
    // The number is padded to six digits, so 7 gives "CH000007". The 30.5 seconds are there to
    // exercise the last field of the duration, checked below as 15, which is half a second at 30
    // frames per second.
    for (int i = 1; i <= 12; ++i)
        insereClipe(QStringLiteral("CH%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("CLIPE %1").arg(i),
            QStringLiteral("CH"), 0, 30.5);
    abreJanela();
    QTableView *biblioteca = janela->DBGrid1;
    // Row 0 is measured next and must exist, hence the fatal check.
    ASSERT_GE(biblioteca->model()->rowCount(), 12);
    const int linha = biblioteca->rowHeight(0);
    EXPECT_EQ(linha, dados::DataSetModel::rowHeight(biblioteca->font(), true));
    // Less than two font heights rules out rows with room for two lines of text.
    EXPECT_LT(linha, 2 * biblioteca->fontMetrics().height());
    EXPECT_FALSE(biblioteca->wordWrap());
    // More than the six rows that a doubled row height shows.
    EXPECT_GE(biblioteca->viewport()->height() / linha, 9);

    // The duration and the standard of a clip are read whole in their columns.
    const int duracao = 4;
    const QString texto = biblioteca->model()->index(0, duracao).data().toString();
    EXPECT_EQ(texto, QStringLiteral("00:00:30:15"));
    // Whole in the column with a data grid's margin of 2 pixels, and never elided.
    EXPECT_LE(biblioteca->fontMetrics().horizontalAdvance(texto) + 2, biblioteca->columnWidth(duracao));
    EXPECT_EQ(biblioteca->textElideMode(), Qt::ElideNone);

    // Every grid of the other windows has single-line rows as well.
    auto clientes = mostra<TFrmClientes>();
    auto relatorio = mostra<TFrmRelatorio>();
    for (QWidget *janelaAberta : { static_cast<QWidget *>(clientes.get()), static_cast<QWidget *>(relatorio.get()) })
        for (auto *grade : janelaAberta->findChildren<QTableView *>()) {
            // Tables on another kind of model are not bound by this row height.
            if (!qobject_cast<dados::DataSetModel *>(grade->model()))
                continue;
            // The default section size is compared, not a particular row, so a grid without
            // records is covered too.
            EXPECT_EQ(grade->verticalHeader()->defaultSectionSize(),
                dados::DataSetModel::rowHeight(grade->font(), grade->showGrid()))
                << grade->objectName().toStdString();
        }
}

TEST_F(Tela, CaixasDeMarcarVisiveisSobreOFundo)
{
    abreJanela();
    auto clientes = mostra<TFrmClientes>();
    QCheckBox *caixa = clientes->Chk_Cliente;
    // Unchecked, so the pixels counted below come from the box itself and not from a tick.
    caixa->setChecked(false);
    QStyleOptionButton opcao;
    opcao.initFrom(caixa);
    const QRect indicador = caixa->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opcao, caixa);
    ASSERT_TRUE(indicador.isValid());
    // The background is read from the window beside the controls, since the box has to stand out
    // against that.
    const QColor fundo = pixel(clientes.get(), QPoint(clientes->width() - 3, 3));
    const QImage desenho = caixa->grab().toImage();
    int diferentes = 0;
    for (int x = indicador.left(); x <= indicador.right(); ++x)
        for (int y = indicador.top(); y <= indicador.bottom(); ++y)
            if (desenho.pixelColor(x, y) != fundo)
                ++diferentes;
    // More than half of the indicator must differ. For a 13 by 13 box that means at least 85 of
    // 169 pixels; a one-pixel outline has only 48, so the inside must contrast as well.
    EXPECT_GT(diferentes, indicador.width() * indicador.height() / 2);
}
