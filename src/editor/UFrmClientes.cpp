#include "UFrmClientes.h"

#include "Controles.h"
#include "CoresVcl.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "Estilo.h"
#include "Field.h"
#include "LineEditBinder.h"
#include "Tratador.h"
#include "UDataModule.h"
#include "funcoes.h"

#include <QCheckBox>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTableView>

// The destructor and FormClose clear this only while it still points at the window that is going
// away, so a newer window's pointer survives.
TFrmClientes *FrmClientes = nullptr;

namespace {

const QString kClientePadrao = QStringLiteral("cliente_padrao");
const QString kClientePadraoInicial = QStringLiteral("RAVELMONT");

QString clienteAtual()
{
    return DM->sql_clientes.fieldByName(QStringLiteral("CLIENTE")).asString();
}

using ui::controle;

} // namespace

TFrmClientes::TFrmClientes(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmClientes"));
    setWindowTitle(QStringLiteral("Cadastro de clientes"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint);
    setFixedSize(LarguraProjeto, AlturaProjeto);
    QFont fonte(QStringLiteral("MS Sans Serif"));
    fonte.setPixelSize(11);
    ui::fonteDaJanela(this, fonte);
    ui::pinta(this, QPalette::Window, CoresVcl::paraQColor(0x808080)); // clGray

    criaControles();
    ligaDados();
}

TFrmClientes::~TFrmClientes()
{
    if (FrmClientes == this)
        FrmClientes = nullptr;
}

void TFrmClientes::criaControles()
{
    using Botao = dados::DBNavigator::Button;
    DBNavigator1 = controle<dados::DBNavigator>(this, "DBNavigator1", 8, 8, 150, 25);
    DBNavigator1->setVisibleButtons(
        { Botao::Prior, Botao::Next, Botao::Insert, Botao::Delete, Botao::Post, Botao::Cancel });
    DBNavigator1->setConfirmDelete(true);

    Label1 = controle<QLabel>(this, "Label1", 8, 40, 60, 13);
    Label1->setText(QStringLiteral("Cliente"));
    DBEdit1 = controle<QLineEdit>(this, "DBEdit1", 8, 56, 262, 21);
    Label1->setBuddy(DBEdit1);

    Chk_Cliente = controle<QCheckBox>(this, "Chk_Cliente", 8, 84, 160, 17);
    Chk_Cliente->setText(QStringLiteral("Cliente padrão"));

    DBGrid1 = controle<QTableView>(this, "DBGrid1", 8, 106, 262, 100);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Out of the Tab order; a click still focuses it.
    DBGrid1->setFocusPolicy(Qt::ClickFocus);
    DBGrid1->verticalHeader()->setVisible(false);
    ui::pinta(DBGrid1, QPalette::Base, CoresVcl::paraQColor(0xC0C0C0)); // clSilver
    ui::pinta(DBGrid1, QPalette::Text, CoresVcl::paraQColor(0x000000));

    BitBtn1 = controle<QPushButton>(this, "BitBtn1", 104, 212, 80, 25);
    BitBtn1->setText(QStringLiteral("Selecionar"));
    BitBtn1->setAutoDefault(false);
    BitBtn2 = controle<QPushButton>(this, "BitBtn2", 190, 212, 80, 25);
    BitBtn2->setText(QStringLiteral("Cancelar"));
    BitBtn2->setAutoDefault(false);

    setTabOrder(DBEdit1, Chk_Cliente);
    setTabOrder(Chk_Cliente, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
}

void TFrmClientes::ligaDados()
{
    m_modeloClientes = new dados::DataSetModel(DM->DsClientes, this);
    m_modeloClientes->setColumns({ { QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 258 } });
    m_modeloClientes->attach(DBGrid1);

    DBNavigator1->setDataSet(DM->DsClientes);
    DBNavigator1->onClick = ui::tratado([this](dados::DBNavigator::Button) { DBNavigator1Click(DBNavigator1); });

    m_cliente = new dados::LineEditBinder(DBEdit1, DM->DsClientes, QStringLiteral("CLIENTE"), dados::CharCase::Upper);
    // Must be set before the refresh at the end, or the tick would not match the first client
    // shown.
    m_cliente->onChange = [this] { DBEdit1Change(DBEdit1); };

    // toggled also fires when code changes the tick, so DBEdit1Change can reach Chk_ClienteClick
    // too.
    connect(Chk_Cliente, &QCheckBox::toggled, this, ui::tratado([this] { Chk_ClienteClick(Chk_Cliente); }));
    // An OK-kind button: the window closes with the OK result after its handler, also when that fails.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        ui::executaTratado([this] { BitBtn1Click(BitBtn1); });
        accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, ui::tratado([this] { BitBtn2Click(BitBtn2); }));
    connect(this, &QDialog::finished, this, ui::tratado([this] { FormClose(this); }));

    // The box shows the current client from the start: the tick follows it at once.
    m_cliente->refresh();
}

void TFrmClientes::keyPressEvent(QKeyEvent *evento)
{
    // Escape presses the cancel button, so its handler runs.
    if (evento->key() == Qt::Key_Escape && evento->modifiers() == Qt::NoModifier) {
        BitBtn2->click();
        return;
    }
    QDialog::keyPressEvent(evento);
}

// A zero Tag means there is no clip to fill, and the button then just closes the window. Tag
// returns to 0 only after the post succeeds.
void TFrmClientes::BitBtn1Click(QObject *)
{
    if (Tag == 0)
        return;
    dados::DataSet &clip = DM->Sql_Clips;
    // An edit already open on the clip is joined rather than restarted, so post also saves its
    // other pending changes.
    if (!clip.inEditMode())
        clip.edit();
    clip.fieldByName(QStringLiteral("CLIENTE")).setAsString(clienteAtual());
    clip.post();
    Tag = 0;
}

void TFrmClientes::BitBtn2Click(QObject *)
{
    reject();
}

// Deletion waits for the event loop because this runs inside accept() or reject(), with the
// button's handler still on the stack. The window must therefore be created with new, and callers
// must not keep using its pointer after it closes.
void TFrmClientes::FormClose(QObject *)
{
    if (FrmClientes == this)
        FrmClientes = nullptr;
    // Nothing reaches a closed window again; its data-aware controls must not follow the datasets.
    deleteLater();
}

// Only ticking stores a name; clearing the box leaves the stored default as it was.
void TFrmClientes::Chk_ClienteClick(QObject *)
{
    if (Chk_Cliente->isChecked())
        LeGravaRegistro(QStringLiteral("escrever"), kClientePadrao, clienteAtual());
}

void TFrmClientes::DBEdit1Change(QObject *)
{
    // While a client is being inserted or edited the tick stays as it is, so half-typed names are
    // not compared with the default.
    if (DM->sql_clientes.inEditMode())
        return;
    // Moving from another client to the default one turns the tick on, which runs Chk_ClienteClick
    // and writes the same name back.
    Chk_Cliente->setChecked(
        clienteAtual() == LeGravaRegistro(QStringLiteral("ler"), kClientePadrao, kClientePadraoInicial));
}

void TFrmClientes::DBNavigator1Click(QObject *)
{
    // After a navigator click the operator can type at once, for instance the name of a client
    // just inserted.
    DBEdit1->setFocus();
}
