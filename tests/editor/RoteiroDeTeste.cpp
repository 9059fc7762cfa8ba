/*
 * Sets up the main window over a test database holding programmes and clips, and gives the rundown
 * tests their tools for adding rows, reading them back and working the grid with the mouse. Rows
 * are written to and read from DM->sql_roteiros, the dataset filtered to the day chosen in the
 * calendar, so the helpers need SetUp to have run. The break and clip helpers fill a Linha and
 * leave the writing to adiciona. Drags end in arrastaDe, which sends the events straight to the
 * grid's viewport.
 */
#include "RoteiroDeTeste.h"

#include "Ambiente.h"
#include "DialogosGravador.h"
#include "UDataModule.h"
#include "UFrmPrincipal.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDateEdit>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>

void RoteiroDeTeste::SetUp()
{
    // Must come first: banco() dereferences the database that the base class holds.
    JanelaDeTeste::SetUp();
    // DIASEMANA lists weekday digits with 1 for Sunday, so '23456' keeps ESPORTE off the day
    // shown. The doubled quote stores D'AVILA.
    banco().executa(
        QStringLiteral("insert into programas (ORDEM, PROGRAMA, MNPGM, DIASEMANA) values "
                       "(1, 'JORNAL', 'JN', '1234567'), (2, 'NOVELA', 'NV', '17'), (3, 'ESPORTE', 'ES', '23456'), "
                       "(4, 'D''AVILA', 'DA', '1')"));
    // Programmes and clips go in before abreJanela, whose first show connects and reads.
    insereClipe(QStringLiteral("CH000001"), QStringLiteral("OFERTA"), QStringLiteral("CH"), 0, 30);
    insereClipe(QStringLiteral("CH000002"), QStringLiteral("LIQUIDA"), QStringLiteral("CH"), 1.2, 31.9);
    // Its cue out, 9.5, lies before its cue in, 10, so the library also holds a clip without a
    // positive length; the one above runs 31.9 - 1.2 = 30.7 s.
    insereClipe(QStringLiteral("CP000003"), QStringLiteral("CHAMADA"), QStringLiteral("CP"), 10, 9.5);
    abreJanela();
    janela->calendario->setDate(domingo());
    // A fatal failure here keeps the test body from running on another day's rows.
    ASSERT_EQ(DM->sql_roteiros.filter(), QStringLiteral("Data='15/09/2024'"));
}

void RoteiroDeTeste::TearDown()
{
    if (!m_esperaErro) {
        // EXPECT lets the loop go on to the base TearDown; an ASSERT would return before it.
        for (const auto &r : teste::gravador().registros())
            EXPECT_NE(r.tipo, ui::DialogosGravador::Tipo::ErroPadrao) << qPrintable(r.texto);
    }
    JanelaDeTeste::TearDown();
}

int RoteiroDeTeste::adiciona(const Linha &l)
{
    dados::ClientDataSet &r = DM->sql_roteiros;
    r.append();
    // Written after append, which puts its own number into the new row.
    r.fieldByName(QStringLiteral("ORDEM")).setAsInteger(l.ordem);
    r.fieldByName(QStringLiteral("CODIGO")).setAsString(l.codigo);
    r.fieldByName(QStringLiteral("DURACAO")).setAsFloat(l.duracao);
    r.fieldByName(QStringLiteral("TIPO")).setAsString(l.tipo);
    r.fieldByName(QStringLiteral("TITULO")).setAsString(l.titulo);
    r.fieldByName(QStringLiteral("CLIENTE")).setAsString(l.cliente);
    r.fieldByName(QStringLiteral("PROGRAMA")).setAsString(l.programa);
    r.fieldByName(QStringLiteral("BREAK")).setAsString(l.numeroBreak);
    r.fieldByName(QStringLiteral("ARQUIVO")).setAsString(l.arquivo);
    r.fieldByName(QStringLiteral("INICIO")).setAsString(l.inicio);
    r.post();
    // Read after the post, while the new row is still the current one. Tests keep this ID to find
    // the row again when its place changes.
    return r.fieldByName(QStringLiteral("ID")).asInteger();
}

int RoteiroDeTeste::adicionaBreak(int ordem, const QString &numero, double duracao, const QString &programa)
{
    Linha l;
    l.ordem = ordem;
    l.codigo = QStringLiteral("BLOCO");
    l.tipo = QStringLiteral("BK");
    l.duracao = duracao;
    // For programme JORNAL and number 1 the title is "JORNAL BREAK # 1".
    l.titulo = programa + QStringLiteral(" BREAK # ") + numero;
    l.programa = programa;
    l.cliente = programa;
    l.numeroBreak = numero;
    return adiciona(l);
}

int RoteiroDeTeste::adicionaClipe(
    int ordem, const QString &titulo, double duracao, const QString &numero, const QString &programa)
{
    Linha l;
    l.ordem = ordem;
    // Padded to six digits: ORDEM 7 gives CH000007. ORDEM 1 and 2 give the codes of two clips that
    // SetUp put into the library.
    l.codigo = QStringLiteral("CH%1").arg(ordem, 6, 10, QLatin1Char('0'));
    l.titulo = titulo;
    l.duracao = duracao;
    l.numeroBreak = numero;
    l.programa = programa;
    l.cliente = QStringLiteral("LOJA");
    return adiciona(l);
}

void RoteiroDeTeste::adicionaClipes(int n)
{
    for (int i = 1; i <= n; ++i)
        adicionaClipe(i, QStringLiteral("c%1").arg(i));
}

RoteiroDeTeste::Vista RoteiroDeTeste::vista()
{
    const dados::DataSet &r = DM->sql_roteiros;
    Vista v;
    // Reads by index in the order of the view, so the current row, which tests check through
    // atual, stays where it was.
    for (int i = 0; i < r.recordCount(); ++i)
        v.append({ r.valueAt(i, r.fieldByName(QStringLiteral("ORDEM"))).toInt(),
            r.valueAt(i, r.fieldByName(QStringLiteral("TITULO"))).toString() });
    return v;
}

QVariant RoteiroDeTeste::valor(int id, const QString &campo)
{
    const dados::DataSet &r = DM->sql_roteiros;
    for (int i = 0; i < r.recordCount(); ++i)
        if (r.valueAt(i, r.fieldByName(QStringLiteral("ID"))).toInt() == id)
            return r.valueAt(i, r.fieldByName(campo));
    // Marks the test as failed without stopping it; the caller goes on with an invalid QVariant,
    // which converts to 0 or an empty text.
    ADD_FAILURE() << "no row of ID " << id << " in the view";
    return {};
}

QString RoteiroDeTeste::atual(const QString &campo)
{
    return DM->sql_roteiros.fieldByName(campo).asString();
}

QPoint RoteiroDeTeste::centroDaLinha(int linha) const
{
    QTableView *grade = janela->DBGridProgramas;
    // The point is in viewport coordinates, which is why the mouse events go to viewport() and not
    // to the table. The row has to be scrolled into view for the point to hit it.
    return grade->visualRect(grade->model()->index(linha, 3)).center();
}

void RoteiroDeTeste::clicaLinha(int linha)
{
    QTest::mouseClick(janela->DBGridProgramas->viewport(), Qt::LeftButton, {}, centroDaLinha(linha));
}

void RoteiroDeTeste::arrasta(int linha, const QPoint &global)
{
    arrastaDe(centroDaLinha(linha), global);
}

void RoteiroDeTeste::arrastaDe(const QPoint &inicio, const QPoint &global)
{
    QWidget *area = janela->DBGridProgramas->viewport();
    // Press, a move of one pixel, a jump to the target and the release make up the drag. Both
    // moves name no changed button but report the left one as held; the release names the left one
    // and reports none held.
    QTest::mousePress(area, Qt::LeftButton, {}, inicio);
    // Moves with the left button held, the mouse grabbed by the grid as a press does.
    for (const QPoint &ponto : { area->mapToGlobal(inicio + QPoint(1, 1)), global }) {
        QMouseEvent movimento(
            QEvent::MouseMove, area->mapFromGlobal(ponto), ponto, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &movimento);
    }
    // Sent to the grid even when the target lies outside it, as a grabbed mouse does, so the local
    // position may be negative or beyond the viewport. sendEvent returns after the event is
    // handled, so callers can check the result at once.
    QMouseEvent soltura(
        QEvent::MouseButtonRelease, area->mapFromGlobal(global), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &soltura);
}

void RoteiroDeTeste::clica(QWidget *controle)
{
    QTest::mouseClick(controle, Qt::LeftButton, {}, controle->rect().center());
}
