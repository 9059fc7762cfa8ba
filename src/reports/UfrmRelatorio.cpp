/*
 * Runs the reports window with its four tabs: proof of airing, clip inventory, air log and
 * playlist mirror. The constructor declares the datasets, builds the controls, joins the two
 * through grid models and then connects the events. Each showing opens the queries, refills the
 * choice lists and copies the clips table into memory with a mark telling whether the file exists;
 * closing empties and closes the window's own datasets but keeps the window for the next showing.
 * PreencheListas is a free function that works through the global FrmRelatorio, so that pointer
 * must be set before the window is shown. The air log itself belongs to the data module and is
 * shared with it.
 */
#include "UfrmRelatorio.h"

#include "Controles.h"
#include "CoresVcl.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "Dialogos.h"
#include "Erro.h"
#include "Estilo.h"
#include "Field.h"
#include "GrupoRadio.h"
#include "IMFile.h"
#include "IMObject.h"
#include "IMPlaylist.h"
#include "IMProps.h"
#include "ListaArquivos.h"
#include "Localidade.h"
#include "Midia.h"
#include "RegrasRelatorio.h"
#include "Tratador.h"
#include "UDataModule.h"
#include "UFrmPrincipal.h"
#include "XmlPlaylist.h"
#include "funcoes.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QShowEvent>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <vector>

TFrmRelatorio *FrmRelatorio = nullptr;

namespace {

using dados::FieldType;
using ui::comTexto;
using ui::controle;

const QString kTodos = QStringLiteral("TODOS");
const QString kSim = QStringLiteral("SIM");
const QString kNao = QStringLiteral("NÃO");

// Translates a colour identifier such as "clGray" into a Qt colour. An identifier that
// textoParaCor does not know falls back to colour value 0 instead of failing.
QColor cor(const char *identificador)
{
    return CoresVcl::paraQColor(CoresVcl::textoParaCor(QLatin1String(identificador)).value_or(0));
}

using ui::pinta;

// A grid of the window: its background and, when given, the colour of its fixed cells.
QTableView *grade(QWidget *pai, const char *nome, int x, int y, int largura, int altura, const char *fundo,
    const char *fixas = nullptr)
{
    auto *g = controle<QTableView>(pai, nome, x, y, largura, altura);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setVisible(false);
    pinta(g, QPalette::Base, cor(fundo));
    // The grid's fonts keep the window-text colour.
    pinta(g, QPalette::Text, cor("clWindowText"));
    // Grids that pass no second colour, DBGrid2 and DBGrid4, keep the header as the style draws
    // it. The others need the automatic fill, or the palette's Button colour might not show behind
    // the header.
    if (fixas) {
        g->horizontalHeader()->setAutoFillBackground(true);
        pinta(g->horizontalHeader(), QPalette::Button, cor(fixas));
        pinta(g->horizontalHeader(), QPalette::ButtonText, cor("clWindowText"));
    }
    return g;
}

// Buttons created with habilitado false wait for data: btImprimir and btsumario are enabled by
// BtFiltrarClick, the playlist buttons by a picked file or a loaded playlist.
QPushButton *botao(
    QWidget *pai, const char *nome, const QString &texto, int x, int y, int largura, int altura, bool habilitado = true)
{
    auto *b = comTexto<QPushButton>(pai, nome, texto, x, y, largura, altura);
    b->setAutoDefault(false);
    b->setEnabled(habilitado);
    return b;
}

QLabel *rotulo(QWidget *pai, const char *nome, const QString &texto, int x, int y, int largura, int altura = 13)
{
    return comTexto<QLabel>(pai, nome, texto, x, y, largura, altura);
}

QDateEdit *seletorData(QWidget *pai, const char *nome, int x, int y)
{
    auto *d = controle<QDateEdit>(pai, nome, x, y, 100, 21);
    d->setCalendarPopup(true);
    d->setDisplayFormat(Localidade::formatoDataCurta());
    return d;
}

dados::DataSetModel::Column coluna(const QString &campo, const QString &titulo = QString())
{
    return { campo, titulo, 0 };
}

// Whether a path names an existing file, links followed; an empty path names none.
bool existeArquivo(const QString &caminho)
{
    // A folder of that name does not count as a file, so a clip whose path leads to a directory is
    // listed as absent.
    return !caminho.isEmpty() && QFileInfo(caminho).isFile();
}

// Keeps the grids still while many rows are added.
class ControlesSuspensos final
{
public:
    explicit ControlesSuspensos(dados::DataSet &d)
        : m_d(d)
    {
        m_d.disableControls();
    }
    // Enabling in the destructor also covers early exits, such as the Erro that
    // BtSelecionaPlaylistClick throws in the middle of its loop. The dataset must outlive this
    // object, which holds just a reference to it.
    ~ControlesSuspensos() { m_d.enableControls(); }
    Q_DISABLE_COPY_MOVE(ControlesSuspensos)

private:
    dados::DataSet &m_d;
};

// Deletes from the table every air-log row that the dataset holds, in one transaction (a row at a
// time, each committed on its own, takes minutes for a year of log), then reads the log again: what
// the playout wrote meanwhile stays. A row already gone fails as the deletion of that row would;
// the rows deleted until then stay deleted.
void apagaLinhasDoLog(dados::SqlQuery &log)
{
    // Upper limit of IDs in one DELETE. A log of 600 rows goes out as commands of 250, 250 and 100
    // IDs.
    constexpr int kPorComando = 250;
    const dados::Field &chave = log.fieldByName(QStringLiteral("ID"));
    // The IDs are copied out before the first deletion, which fixes the set of rows to delete:
    // whatever enters the table after the dataset was read is not among them.
    std::vector<qlonglong> ids;
    ids.reserve(static_cast<size_t>(log.recordCount()));
    for (int i = 0; i < log.recordCount(); ++i)
        ids.push_back(log.valueAt(i, chave).toLongLong());
    // Leaving here, before the guard below exists, means that an empty log starts no transaction
    // and is not read again.
    if (ids.empty())
        return;

    QSqlDatabase banco = DM->FDConnection1.database();
    // transaction() returns false when the driver cannot begin one. The deletions then run without
    // it, and the guard below has nothing to commit.
    const bool transacao = banco.transaction();
    bool faltou = false;
    // Runs on every way out from here, including both kinds of Erro below: it commits what has
    // been deleted so far, rolls back if the commit fails, and reads the log again so that the
    // grid shows the table's real content. Being declared before comando, it runs after that query
    // has been destroyed, so no statement is still open at the commit.
    const auto fim = qScopeGuard([&] {
        if (transacao && !banco.commit())
            banco.rollback();
        log.close();
        log.open();
    });
    QSqlQuery comando(banco);
    int preparadoPara = 0;
    for (size_t inicio = 0; inicio < ids.size(); inicio += kPorComando) {
        const int n = static_cast<int>(std::min<size_t>(kPorComando, ids.size() - inicio));
        // The statement is prepared again just when the number of markers changes. With 600 rows
        // that happens twice, for 250 and for 100; the second batch of 250 reuses the first
        // statement with new values.
        if (n != preparadoPara) {
            QStringList marcas;
            for (int i = 0; i < n; ++i)
                marcas << QStringLiteral("?");
            if (!comando.prepare(QStringLiteral("DELETE FROM log WHERE ID IN (%1)").arg(marcas.join(u','))))
                throw Erro(QStringLiteral("%1: %2").arg(log.objectName(), comando.lastError().text()));
            preparadoPara = n;
        }
        for (int i = 0; i < n; ++i)
            comando.bindValue(i, ids[inicio + static_cast<size_t>(i)]);
        if (!comando.exec())
            throw Erro(QStringLiteral("%1: %2").arg(log.objectName(), comando.lastError().text()));
        // Fewer deleted rows than IDs, say 249 for 250, means that a row had already gone. The
        // flag is merely remembered, so the remaining batches are still deleted and the error
        // comes once, at the end.
        faltou = faltou || comando.numRowsAffected() < n;
    }
    if (faltou)
        throw Erro(QStringLiteral("%1: o registro foi alterado ou excluído por outro usuário").arg(log.objectName()));
}

} // namespace

TFrmRelatorio::TFrmRelatorio(QWidget *parent)
    : QWidget(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmRelatorio"));
    setWindowTitle(QStringLiteral("Emissão de relatórios"));
    setFixedSize(LarguraProjeto, AlturaProjeto);
    QFont fonte(QStringLiteral("MS Sans Serif"));
    fonte.setPixelSize(11);
    ui::fonteDaJanela(this, fonte);
    pinta(this, QPalette::Window, cor("clAppWorkSpace"));
    setAutoFillBackground(true);
    // The fixed size has been set above, so rect() already has its final measure when the window
    // is centred on the usable part of its screen.
    if (const QScreen *tela = screen())
        move(tela->availableGeometry().center() - rect().center());

    // The order matters: ligaDados joins datasets with grids and so needs the two steps before it,
    // and ligaEventos connects controls that criaControles has made.
    declaraDados();
    criaControles();
    ligaDados();
    ligaEventos();
}

TFrmRelatorio::~TFrmRelatorio()
{
    // Another window may have been registered in the meantime; the global pointer is cleared just
    // when it still names this one.
    if (FrmRelatorio == this)
        FrmRelatorio = nullptr;
}

void TFrmRelatorio::declaraDados()
{
    // Names a query and puts it on the data module's connection. DM must therefore exist before
    // this window is constructed. The two in-memory tables further down do without it.
    const auto conecta = [](dados::SqlQuery &q, const char *nome) {
        q.setObjectName(QLatin1String(nome));
        q.setConnection(&DM->FDConnection1);
    };
    conecta(sql_relatorio, "sql_relatorio");
    sql_relatorio.setSql({ QStringLiteral("select * from log"), QStringLiteral("order by id ") });
    sql_relatorio.addField(QStringLiteral("ID"), FieldType::AutoInc);
    sql_relatorio.addField(QStringLiteral("PROGRAMA"), FieldType::WideString, 45);
    sql_relatorio.addField(QStringLiteral("TITULO"), FieldType::WideString, 50);
    sql_relatorio.addField(QStringLiteral("DURACAO"), FieldType::WideString, 20);
    sql_relatorio.addField(QStringLiteral("EXIBIDO"), FieldType::WideString, 20);
    sql_relatorio.addField(QStringLiteral("HORARIO"), FieldType::DateTime);
    sql_relatorio.addField(QStringLiteral("CLIENTE"), FieldType::WideString, 45);
    sql_relatorio.addField(QStringLiteral("USUARIO"), FieldType::WideString, 20);
    // Filtering is switched on once, here. From then on BtFiltrarClick just replaces the filter
    // text.
    sql_relatorio.setFiltered(true);

    conecta(sql_sumario, "sql_sumario");
    // This text fixes the three result columns but is never the one that runs: BtFiltrarClick puts
    // in the SQL for the chosen period before it opens the query. The replacement must deliver the
    // same column names, qtd, cliente and titulo.
    sql_sumario.setSql({ QStringLiteral("select count(*)as qtd , cliente, titulo  from log WHERE 1"),
        QStringLiteral("group by cliente , titulo  "), QStringLiteral("order by count(*)  desc") });
    sql_sumario.addField(QStringLiteral("qtd"), FieldType::Integer).setReadOnly(true);
    sql_sumario.addField(QStringLiteral("cliente"), FieldType::WideString, 45);
    sql_sumario.addField(QStringLiteral("titulo"), FieldType::WideString, 50);

    conecta(Sql_Clientes, "Sql_Clientes");
    Sql_Clientes.setSql({ QStringLiteral("Select * from clientes"), QStringLiteral("order by cliente") });
    Sql_Clientes.addField(QStringLiteral("ID"), FieldType::AutoInc);
    Sql_Clientes.addField(QStringLiteral("CLIENTE"), FieldType::WideString, 45);

    conecta(sql_clipes_BASE, "sql_clipes_BASE");
    sql_clipes_BASE.setSql({ QStringLiteral("select * from clips"), QStringLiteral("order by codigo") });
    sql_clipes_BASE.addField(QStringLiteral("ID"), FieldType::AutoInc);
    sql_clipes_BASE.addField(QStringLiteral("CODIGO"), FieldType::WideString, 25);
    sql_clipes_BASE.addField(QStringLiteral("TIPO"), FieldType::WideString, 30);
    sql_clipes_BASE.addField(QStringLiteral("TITULO"), FieldType::WideString, 50);
    sql_clipes_BASE.addField(QStringLiteral("ARQUIVO"), FieldType::WideString, 255);
    sql_clipes_BASE.addField(QStringLiteral("CLIENTE"), FieldType::WideString, 100);
    sql_clipes_BASE.setFilterCaseInsensitive(true);
    sql_clipes_BASE.setFiltered(true);

    // In-memory copy of sql_clipes_BASE, filled by FormShow. It exists because PRESENTE is no
    // column of the clips query: it is worked out from the disk, and the inventory grid has to
    // show it and filter by it.
    sql_clipes.setObjectName(QStringLiteral("sql_clipes"));
    sql_clipes.addField(QStringLiteral("ID"), FieldType::Integer);
    sql_clipes.addField(QStringLiteral("CODIGO"), FieldType::String, 20);
    sql_clipes.addField(QStringLiteral("TIPO"), FieldType::String, 20);
    sql_clipes.addField(QStringLiteral("TITULO"), FieldType::String, 80);
    sql_clipes.addField(QStringLiteral("ARQUIVO"), FieldType::String, 120);
    sql_clipes.addField(QStringLiteral("CLIENTE"), FieldType::String, 120);
    sql_clipes.addField(QStringLiteral("PRESENTE"), FieldType::String, 5);
    sql_clipes.createDataSet();

    // Holds the rows of the playlist last loaded by BtSelecionaPlaylistClick. It has no
    // connection, so what is typed into its grid changes neither the database nor the playlist
    // file.
    TbPlayList.setObjectName(QStringLiteral("TbPlayList"));
    TbPlayList.addField(QStringLiteral("ID"), FieldType::String, 20);
    TbPlayList.addField(QStringLiteral("Codigo"), FieldType::WideString, 10);
    TbPlayList.addField(QStringLiteral("Titulo"), FieldType::WideString, 100);
    TbPlayList.addField(QStringLiteral("Duracao"), FieldType::WideString, 15);
    TbPlayList.addField(QStringLiteral("Presente"), FieldType::WideString, 3);
    TbPlayList.createDataSet();
}

void TFrmRelatorio::criaControles()
{
    PageControl1 = controle<QTabWidget>(this, "PageControl1", 0, 0, LarguraProjeto, AlturaProjeto);
    const auto aba = [this](const char *nome, const QString &titulo) {
        // Created without a parent on purpose of ownership: addTab hands the page to the tab
        // widget, which destroys it together with the window.
        auto *p = new QWidget;
        p->setObjectName(QLatin1String(nome));
        PageControl1->addTab(p, titulo);
        return p;
    };
    TabSheet1 = aba("TabSheet1", QStringLiteral("Comprovante de exibição"));
    TabSheet2 = aba("TabSheet2", QStringLiteral("Inventário de clipes"));
    TabSheet3 = aba("TabSheet3", QStringLiteral("Log de exibição"));
    PreviewPL = aba("PreviewPL", QStringLiteral("Espelho do roteiro"));
    criaAbaComprovante();
    criaAbaInventario();
    criaAbaLog();
    criaAbaEspelho();
}

void TFrmRelatorio::criaAbaComprovante()
{
    QWidget *p = TabSheet1;
    Label1 = rotulo(p, "Label1", QStringLiteral("Clientes"), 8, 4, 60);
    listaClientes = controle<QListWidget>(p, "listaClientes", 8, 20, 200, 150);
    pinta(listaClientes, QPalette::Base, cor("cl3DDkShadow"));
    pinta(listaClientes, QPalette::Text, cor("clYellow"));
    Label1->setBuddy(listaClientes);

    RGCanal = controle<ui::GrupoRadio>(p, "RGCanal", 216, 4, 120, 90);
    RGCanal->setTitle(QStringLiteral("Canal de PlayList "));
    RGCanal->setItems({ QStringLiteral("Todos"), QStringLiteral("1"), QStringLiteral("2") });
    RGCanal->setItemIndex(0);

    Label2 = rotulo(p, "Label2", QStringLiteral("Código"), 216, 104, 60);
    ComboClipe = controle<QComboBox>(p, "ComboClipe", 216, 120, 120, 21);
    ComboClipe->setEditable(true);
    // BtFiltrarClick accepts a typed text just when it is in the list, so typing must not add
    // entries. Taking the completer away keeps Qt from finishing the text on its own while the
    // user types.
    ComboClipe->setInsertPolicy(QComboBox::NoInsert);
    ComboClipe->setCompleter(nullptr);
    pinta(ComboClipe, QPalette::Base, cor("clMedGray"));
    pinta(ComboClipe, QPalette::Text, cor("clWindowText"));
    Label2->setBuddy(ComboClipe);

    GroupBox1 = controle<QGroupBox>(p, "GroupBox1", 344, 4, 335, 166);
    GroupBox1->setTitle(QStringLiteral("Período selecionado"));
    Label3 = rotulo(GroupBox1, "Label3", QStringLiteral("Início >="), 12, 20, 60);
    inicio = seletorData(GroupBox1, "inicio", 12, 36);
    Label4 = rotulo(GroupBox1, "Label4", QStringLiteral("Fim <"), 124, 20, 60);
    fim = seletorData(GroupBox1, "fim", 124, 36);
    BtFiltrar = botao(GroupBox1, "BtFiltrar", QStringLiteral("Filtrar"), 236, 34, 88, 25);
    btImprimir = botao(GroupBox1, "btImprimir", QStringLiteral("Sintético"), 12, 72, 150, 25, false);
    btsumario = botao(GroupBox1, "btsumario", QStringLiteral("Sumário"), 174, 72, 150, 25, false);
    BtEmailSint = botao(GroupBox1, "BtEmailSint", QStringLiteral("Email sintético"), 12, 104, 150, 25);
    BtEmailSum = botao(GroupBox1, "BtEmailSum", QStringLiteral("Email sumário"), 174, 104, 150, 25);

    DBGrid1 = grade(p, "DBGrid1", 0, 178, LarguraProjeto - 6, 296, "clGrayText", "clGray");
}

void TFrmRelatorio::criaAbaInventario()
{
    QWidget *p = TabSheet2;
    RgVideoPresent = controle<ui::GrupoRadio>(p, "RgVideoPresent", 8, 4, 280, 40);
    RgVideoPresent->setTitle(QStringLiteral("Video"));
    RgVideoPresent->setColumns(3);
    RgVideoPresent->setItems({ QStringLiteral("Todos"), QStringLiteral("Presentes"), QStringLiteral("Ausentes") });
    RgVideoPresent->setItemIndex(0);
    LblRegistros = rotulo(p, "LblRegistros", QStringLiteral("Registros"), 300, 20, 120);
    BtPrimtInventario = botao(p, "BtPrimtInventario", QStringLiteral("Imprimir"), 430, 14, 80, 25);
    BtEmailInventario = botao(p, "BtEmailInventario", QStringLiteral("Email inventário de clipes"), 516, 14, 165, 25);
    DBGrid2 = grade(p, "DBGrid2", 0, 52, LarguraProjeto - 6, 422, "clGray");
}

void TFrmRelatorio::criaAbaLog()
{
    QWidget *p = TabSheet3;
    Label5 = rotulo(p, "Label5", QStringLiteral("Log de exibição de clipes"), 8, 6, 260, 22);
    QFont maior = Label5->font();
    maior.setPixelSize(18);
    Label5->setFont(maior);

    using Botao = dados::DBNavigator::Button;
    DBNavigator1 = controle<dados::DBNavigator>(p, "DBNavigator1", 8, 34, 75, 25);
    DBNavigator1->setVisibleButtons({ Botao::First, Botao::Last, Botao::Delete });
    // A single row is deleted from the navigator without a question. Clearing the whole log, on
    // SpeedButton3, does ask first.
    DBNavigator1->setConfirmDelete(false);

    SpeedButton3 = botao(p, "SpeedButton3", QStringLiteral("Limpar o log"), 92, 34, 100, 25);
    QFont negrito = SpeedButton3->font();
    negrito.setBold(true);
    SpeedButton3->setFont(negrito);
    BtImpLog = botao(p, "BtImpLog", QStringLiteral("Imprime Log"), 400, 34, 100, 25);
    BtEmailLog = botao(p, "BtEmailLog", QStringLiteral("Email log de exibição"), 506, 34, 175, 25);
    DBGrid3 = grade(p, "DBGrid3", 0, 66, LarguraProjeto - 6, 408, "clGrayText", "clGray");
}

void TFrmRelatorio::criaAbaEspelho()
{
    QWidget *p = PreviewPL;
    PanelTopPreview = controle<QWidget>(p, "PanelTopPreview", 0, 0, LarguraProjeto - 6, 137);

    PlayListBox = controle<ui::ListaArquivos>(PanelTopPreview, "PlayListBox", 0, 0, 300, 137);
    PlayListBox->setMask(QStringLiteral("*.xml"));
    PlayListBox->setFrameShape(QFrame::Box);
    PlayListBox->setToolTip(QStringLiteral("Duplo clique carrega o roteiro"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(13);
    PlayListBox->setFont(arial);
    pinta(PlayListBox, QPalette::Base, CoresVcl::paraQColor(4210752));
    pinta(PlayListBox, QPalette::Text, cor("clSilver"));

    RGPresentVideos = controle<ui::GrupoRadio>(PanelTopPreview, "RGPresentVideos", 308, 4, 110, 90);
    RGPresentVideos->setTitle(QStringLiteral("Video"));
    RGPresentVideos->setItems({ QStringLiteral("Todos"), QStringLiteral("Presentes"), QStringLiteral("Ausentes") });
    RGPresentVideos->setItemIndex(0);

    BtSelecionaPlaylist
        = botao(PanelTopPreview, "BtSelecionaPlaylist", QStringLiteral("Seleciona playlist"), 426, 4, 255, 25, false);
    BtImprimePlayList = botao(
        PanelTopPreview, "BtImprimePlayList", QStringLiteral("Imprimir espelho do roteiro"), 426, 34, 255, 25, false);
    BtEnviaEmailPlaylist = botao(
        PanelTopPreview, "BtEnviaEmailPlaylist", QStringLiteral("Email espelho do roteiro"), 426, 64, 255, 25, false);
    Label6 = rotulo(PanelTopPreview, "Label6", QStringLiteral("Enviar cópia para:"), 308, 100, 110);
    EdCopiaEmail = controle<QLineEdit>(PanelTopPreview, "EdCopiaEmail", 426, 96, 255, 21);
    Label6->setBuddy(EdCopiaEmail);

    DBGrid4 = grade(p, "DBGrid4", 0, 137, LarguraProjeto - 6, 337, "clWindow");
    // grade() forbids editing in every grid it makes, so this one has to allow it again. It works
    // together with setEditable(true) on the grid's model in ligaDados; both are needed before a
    // cell can be changed.
    DBGrid4->setEditTriggers(
        QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
}

void TFrmRelatorio::ligaDados()
{
    m_modeloRelatorio = new dados::DataSetModel(&sql_relatorio, this);
    m_modeloRelatorio->setColumns(
        { coluna(QStringLiteral("ID")), coluna(QStringLiteral("USUARIO"), QStringLiteral("PlayList")),
            coluna(QStringLiteral("PROGRAMA"), QStringLiteral("Código")),
            coluna(QStringLiteral("CLIENTE"), QStringLiteral("Cliente")),
            coluna(QStringLiteral("TITULO"), QStringLiteral("Título")),
            coluna(QStringLiteral("HORARIO"), QStringLiteral("Horário")),
            coluna(QStringLiteral("DURACAO"), QStringLiteral("Duração")) });
    m_modeloRelatorio->attach(DBGrid1);

    m_modeloClipes = new dados::DataSetModel(&sql_clipes, this);
    m_modeloClipes->setColumns({ coluna(QStringLiteral("CODIGO"), QStringLiteral("CÓDIGO")),
        coluna(QStringLiteral("TITULO")), coluna(QStringLiteral("CLIENTE")), coluna(QStringLiteral("PRESENTE")),
        coluna(QStringLiteral("TIPO")), coluna(QStringLiteral("ARQUIVO")), coluna(QStringLiteral("PRESENTE")) });
    m_modeloClipes->attach(DBGrid2);

    m_modeloLog = new dados::DataSetModel(&DM->sql_log, this);
    m_modeloLog->setColumns(
        { coluna(QStringLiteral("ID")), coluna(QStringLiteral("USUARIO"), QStringLiteral("PLAYLIST")),
            coluna(QStringLiteral("PROGRAMA"), QStringLiteral("CÓDIGO")), coluna(QStringLiteral("TITULO")),
            coluna(QStringLiteral("DURACAO")), coluna(QStringLiteral("EXIBIDO")), coluna(QStringLiteral("HORARIO")),
            coluna(QStringLiteral("CLIENTE")) });
    m_modeloLog->attach(DBGrid3);
    // Navigator and grid model share the same dataset of the data module, so moving or deleting
    // with the navigator acts on the rows that DBGrid3 shows.
    DBNavigator1->setDataSet(&DM->sql_log);

    m_modeloPlayList = new dados::DataSetModel(&TbPlayList, this);
    m_modeloPlayList->setColumns({ coluna(QStringLiteral("ID")), coluna(QStringLiteral("Codigo")),
        coluna(QStringLiteral("Titulo")), coluna(QStringLiteral("Duracao")), coluna(QStringLiteral("Presente")) });
    m_modeloPlayList->setEditable(true);
    m_modeloPlayList->attach(DBGrid4);
}

void TFrmRelatorio::ligaEventos()
{
    // Connects a button to a handler and passes the button itself as Sender. The pointers are
    // captured by value because the lambda outlives this function, and ui::tratado wraps the call
    // as it does for the other connections here.
    const auto liga = [this](QPushButton *b, void (TFrmRelatorio::*tratador)(QObject *)) {
        connect(b, &QPushButton::clicked, this, ui::tratado([this, b, tratador] { (this->*tratador)(b); }));
    };
    liga(BtFiltrar, &TFrmRelatorio::BtFiltrarClick);
    liga(SpeedButton3, &TFrmRelatorio::SpeedButton3Click);
    liga(BtSelecionaPlaylist, &TFrmRelatorio::BtSelecionaPlaylistClick);

    // A choice from the list or typing: the program's own changes of the box do not filter.
    connect(ComboClipe, &QComboBox::activated, this, ui::tratado([this] { BtFiltrarClick(ComboClipe); }));
    connect(ComboClipe->lineEdit(), &QLineEdit::textEdited, this, ui::tratado([this] { BtFiltrarClick(ComboClipe); }));

    connect(RGCanal, &ui::GrupoRadio::clicked, this, ui::tratado([this] { RGCanalClick(RGCanal); }));
    connect(
        RgVideoPresent, &ui::GrupoRadio::clicked, this, ui::tratado([this] { RgVideoPresentClick(RgVideoPresent); }));
    connect(RGPresentVideos, &ui::GrupoRadio::clicked, this,
        ui::tratado([this] { RGPresentVideosClick(RGPresentVideos); }));
    connect(PlayListBox, &ui::ListaArquivos::clicado, this, ui::tratado([this] { PlayListBoxClick(PlayListBox); }));

    liga(btImprimir, &TFrmRelatorio::btImprimirClick);
    liga(BtEmailSint, &TFrmRelatorio::BtEmailSintClick);
    liga(btsumario, &TFrmRelatorio::btsumarioClick);
    liga(BtEmailSum, &TFrmRelatorio::BtEmailSumClick);
    liga(BtPrimtInventario, &TFrmRelatorio::BtPrimtInventarioClick);
    liga(BtEmailInventario, &TFrmRelatorio::BtEmailInventarioClick);
    liga(BtImpLog, &TFrmRelatorio::BtImpLogClick);
    liga(BtEmailLog, &TFrmRelatorio::BtEmailLogClick);
    liga(BtImprimePlayList, &TFrmRelatorio::BtImprimePlayListClick);
    liga(BtEnviaEmailPlaylist, &TFrmRelatorio::BtEnviaEmailPlaylistClick);
}

void TFrmRelatorio::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Restoring from the task bar is no new showing.
    if (!event->spontaneous())
        ui::executaTratado([this] { FormShow(this); });
}

void TFrmRelatorio::closeEvent(QCloseEvent *event)
{
    ui::executaTratado([this] { FormClose(this); });
    // Hidden, not destroyed: the next "Relatórios" shows this window again.
    event->accept();
}

void TFrmRelatorio::FormShow(QObject *)
{
    PageControl1->setCurrentWidget(TabSheet1);
    const QDate hoje = QDate::currentDate();
    // The proposed period reaches 30 days to either side of today: opened on 31 July, it runs from
    // 1 July to 30 August. Every new showing sets it afresh.
    inicio->setDate(hoje.addDays(-30));
    fim->setDate(hoje.addDays(30));

    Sql_Clientes.open();
    sql_clipes_BASE.open();
    // The dataset may still be open from earlier use. Closing it first forces a new read, so that
    // rows written since then appear.
    DM->sql_log.close();
    DM->sql_log.open();

    // Needs Sql_Clientes open, as it is by now. It leaves sql_relatorio closed, so the first grid
    // stays without rows until the user filters.
    PreencheListas();
    if (nome_exibidora.isEmpty())
        nome_exibidora = QStringLiteral("PLAYOUT GRELHIX");

    PlayListBox->setDirectory(dir_playlist);
    EdCopiaEmail->setText(email_cc);

    // The table must be empty before the copy below, or a repeated showing would list every clip
    // twice.
    sql_clipes.close();
    sql_clipes.open();
    sql_clipes.emptyDataSet();
    {
        const ControlesSuspensos suspensos(sql_clipes);
        // Fields copied under the same name in both tables. A new column of the inventory has to
        // be declared in both datasets in declaraDados and then added here.
        static const char *const copiados[] = { "CODIGO", "TIPO", "TITULO", "ARQUIVO", "CLIENTE" };
        for (sql_clipes_BASE.first(); !sql_clipes_BASE.eof(); sql_clipes_BASE.next()) {
            sql_clipes.append();
            for (const char *nome : copiados) {
                const QString campo = QLatin1String(nome);
                sql_clipes.fieldByName(campo).setAsString(sql_clipes_BASE.fieldByName(campo).asString());
            }
            // Checked once per clip at each showing. A file that is copied or removed while the
            // window is open changes its mark at the next showing.
            const bool presente = existeArquivo(sql_clipes_BASE.fieldByName(QStringLiteral("ARQUIVO")).asString());
            sql_clipes.fieldByName(QStringLiteral("PRESENTE")).setAsString(presente ? kSim : kNao);
            sql_clipes.post();
        }
    }
    // The copy loop leaves the last clip current. The block above has ended by now, so the grid is
    // live again and follows the move to the first row.
    sql_clipes.first();

    if (!TbPlayList.active())
        TbPlayList.open();
}

// Undoes what FormShow opened, so that the next showing starts from fresh data. DM->sql_log stays
// open, because it belongs to the data module and not to this window.
void TFrmRelatorio::FormClose(QObject *)
{
    sql_relatorio.close();
    // The in-memory tables lose their rows with the window.
    sql_clipes.emptyDataSet();
    sql_clipes.close();
    sql_clipes_BASE.close();
    sql_sumario.close();
    TbPlayList.emptyDataSet();
    TbPlayList.close();
    Sql_Clientes.close();
    ComboClipe->clear();
}

// Refills the client list and the code box. It reads and writes through FrmRelatorio without a
// check, so it may be called just while that window exists and Sql_Clientes is open. Clearing and
// refilling the box starts no filtering, as the connected signals answer to user input alone.
void PreencheListas()
{
    TFrmRelatorio &f = *FrmRelatorio;

    f.listaClientes->clear();
    // Row 0 of the list, like entry 0 of the code box, stands for no restriction. BtFiltrarClick
    // relies on that position and not on the text.
    f.listaClientes->addItem(kTodos);
    dados::DataSet &clientes = f.Sql_Clientes;
    for (clientes.first(); !clientes.eof(); clientes.next())
        f.listaClientes->addItem(clientes.fieldByName(QStringLiteral("CLIENTE")).asString());
    f.listaClientes->setCurrentRow(0);

    f.ComboClipe->clear();
    // The report query is borrowed to collect the codes, with its rows sorted by PROGRAMA.
    dados::SqlQuery &relatorio = f.sql_relatorio;
    relatorio.close();
    relatorio.setSql({ QStringLiteral("select * from log order by PROGRAMA") });
    relatorio.open();
    QStringList codigos { kTodos };
    QString anterior;
    for (relatorio.first(); !relatorio.eof(); relatorio.next()) {
        const QString codigo = relatorio.fieldByName(QStringLiteral("PROGRAMA")).asString();
        if (codigo != anterior)
            codigos << codigo;
        anterior = codigo;
    }
    f.ComboClipe->addItems(codigos);
    f.ComboClipe->setCurrentIndex(0);
    f.ComboClipe->update();

    // Gives the borrowed query back, closed and in ID order. BtFiltrarClick opens it without
    // setting any SQL, so leaving this out would show the report sorted by code.
    relatorio.close();
    relatorio.setSql({ QStringLiteral("select * from log order by ID") });
}

void TFrmRelatorio::BtFiltrarClick(QObject *)
{
    fim->setDate(fim->date().addDays(1));
    // The query is closed while its filter is replaced and opened again once the new text is
    // complete, so the grid never passes through a half-changed selection.
    sql_relatorio.close();
    sql_relatorio.setFilter(QString());

    RegrasRelatorio::FiltroLog filtro;
    if (listaClientes->currentRow() > 0)
        filtro.cliente = listaClientes->currentItem()->text();
    // A typed text counts only when it is one of the listed codes.
    const int codigo = ComboClipe->findText(ComboClipe->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (codigo > 0)
        filtro.codigo = ComboClipe->itemText(codigo);
    filtro.inicio = inicio->date();
    filtro.fim = fim->date();
    filtro.canal = RGCanal->itemIndex();

    sql_relatorio.setFilter(RegrasRelatorio::filtroLog(filtro));
    sql_relatorio.open();
    btImprimir->setEnabled(true);

    // The summary receives the two dates alone. Client, code and channel narrow the detailed
    // report but not these totals.
    sql_sumario.close();
    sql_sumario.setSql({ RegrasRelatorio::sqlSumario(filtro.inicio, filtro.fim) });
    sql_sumario.open();
    btsumario->setEnabled(true);
}

void TFrmRelatorio::RGCanalClick(QObject *)
{
    PreencheListas();
    BtFiltrarClick(RGCanal);
}

void TFrmRelatorio::RgVideoPresentClick(QObject *)
{
    switch (RgVideoPresent->itemIndex()) {
    case 0:
        sql_clipes.setFilter(QString());
        sql_clipes.setFiltered(false);
        break;
    case 1:
        // The text becomes PRESENTE LIKE'SIM'. It has no wildcard, so it matches the whole mark as
        // FormShow wrote it; both places use kSim and kNao and must go on doing so.
        sql_clipes.setFilter(QStringLiteral("PRESENTE LIKE'") + kSim + QLatin1Char('\''));
        sql_clipes.setFiltered(true);
        break;
    case 2:
        sql_clipes.setFilter(QStringLiteral("PRESENTE LIKE'") + kNao + QLatin1Char('\''));
        sql_clipes.setFiltered(true);
        break;
    // No selected item gives no matching case, and the filter in force stays as it is.
    default:
        break;
    }
    // Read after the switch, so that the number belongs to the filter just chosen.
    LblRegistros->setText(QStringLiteral("Registros: # ") + QString::number(sql_clipes.recordCount()));
}

void TFrmRelatorio::SpeedButton3Click(QObject *)
{
    const QString pergunta = QStringLiteral("Este procedimento irá deletar todo o histórico de exibiçao,\r\n"
                                            "impedindo emissão de relatórios passados. Confirma a exclusão?");
    // Anything other than an explicit yes, closing the question included, leaves the log
    // untouched.
    if (ui::dialogos().dialogoMensagem(pergunta, ui::TipoDialogo::Confirmacao, ui::Botoes::SimNao) != ui::Resposta::Sim)
        return;
    apagaLinhasDoLog(DM->sql_log);
}

void TFrmRelatorio::PlayListBoxClick(QObject *)
{
    // The load button follows the clicked entry: it is enabled just while that entry names a file
    // that exists at the moment of the click.
    BtSelecionaPlaylist->setEnabled(existeArquivo(PlayListBox->fileName()));
}

void TFrmRelatorio::BtSelecionaPlaylistClick(QObject *)
{
    const QString caminho = PlayListBox->fileName();
    const QString propriedades = QStringLiteral("'Playlist'");
    if (caminho.isEmpty())
        return;

    // Every load reads into a new playlist object, released at the end however the load ends, so
    // that no items of an earlier load are left in it.
    m_objPlaylistPreview
        = std::dynamic_pointer_cast<midia::IMPlaylist>(midia::createObject(QLatin1String(midia::PlaylistClassId)));
    // The pointer is null both when no object could be created and when the created object is no
    // IMPlaylist. The rows of the previous load have not been cleared yet, so they stay on view.
    if (!m_objPlaylistPreview)
        throw Erro(QStringLiteral("Não foi possível criar o objeto de playlist."));
    // close() belongs to another interface of the same object, hence the cast. The guard also runs
    // when an item below throws, so the member never keeps a playlist beyond this call.
    const auto libera = qScopeGuard([this] {
        if (auto objeto = std::dynamic_pointer_cast<midia::IMObject>(m_objPlaylistPreview))
            objeto->close();
        m_objPlaylistPreview.reset();
    });

    TbPlayList.emptyDataSet();

    // add() gets a local int for the index, and whatever it holds afterwards goes back into
    // indice_playlist.
    int indice = static_cast<int>(indice_playlist);
    m_objPlaylistPreview->add(nullptr, caminho, propriedades, indice);
    indice_playlist = indice;
    // falha() is offered by XmlPlaylist, so another playlist class passes without this check. The
    // message does not end the load: the items that could be read are still listed below.
    if (const auto *xml = dynamic_cast<const midia::XmlPlaylist *>(m_objPlaylistPreview.get());
        xml && !xml->falha().isEmpty())
        ui::dialogos().dialogoMensagem(
            QStringLiteral("Não foi possível ler o roteiro %1: %2.").arg(caminho, xml->falha()), ui::TipoDialogo::Erro,
            ui::Botoes::Ok);

    const midia::PlaylistTotals totais = m_objPlaylistPreview->totals();
    PlayList_Duration = FormataTimecode(totais.duration);

    // The order is significant, since the rows below pick values by position: 0 is idclip, 3
    // codigo, 4 titulo and 5 duracao. A new name belongs at the end, or those numbers have to
    // change too.
    static const char *const atributos[] = { "idclip", "evento", "idtipo", "codigo", "titulo", "duracao", "infoclip" };
    const ControlesSuspensos suspensos(TbPlayList);
    for (int i = 0; i < totais.count; ++i) {
        double inicioItem = 0;
        QString nome;
        const std::shared_ptr<midia::IMFile> item = m_objPlaylistPreview->itemByIndex(i, inicioItem, nome);
        // One missing item ends the load with an error. The rows posted before it remain in the
        // table.
        if (!item)
            throw Erro(QStringLiteral("Item %1 da playlist não encontrado.").arg(i));
        item->inOut();
        const QString arquivo = item->fileName();
        // An item that does not offer IMProps yields empty texts for every attribute, yet still
        // gets its row, with the file check as usual.
        const auto props = std::dynamic_pointer_cast<midia::IMProps>(item);
        QStringList valores;
        for (const char *a : atributos)
            valores << (props ? props->get(QLatin1String(a)) : QString());

        TbPlayList.append();
        TbPlayList.fieldByName(QStringLiteral("ID")).setAsString(valores.at(0));
        TbPlayList.fieldByName(QStringLiteral("Codigo")).setAsString(valores.at(3));
        TbPlayList.fieldByName(QStringLiteral("Titulo")).setAsString(valores.at(4));
        TbPlayList.fieldByName(QStringLiteral("Duracao")).setAsString(valores.at(5));
        // Tests the file name the item itself reports, at the time of loading. The mark is not
        // renewed until the playlist is loaded again.
        TbPlayList.fieldByName(QStringLiteral("Presente")).setAsString(existeArquivo(arquivo) ? kSim : kNao);
        TbPlayList.post();
    }

    // A playlist without rows disables both buttons again, even if an earlier one had enabled
    // them.
    const bool comLinhas = TbPlayList.recordCount() > 0;
    BtImprimePlayList->setEnabled(comLinhas);
    BtEnviaEmailPlaylist->setEnabled(comLinhas);
}

void TFrmRelatorio::RGPresentVideosClick(QObject *)
{
    TbPlayList.setFiltered(false);
    switch (RGPresentVideos->itemIndex()) {
    case 0:
        TbPlayList.setFilter(QString());
        break;
    case 1:
        TbPlayList.setFilter(QStringLiteral("Presente=") + QStringLiteral("'") + kSim + QStringLiteral("'"));
        TbPlayList.setFiltered(true);
        break;
    case 2:
        TbPlayList.setFilter(QStringLiteral("Presente=") + QStringLiteral("'") + kNao + QStringLiteral("'"));
        TbPlayList.setFiltered(true);
        break;
    default:
        break;
    }
}
