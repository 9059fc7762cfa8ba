/*
 * Lets the user browse and edit clip types through widgets bound to one shared dataset, the data
 * module's sql_tipos. Moving to a row or changing its code ends in DBEdit1Change, which brings the
 * default-type box and the two colour squares into line with the current row. The button handlers
 * work the other way: they put the row into edit mode, write its fields and, for colours, post at
 * once. The default type is not a field of the row but a separate setting, read and written
 * through LeGravaRegistro. Widgets must exist before events are connected, and the data module
 * before both.
 */
#include "UfrmTipo.h"

#include "Caminhos.h"
#include "Controles.h"
#include "CoresVcl.h"
#include "DBNavigator.h"
#include "DelegadoGrade.h"
#include "Dialogos.h"
#include "Erro.h"
#include "Estilo.h"
#include "LineEditBinder.h"
#include "QuadradoCor.h"
#include "TiposPadrao.h"
#include "Tratador.h"
#include "UDataModule.h"
#include "UFrmPrincipal.h"
#include "funcoes.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

TFrmTipo *FrmTipo = nullptr;

namespace {

const QString kTipo = QStringLiteral("TIPO");
const QString kDiretorio = QStringLiteral("DIRETORIO");
const QString kCorFonte = QStringLiteral("FONT_COLOR");
const QString kCorFundo = QStringLiteral("FONT_BACK_COLOR");
// A key for LeGravaRegistro, unlike the four names above, which are fields of sql_tipos.
const QString kTipoPadrao = QStringLiteral("tipo_padrao");
constexpr CoresVcl::TColor kCinza = 0x808080; // clGray
constexpr CoresVcl::TColor kPreto = 0x000000; // clBlack
constexpr int kContextoAjudaPasta = 1000;

CoresVcl::TColor cor(const char *identificador)
{
    // The optional is dereferenced without a test, so pass only identifiers that textoParaCor
    // knows; text coming from a row goes through corDoTipo instead.
    return *CoresVcl::textoParaCor(QLatin1String(identificador));
}

using ui::comTexto;
using ui::controle;

QPushButton *botao(QWidget *pai, const char *nome, const QString &texto, int x, int y, int largura, int altura)
{
    auto *b = comTexto<QPushButton>(pai, nome, texto, x, y, largura, altura);
    // In a QDialog a push button is auto-default, so Enter in one of the edit boxes would
    // otherwise click a button.
    b->setAutoDefault(false);
    return b;
}

void pintaFundo(QWidget *w, const QColor &cor)
{
    ui::pinta(w, QPalette::Window, cor);
}

dados::DataSet &tipos()
{
    return DM->sql_tipos;
}

// A field of the current row; nothing while the types are closed.
QString textoDe(const QString &campo)
{
    return tipos().active() ? tipos().fieldByName(campo).asString() : QString();
}

} // namespace

QString pastaDeTipoNovo()
{
    // Looked up at each call, so a storage folder that appears or vanishes while the window is
    // open changes the answer.
    return QFileInfo(dir_storage).isDir() ? dir_storage : dir_programa;
}

QString nomeDoQuadrado(const QString &nomeBotao)
{
    QString nome = nomeBotao;
    const qsizetype onde = nome.indexOf(QLatin1String("Button"), 0, Qt::CaseInsensitive);
    // "ButtonColor" becomes "ShapeColor"; the 6 is the length of "Button". A name without that
    // word comes back unchanged.
    if (onde >= 0)
        nome.replace(onde, 6, QStringLiteral("Shape"));
    return nome;
}

CoresVcl::TColor corDoTipo(const QString &texto)
{
    // No text is a normal state, a type without colours, and is kept apart from unreadable text,
    // which throws.
    if (texto.isEmpty())
        return kCinza;
    const std::optional<CoresVcl::TColor> lida = CoresVcl::textoParaCor(texto);
    if (!lida)
        throw Erro(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
    return *lida;
}

TFrmTipo::TFrmTipo(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmTipo"));
    setWindowTitle(QStringLiteral("Cadastro de tipos - modalidades"));
    setModal(true);
    // A closed window is not used again: the next opening creates another.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(419, 445);
    pintaFundo(this, CoresVcl::paraQColor(cor("clGray")));

    // The binders, the model and the connections made by ligaEventos take the widget pointers set
    // here, so this call comes first.
    criaControles();
    ligaEventos();
    // The window starts on the row where the types stand.
    ui::executaTratado([this] { DBEdit1Change(DBEdit1); });
}

TFrmTipo::~TFrmTipo()
{
    // Deletion on close is deferred and FormClose has already emptied FrmTipo, so a newer window
    // may be registered by now; the test keeps its pointer from being wiped.
    if (FrmTipo == this)
        FrmTipo = nullptr;
}

void TFrmTipo::criaControles()
{
    DBNavigator1 = controle<dados::DBNavigator>(this, "DBNavigator1", 8, 8, 234, 25);
    DBNavigator1->setVisibleButtons(
        { dados::DBNavigator::Button::Prior, dados::DBNavigator::Button::Next, dados::DBNavigator::Button::Insert,
            dados::DBNavigator::Button::Delete, dados::DBNavigator::Button::Post, dados::DBNavigator::Button::Cancel });
    DBNavigator1->setConfirmDelete(false);
    SpeedButton7 = botao(this, "SpeedButton7", QStringLiteral("Cria Tipos padrão"), 264, 8, 147, 25);

    LbL_Padrao = comTexto<QLabel>(this, "LbL_Padrao", QStringLiteral("Tipo"), 8, 42, 60, 16);
    DBEdit1 = controle<QLineEdit>(this, "DBEdit1", 8, 58, 121, 21);
    LbL_Padrao->setBuddy(DBEdit1);
    Chk_Tipo = comTexto<QCheckBox>(this, "Chk_Tipo", QStringLiteral("Tipo padrão"), 144, 60, 113, 17);

    Label21 = comTexto<QLabel>(this, "Label21", QStringLiteral("Diretório"), 8, 86, 60, 16);
    DBEdit2 = controle<QLineEdit>(this, "DBEdit2", 8, 102, 297, 21);
    Label21->setBuddy(DBEdit2);
    SpeedButton6 = botao(this, "SpeedButton6", QStringLiteral("Seleciona local"), 312, 100, 99, 25);

    Panel1 = controle<QFrame>(this, "Panel1", 8, 132, 403, 49);
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setFrameShadow(QFrame::Raised);
    pintaFundo(Panel1, QColor(183, 176, 164));
    SpeedButton1 = botao(Panel1, "SpeedButton1", QStringLiteral("Cor padrão"), 8, 12, 97, 25);
    // The object names are part of the logic: escolheCorDoBotao derives "ShapeBackground" from
    // "ButtonBackground" and searches for it. Rename a button and its square together, or the
    // click finds nothing and returns.
    ButtonBackground = botao(Panel1, "ButtonBackground", QStringLiteral("Fundo Grid"), 120, 12, 97, 25);
    ShapeBackground = controle<QuadradoCor>(Panel1, "ShapeBackground", 222, 12, 25, 25);
    ShapeBackground->setCor(kCinza);
    ButtonColor = botao(Panel1, "ButtonColor", QStringLiteral("Cor Fonte"), 264, 12, 97, 25);
    ShapeColor = controle<QuadradoCor>(Panel1, "ShapeColor", 366, 12, 25, 25);
    ShapeColor->setCor(kPreto);

    DBGrid1 = controle<QTableView>(this, "DBGrid1", 8, 189, 403, 248);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setShowGrid(true);
    // Takes focus by mouse only, which leaves the grid out of the Tab sequence.
    DBGrid1->setFocusPolicy(Qt::ClickFocus);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBGrid1->horizontalHeader()->setSectionsMovable(false);
    ui::pinta(DBGrid1, QPalette::Base, CoresVcl::paraQColor(cor("clMedGray")));
    ui::pinta(DBGrid1, QPalette::Text, CoresVcl::paraQColor(cor("clWindowText")));
    ui::pinta(DBGrid1->horizontalHeader(), QPalette::Button, CoresVcl::paraQColor(cor("clAppWorkSpace")));
    ui::pinta(DBGrid1->horizontalHeader(), QPalette::ButtonText, CoresVcl::paraQColor(cor("clWindowText")));

    setTabOrder(DBEdit1, Chk_Tipo);
    setTabOrder(Chk_Tipo, DBEdit2);
}

void TFrmTipo::ligaEventos()
{
    DBNavigator1->setDataSet(DM->DMTipos);
    m_tipo = new dados::LineEditBinder(DBEdit1, DM->DMTipos, kTipo, dados::CharCase::Upper);
    // The refresh of the check box and squares hangs on the code box alone; the folder box has no
    // such callback.
    m_tipo->onChange = [this] { DBEdit1Change(DBEdit1); };
    m_diretorio = new dados::LineEditBinder(DBEdit2, DM->DMTipos, kDiretorio, dados::CharCase::Upper);

    m_modelo = new dados::DataSetModel(DM->DMTipos, this);
    m_modelo->setColumns({ { kTipo, QString(), 83 }, { kDiretorio, QString(), 261 } });
    m_modelo->setPaintHook([this](dados::DataSetModel::Cell &celula) { DBGrid1DrawColumnCell(celula); });
    DBGrid1->setItemDelegate(new ui::DelegadoGrade(DBGrid1));
    m_modelo->attach(DBGrid1);

    // The handler gets the clicked button as its Sender, which the two colour handlers need in
    // order to find their square by name.
    const auto liga = [this](QPushButton *b, void (TFrmTipo::*tratador)(QObject *)) {
        connect(b, &QPushButton::clicked, this, ui::tratado([this, b, tratador] { (this->*tratador)(b); }));
    };
    liga(SpeedButton7, &TFrmTipo::SpeedButton7Click);
    liga(SpeedButton1, &TFrmTipo::SpeedButton1Click);
    liga(ButtonBackground, &TFrmTipo::ButtonBackgroundClick);
    liga(ButtonColor, &TFrmTipo::ButtonColorClick);
    liga(SpeedButton6, &TFrmTipo::SpeedButton6Click);
    // The box's handler runs at every change of its state, also when the program sets it.
    connect(Chk_Tipo, &QCheckBox::toggled, this, ui::tratado([this] { Chk_TipoClick(Chk_Tipo); }));
    // QDialog emits finished however the window is dismissed, so the pointer is cleared on each of
    // those ways out.
    connect(this, &QDialog::finished, this, ui::tratado([this] { FormClose(this); }));
}

void TFrmTipo::editaSeNavegando()
{
    if (!tipos().inEditMode())
        tipos().edit();
}

void TFrmTipo::DBEdit1Change(QObject *)
{
    dados::DataSet &t = tipos();
    // Repeated at every change while the row is new: a folder set before the code is typed gives way.
    if (t.state() == dados::DataSetState::Insert)
        t.fieldByName(kDiretorio).setAsString(pastaDeTipoNovo());
    // When this ticks the box, toggled fires and Chk_TipoClick writes the setting again with the
    // value it already had: on the row whose code equals the stored default, that same code is
    // stored.
    Chk_Tipo->setChecked(textoDe(kTipo) == LeGravaRegistro(QStringLiteral("ler"), kTipoPadrao, QString()));
    // The colours come last because corDoTipo throws on unreadable text; the folder and the check
    // box are already up to date by then. A bad font colour also leaves the background square as
    // it was.
    ShapeColor->setCor(corDoTipo(textoDe(kCorFonte)));
    ShapeBackground->setCor(corDoTipo(textoDe(kCorFundo)));
}

void TFrmTipo::DBGrid1DrawColumnCell(dados::DataSetModel::Cell &celula)
{
    // The grid's own colours for the current row, which the type's colours override in its code cell.
    if (celula.selected) {
        celula.text = DBGrid1->palette().color(QPalette::HighlightedText);
        celula.background = DBGrid1->palette().color(QPalette::Highlight);
    }
    // Cells other than the type code are finished here, with the grid's own or the highlight
    // colours.
    if (!celula.field || celula.field->fieldName() != kTipo)
        return;
    // A colour text that cannot be read keeps the grid's colours: a failure here would come back at
    // every repaint. The window's code box reports such a row when it is shown.
    const auto aplica = [&celula](const QString &campo, QColor &destino) {
        const QString texto = celula.dataSet->fieldByName(campo).asString();
        if (texto.isEmpty())
            return;
        if (const std::optional<CoresVcl::TColor> lida = CoresVcl::textoParaCor(texto))
            destino = CoresVcl::paraQColor(*lida);
    };
    // Each colour is applied on its own: a type with only a background colour keeps the text
    // colour the cell already had.
    aplica(kCorFonte, celula.text);
    aplica(kCorFundo, celula.background);
}

void TFrmTipo::SpeedButton7Click(QObject *)
{
    // Without a folder of its own: each new row takes the folder of the code box's rule.
    ResetaTiposPadrao(tipos(), std::nullopt);
    tipos().first();
}

void TFrmTipo::SpeedButton1Click(QObject *)
{
    // The post below saves the whole row, so other pending changes to it are stored along with the
    // cleared colours.
    editaSeNavegando();
    tipos().fieldByName(kCorFonte).setAsString(QString());
    tipos().fieldByName(kCorFundo).setAsString(QString());
    tipos().post();
    // Gray is what corDoTipo gives for the empty texts just stored. A post that throws never gets
    // here, and the squares keep their former colours.
    ShapeColor->setCor(kCinza);
    ShapeBackground->setCor(kCinza);
}

void TFrmTipo::ButtonBackgroundClick(QObject *Sender)
{
    escolheCorDoBotao(Sender);
}

void TFrmTipo::ButtonColorClick(QObject *Sender)
{
    escolheCorDoBotao(Sender);
}

void TFrmTipo::escolheCorDoBotao(QObject *botao)
{
    auto *quadrado = findChild<QuadradoCor *>(nomeDoQuadrado(botao->objectName()));
    if (!quadrado)
        return;
    // The dialog opens on the square's present colour. Cancelling returns before the row enters
    // edit mode, so nothing changes.
    const std::optional<QColor> escolhida = ui::dialogos().escolheCor(CoresVcl::paraQColor(quadrado->cor()));
    if (!escolhida)
        return;
    // The square must be set before the fields are written, since both texts are read back from
    // the squares. For a type without colours both start gray: choosing red for the font stores
    // red as the font and gray as an explicit background.
    quadrado->setCor(CoresVcl::deQColor(*escolhida));
    editaSeNavegando();
    // Both colours are written whichever button was pressed.
    tipos().fieldByName(kCorFonte).setAsString(CoresVcl::corParaTexto(ShapeColor->cor()));
    tipos().fieldByName(kCorFundo).setAsString(CoresVcl::corParaTexto(ShapeBackground->cor()));
    tipos().post();
}

void TFrmTipo::SpeedButton6Click(QObject *)
{
    const std::optional<QString> escolhida = ui::dialogos().selecionaDiretorio(dir_programa, true, kContextoAjudaPasta);
    if (escolhida)
        editaSeNavegando();
    // Cancelling does not end the handler: value_or then supplies dir_programa as the folder.
    const QString pasta = Caminhos::semBarraFinal(escolhida.value_or(dir_programa));
    // Stored with the row's next post; a browsed row (after Cancel) only shows it in the box.
    if (tipos().inEditMode())
        tipos().fieldByName(kDiretorio).setAsString(pasta);
    DBEdit2->setText(pasta);
}

void TFrmTipo::Chk_TipoClick(QObject *)
{
    // Unticking writes nothing, so the stored default stays until the box is ticked on some type.
    // The same test keeps DBEdit1Change from altering the setting when it unticks the box for
    // another row.
    if (Chk_Tipo->isChecked())
        LeGravaRegistro(QStringLiteral("escrever"), kTipoPadrao, textoDe(kTipo));
}

void TFrmTipo::FormClose(QObject *)
{
    // Done at once rather than left to the destructor, which runs later, so a new window can be
    // created in between.
    FrmTipo = nullptr;
}
