/*
 * Builds the programme editing dialog in code and ties its widgets to the shared data set behind
 * DM->sql_programas. A move to another row or a change of the name text ends in DBEdit1Change,
 * which derives the mnemonic during an edit and then sets the day boxes from the row. Box toggles
 * flow the other way, through ChkDomingoClick into dias_semana and the row's edit state. FormShow
 * and FormClose work as a pair around the data set's filter, and the arrow buttons reorder rows
 * through trocaOrdem.
 */
#include "UfmProgramas.h"

#include "CoresVcl.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "Estilo.h"
#include "FiltroDigitacao.h"
#include "LineEditBinder.h"
#include "Tratador.h"
#include "UDataModule.h"
#include "funcoes.h"

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTableView>

// The constructor does not set this pointer, so the code that creates the window has to; the
// destructor clears it.
TFrmProgramas *FrmProgramas = nullptr;

namespace {

const QString kOrdem = QStringLiteral("ORDEM");
const QString kPrograma = QStringLiteral("PROGRAMA");
const QString kMnemonico = QStringLiteral("MNPGM");
const QString kDiaSemana = QStringLiteral("DIASEMANA");
const QString kAgenda = QStringLiteral("AGENDA");

// Length of the mnemonic made from the programme's name.
constexpr int kTamanhoMnemonico = 8;

// nome has to be a colour name that textoParaCor resolves, since its result is dereferenced
// straight away.
QColor corVcl(const char *nome)
{
    return CoresVcl::paraQColor(*CoresVcl::textoParaCor(QString::fromLatin1(nome)));
}

// x and y are relative to pai, not to the dialog.
QCheckBox *caixa(QWidget *pai, const char *nome, const QString &titulo, int x, int y)
{
    auto *c = new QCheckBox(titulo, pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setGeometry(x, y, 72, 17);
    return c;
}

QPushButton *botaoOrdem(QWidget *pai, const char *nome, const QString &titulo, int x)
{
    auto *b = new QPushButton(titulo, pai);
    b->setObjectName(QString::fromLatin1(nome));
    QFont fonte(QStringLiteral("Arial"));
    fonte.setBold(true);
    b->setFont(fonte);
    b->setCursor(Qt::PointingHandCursor);
    b->setToolTip(QStringLiteral("Aletra a ordem de exibição do clip"));
    b->setGeometry(x, 18, 30, 26);
    return b;
}

} // namespace

TFrmProgramas::TFrmProgramas(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmProgramas"));
    setWindowTitle(QStringLiteral("Cadastro de programas"));
    setModal(true);
    // No layout manager is used: the children sit at absolute coordinates and would not follow a
    // resize.
    setFixedSize(424, 316);
    QFont fonte(QStringLiteral("MS Sans Serif"));
    fonte.setPixelSize(11);
    ui::fonteDaJanela(this, fonte);
    ui::pinta(this, QPalette::Window, corVcl("clBtnShadow"));
    setAutoFillBackground(true);

    // DM is dereferenced here, so the data module has to exist before this window is constructed.
    dados::DataSet *const ds = DM->DSprogramas;
    using Botao = dados::DBNavigator::Button;

    DBNavigator1 = new dados::DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSet(ds);
    DBNavigator1->setVisibleButtons(
        { Botao::Prior, Botao::Next, Botao::Insert, Botao::Delete, Botao::Post, Botao::Refresh });
    DBNavigator1->setConfirmDelete(false);
    DBNavigator1->setGeometry(8, 8, 240, 25);

    Label1 = new QLabel(QStringLiteral("Programa"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 40, 100, 13);
    DBEdit1 = new QLineEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setGeometry(8, 55, 260, 21);
    FiltroDigitacao::aplica(DBEdit1, FiltroDigitacao::Regra::CaixaAlta);

    Label3 = new QLabel(QStringLiteral("Mneumônico"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(276, 40, 100, 13);
    DBEdit3 = new QLineEdit(this);
    DBEdit3->setObjectName(QStringLiteral("DBEdit3"));
    DBEdit3->setGeometry(276, 55, 140, 21);
    FiltroDigitacao::aplica(DBEdit3, FiltroDigitacao::Regra::CaixaAlta);

    PanelAgenda = new QWidget(this);
    PanelAgenda->setObjectName(QStringLiteral("PanelAgenda"));
    PanelAgenda->setGeometry(8, 84, 320, 50);
    ChkDomingo = caixa(PanelAgenda, "ChkDomingo", QStringLiteral("Domingo"), 4, 6);
    ChkSegunda = caixa(PanelAgenda, "ChkSegunda", QStringLiteral("Segunda"), 82, 6);
    ChkTerca = caixa(PanelAgenda, "ChkTerca", QStringLiteral("Terça"), 160, 6);
    ChkQuarta = caixa(PanelAgenda, "ChkQuarta", QStringLiteral("Quarta"), 238, 6);
    ChkQuinta = caixa(PanelAgenda, "ChkQuinta", QStringLiteral("Quinta"), 4, 28);
    ChkSexta = caixa(PanelAgenda, "ChkSexta", QStringLiteral("Sexta"), 82, 28);
    ChkSabado = caixa(PanelAgenda, "ChkSabado", QStringLiteral("Sábado"), 160, 28);
    ChkTodos = caixa(PanelAgenda, "ChkTodos", QStringLiteral("Todos"), 238, 28);

    GroupBox14 = new QGroupBox(QStringLiteral("Ordem "), this);
    GroupBox14->setObjectName(QStringLiteral("GroupBox14"));
    GroupBox14->setGeometry(336, 82, 80, 52);
    BtCima = botaoOrdem(GroupBox14, "BtCima", QStringLiteral("↑"), 6);
    BtBaixo = botaoOrdem(GroupBox14, "BtBaixo", QStringLiteral("↓"), 42);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(8, 142, 408, 166);
    DBGrid1->setFocusPolicy(Qt::ClickFocus); // not reached by the tab key
    ui::pinta(DBGrid1, QPalette::Base, corVcl("clMedGray"));
    ui::pinta(DBGrid1, QPalette::Text, corVcl("clWindowText"));
    m_modelo = new dados::DataSetModel(ds, this);
    m_modelo->setColumns({ { kOrdem, QStringLiteral("ORD") }, { kPrograma, QString() }, { kAgenda, QString() } });
    m_modelo->setEditable(true);
    m_modelo->attach(DBGrid1);

    m_programa = new dados::LineEditBinder(DBEdit1, ds, kPrograma, dados::CharCase::Upper, this);
    // The name box's change handler runs when its text changes and when another row becomes
    // current; a post of the same row, which shows its text again, is no change.
    connect(DBEdit1, &QLineEdit::textChanged, this, ui::tratado([this] {
        m_linhaMostrada = DM->sql_programas.bookmark();
        DBEdit1Change(DBEdit1);
    }));
    // Two rows with the same name give no textChanged, so a move between them is noticed only
    // here. When the text did change first, the bookmark is already recorded and the comparison
    // keeps DBEdit1Change from running twice for one move.
    connect(ds, &dados::DataSet::currentChanged, this, ui::tratado([this] {
        if (DM->sql_programas.bookmark() == m_linhaMostrada)
            return;
        m_linhaMostrada = DM->sql_programas.bookmark();
        DBEdit1Change(DBEdit1);
    }));
    m_mnemonico = new dados::LineEditBinder(DBEdit3, ds, kMnemonico, dados::CharCase::Upper, this);

    // One handler serves all seven boxes because it rereads the whole set instead of looking at
    // the sender.
    for (int d = 0; d < 7; ++d) {
        QCheckBox *dia = diaDaSemana(d);
        connect(dia, &QCheckBox::toggled, this, ui::tratado([this, dia] { ChkDomingoClick(dia); }));
    }
    connect(ChkTodos, &QCheckBox::toggled, this, ui::tratado([this] { ChkTodosClick(ChkTodos); }));
    connect(BtCima, &QPushButton::clicked, this, ui::tratado([this] { BtCimaClick(BtCima); }));
    connect(BtBaixo, &QPushButton::clicked, this, ui::tratado([this] { BtBaixoClick(BtBaixo); }));
    connect(this, &QDialog::finished, this, ui::tratado([this] { FormClose(this); }));
}

TFrmProgramas::~TFrmProgramas()
{
    // Another instance may be the registered one; destroying this one must then leave the pointer
    // alone.
    if (FrmProgramas == this)
        FrmProgramas = nullptr;
}

void TFrmProgramas::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Only a show made by the program runs FormShow.
    QDialog::showEvent(event);
    if (!event->spontaneous())
        ui::executaTratado([this] { FormShow(this); });
}

QCheckBox *TFrmProgramas::diaDaSemana(int indice) const
{
    // The position in this array fixes the digit of the day, so reordering it would change the
    // meaning of stored DIASEMANA values. indice must be 0 to 6; it is not checked.
    QCheckBox *const dias[] = { ChkDomingo, ChkSegunda, ChkTerca, ChkQuarta, ChkQuinta, ChkSexta, ChkSabado };
    return dias[indice];
}

QString TFrmProgramas::diasMarcados() const
{
    QString digitos;
    // Digits come out in ascending order whatever order the boxes were ticked in: Monday and
    // Friday are indices 1 and 5, giving "26". No ticked box gives an empty string.
    for (int d = 0; d < 7; ++d)
        if (diaDaSemana(d)->isChecked())
            digitos += QLatin1Char(static_cast<char>('1' + d));
    return digitos;
}

void TFrmProgramas::FormShow(QObject *)
{
    // Every programme is listed while the window is open, in display order.
    DM->sql_programas.setFiltered(false);
    // Needed because DBEdit1Change returns early while the window is hidden, so the boxes may
    // still show an earlier row.
    mostraDiasDaLinha();
}

void TFrmProgramas::FormClose(QObject *)
{
    // The main window's weekday filter applies again.
    DM->sql_programas.setFiltered(true);
}

void TFrmProgramas::mostraDiasDaLinha()
{
    const dados::DataSet &ds = DM->sql_programas;
    // With the data set closed the string is empty and every box ends up unticked.
    const QString dias = ds.active() ? ds.fieldByName(kDiaSemana).asString() : QString();
    // Each box that changes runs ChkDomingoClick, which keeps dias_semana in step.
    const bool mostrando = m_mostrandoDias;
    m_mostrandoDias = true;
    // Puts back the previous value rather than false, so a nested call does not end the outer
    // one's marking early. The guard also runs if an exception leaves the loop.
    const auto fim = qScopeGuard([this, mostrando] { m_mostrandoDias = mostrando; });
    // With "26" only indices 1 and 5 end up ticked. dias_semana can pass through mixtures of the
    // old and new days during the loop and matches the row only when it ends.
    for (int d = 0; d < 7; ++d)
        diaDaSemana(d)->setChecked(dias.contains(QLatin1Char(static_cast<char>('1' + d))));
}

void TFrmProgramas::DBEdit1Change(QObject *)
{
    // While hidden the window leaves the rows alone: the main window moves through the same
    // programmes, and FormShow sets the boxes from the current row.
    if (!isVisible())
        return;
    dados::DataSet &ds = DM->sql_programas;
    if (ds.inEditMode()) {
        // Spaces go before the cut, so they do not use up any of the eight characters: "JORNAL DA
        // MANHA" becomes "JORNALDA".
        const QString mnemonico = DBEdit1->text().remove(QLatin1Char(' ')).left(kTamanhoMnemonico);
        // The box and the field both, so that a mnemonic typed by hand before is replaced.
        DBEdit3->setText(mnemonico);
        ds.fieldByName(kMnemonico).setAsString(mnemonico);
    }
    mostraDiasDaLinha();
}

void TFrmProgramas::ChkDomingoClick(QObject *)
{
    // Recomputed from all the boxes before the row is touched, so a later post finds the new days.
    dias_semana = diasMarcados();
    dados::DataSet &ds = DM->sql_programas;
    // Without a connection there is no row to edit: the boxes only keep dias_semana.
    if (ds.active()) {
        if (!ds.inEditMode())
            ds.edit();
        // A day the operator ticked or cleared is a change of the row (DIASEMANA is written from
        // dias_semana as the row posts); the boxes following the shown row are not.
        if (!m_mostrandoDias)
            ds.markModified();
    }
    // Clearing this box fires ChkTodosClick in turn, which returns at once because the box is no
    // longer checked.
    ChkTodos->setChecked(false);
}

void TFrmProgramas::ChkTodosClick(QObject *)
{
    // Unticking leaves the days as they are; only ticking acts on them.
    if (!ChkTodos->isChecked())
        return;
    for (int d = 0; d < 7; ++d)
        diaDaSemana(d)->setChecked(true);
    // Each day that changed in the loop cleared this box through ChkDomingoClick, so it has to be
    // ticked again afterwards. The handler run this causes finds every day already ticked and
    // changes nothing.
    ChkTodos->setChecked(true);
}

void TFrmProgramas::BtCimaClick(QObject *)
{
    const dados::DataSet &ds = DM->sql_programas;
    // The first row has no previous neighbour to exchange with.
    if (ds.recNo() < 2 || ds.recordCount() < 2)
        return;
    trocaOrdem(-1);
}

void TFrmProgramas::BtBaixoClick(QObject *)
{
    const dados::DataSet &ds = DM->sql_programas;
    // On the last row, such as record 5 of 5, there is no next neighbour.
    if (ds.recNo() >= ds.recordCount())
        return;
    trocaOrdem(+1);
}

// The caller must have checked that the neighbour exists. With ORDEM 4 on the current row and 3 on
// the previous one, vizinho -1 gives a = 4 and b = 3; the neighbour is posted with 4, then the
// starting row with 3.
void TFrmProgramas::trocaOrdem(int vizinho)
{
    dados::DataSet &ds = DM->sql_programas;
    // The reference stays bound to the field, not to a row, so the same ordem reads and writes
    // whichever row is current after each move.
    dados::Field &ordem = ds.fieldByName(kOrdem);
    const auto anda = [&ds](int passo) { passo < 0 ? ds.prior() : ds.next(); };

    const qint32 a = ordem.asInteger();
    // The move also makes the day boxes and dias_semana follow the neighbour, which matters
    // because a post writes dias_semana into the row.
    anda(vizinho);
    const qint32 b = ordem.asInteger();
    ds.edit();
    ordem.setAsInteger(a);
    ds.post();

    // Stepping back reaches the starting row only as long as the post above has not moved the
    // rows; the new order is fetched by the refresh at the end.
    anda(-vizinho);
    ds.edit();
    ordem.setAsInteger(b);
    ds.post();

    ds.refresh();
}
