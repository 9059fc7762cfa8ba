/*
 * Builds a modal settings dialog with two tabs, fills its boxes from the settings store each time
 * the program shows it, and writes them back when "Salvar" is clicked. The constructor creates the
 * tabs first, then their contents, and connects the buttons last, because the connection table
 * reads the button pointers. The handlers work on state shared with the rest of the program: the
 * data module DM, the path globals and the SMTP globals. The free functions hold the parts that
 * need no window, such as connecting the database, emptying the rundown store, choosing start
 * folders and splitting text into lines.
 */
#include "UFrmSetup.h"

#include "Caminhos.h"
#include "CoresVcl.h"
#include "Estilo.h"
#include "EstiloSenha.h"
#include "FiltroDigitacao.h"
#include "TiposPadrao.h"
#include "Tratador.h"
#include "UDataModule.h"
#include "UFrmPrincipal.h"
#include "funcoes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

// Cleared by the destructor, so a test for null tells whether the window still exists.
TFrmSetup *FrmSetup = nullptr;

// FormShow passes these as fallbacks. The user default also serves as sender address, and the
// support default as both recipient and CC.
const QString TFrmSetup::SmtpHostPadrao = QStringLiteral("smtp.kantro.example");
const QString TFrmSetup::SmtpUserPadrao = QStringLiteral("grelhix@kantro.example");
const QString TFrmSetup::SuportePadrao = QStringLiteral("suporte@ravelmont.example");

namespace {

// Mode word that makes LeGravaRegistro read; its third argument is then the value to fall back on.
const QString kLer = QStringLiteral("ler");
const QString kLogoInvalido = QStringLiteral("Imagem logo para relatório inválida!");
const QString kSemBanco = QStringLiteral("Não foi possível acessar a base de dados");
// Size in pixels shared by the placeholder and the picture label, so the placeholder is shown
// unscaled.
constexpr int kLarguraLogo = 149;
constexpr int kAlturaLogo = 60;

// The object name repeats the member name, which lets style sheets and findChild address the box.
QLineEdit *caixaDeTexto(QWidget *dono, const char *nome, bool soLeitura = false)
{
    auto *caixa = new QLineEdit(dono);
    caixa->setObjectName(QLatin1String(nome));
    caixa->setReadOnly(soLeitura);
    return caixa;
}

// In a QDialog push buttons are auto-default, so Enter in a text box would click one of them.
// Switching that off keeps a stray Enter from running an action such as deleting the rundowns.
QPushButton *botao(QWidget *dono, const char *nome, const QString &titulo)
{
    auto *b = new QPushButton(titulo, dono);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

// The partner widget is passed in finished, so every label has to be created after the box or
// button it names.
QLabel *rotulo(QWidget *dono, const QString &texto, QWidget *caixa)
{
    auto *r = new QLabel(texto, dono);
    r->setBuddy(caixa);
    return r;
}

// Copies a file over the destination only once the whole copy is written, so a failed copy leaves
// the file that was there; a file copied onto itself stays as it is.
bool copiaSubstituindo(const QString &origem, const QString &destino)
{
    // The canonical path of a missing file is empty, so on a first copy the existing source
    // differs from the absent destination and the copy goes ahead.
    if (QFileInfo(origem).canonicalFilePath() == QFileInfo(destino).canonicalFilePath())
        return true;
    QFile entrada(origem);
    if (!entrada.open(QIODevice::ReadOnly))
        return false;
    // QSaveFile writes to a temporary file and puts it in place of the destination only at
    // commit().
    QSaveFile saida(destino);
    if (!saida.open(QIODevice::WriteOnly))
        return false;
    // readAll() gives back whatever it got before a read error, so a short read looks like a good
    // one. The error state of the input is therefore checked after the write, before anything is
    // committed.
    if (saida.write(entrada.readAll()) < 0 || entrada.error() != QFileDevice::NoError) {
        saida.cancelWriting();
        return false;
    }
    return saida.commit();
}

} // namespace

QString arquivoLogoEmpresa()
{
    // The name is appended directly, so dir_programa has to end with a path separator.
    return dir_programa + QStringLiteral("logo_empresa.bmp");
}

QPixmap logoProvisorio()
{
    QPixmap imagem(kLarguraLogo, kAlturaLogo);
    imagem.fill(QColor(0xd8, 0xd8, 0xd8));
    QPainter pintor(&imagem);
    pintor.setPen(QColor(0x60, 0x60, 0x60));
    // An outline one pixel wide covers one pixel more than the given width: 148 by 59 paints
    // columns 0 to 148 and rows 0 to 59, exactly the 149 by 60 picture. The full size would push
    // the right and bottom edges outside.
    pintor.drawRect(0, 0, kLarguraLogo - 1, kAlturaLogo - 1);
    pintor.drawText(imagem.rect(), Qt::AlignCenter, QStringLiteral("LOGO"));
    return imagem;
}

QString pastaArmazenamentoPadrao()
{
    return Caminhos::junta(Caminhos::unidade(QStringLiteral("c:\\storage")), QStringLiteral("storage"));
}

// With a value of "D:\videos" that exists, the result is that same folder. With an empty value, or
// one that names a file or a missing folder, the fallback name on the program's drive is used.
QString pastaInicialDoBotao(const QString &valor, const QString &nomeReserva)
{
    if (!valor.isEmpty() && QFileInfo(valor).isDir())
        return valor;
    const QString reserva = Caminhos::junta(Caminhos::unidade(Caminhos::pastaPrograma()), nomeReserva);
    // A folder that cannot be created is not reported: the chooser opens wherever it can.
    QDir().mkpath(reserva);
    return reserva;
}

QString pastaPlaylistsDaUnidade(const QString &pasta)
{
    // Only the drive of the folder counts: "D:\videos\2020" and "D:\storage" lead to the same
    // playlists folder.
    return Caminhos::junta(Caminhos::unidade(pasta), QStringLiteral("PLAYLISTS"));
}

// Expects the connection to be closed, as btdadosClick leaves it. An exception from any step goes
// to the caller, and the datasets after that step are then not opened.
void ConectaBanco(TDM &dm, const QString &caminho)
{
    // The parameters are appended below, so without this a second connection would still carry the
    // "Database=" entry of the previous file.
    dm.FDConnection1.params().clear();
    dm.FDConnection1.params() << QStringLiteral("Database=") + caminho << QStringLiteral("DriverID=MSAcc");
    dm.FDConnection1.setConnected(true);
    dm.Sql_Clips.open();
    dm.sql_tipos.open();
    dm.sql_clips_pesquisa.open();
    dm.sql_clientes.open();
    dm.sql_log.open();
    dm.sql_usuarios.open();
    // The programmes too: the main window's programme list and the programmes window work on them,
    // and the first show of the main window, which opened them, does not run again.
    dm.sql_programas.open();
}

// The dataset normally shows a filtered part of the rows. The filter is lifted for the deletion,
// so that rows hidden by it go too, and is set again at the end.
void ExcluiTodosRoteiros(TDM &dm)
{
    dados::ClientDataSet &roteiros = dm.sql_roteiros;
    roteiros.setFiltered(false);
    roteiros.first();
    // Taken once before the loop, because the count shrinks with each removal. Comparing against
    // the live count would stop halfway: with 10 rows, i reaches 5 when 5 rows are left.
    const int total = roteiros.recordCount();
    {
        // One write of the store for the whole deletion; it ends with no rows either way.
        TDM::AdiaGravacao adia(dm);
        // There is no step to a next row: each removal acts on the current row, and the following
        // one takes its place.
        for (int i = 0; i < total; ++i)
            roteiros.remove();
        // Called while the guard is still alive, so the store is written before the filter is
        // switched on again.
        adia.conclui();
    }
    roteiros.setFiltered(true);
}

// Both "\n" and "\r\n" end a line. "a\r\nb\n" gives "a" and "b", while "a\n\nb" keeps the blank
// line in the middle.
QStringList linhasDoTexto(const QString &texto)
{
    if (texto.isEmpty())
        return {};
    QStringList linhas = texto.split(QLatin1Char('\n'));
    for (QString &linha : linhas)
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
    // A final line break leaves an empty piece after it, which is not a line. Just one is dropped,
    // so "a\n\n" still gives "a" and one blank line.
    if (linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

// No settings are read here; the boxes get their stored values in FormShow, when the window is
// shown.
TFrmSetup::TFrmSetup(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSetup"));
    setWindowTitle(QStringLiteral("Setup do sistema ZELVANTO"));
    setModal(true);
    setSizeGripEnabled(true);
    // The colour lookup returns an optional that is dereferenced unchecked, so the name must be
    // one that textoParaCor knows.
    ui::pinta(this, QPalette::Window, CoresVcl::paraQColor(*CoresVcl::textoParaCor(QStringLiteral("clBtnShadow"))));
    resize(668, 449);

    // These options stay the same for the life of the window; btdadosClick adds the start folder
    // before each use.
    OpenDialog_banco.nomeArquivo = QStringLiteral("kantro.mdb");
    OpenDialog_banco.filtro = QStringLiteral("Base de dados|*.mdb");
    OpenDialog_banco.extensaoPadrao = QStringLiteral("mdb");

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The pages are created without a parent because addTab hands them to the tab widget, which
    // then owns and deletes them.
    TabDados = new QWidget;
    TabDados->setObjectName(QStringLiteral("TabDados"));
    TabEmail = new QWidget;
    TabEmail->setObjectName(QStringLiteral("TabEmail"));
    PageControl1->addTab(TabDados, QStringLiteral("Dados"));
    PageControl1->addTab(TabEmail, QStringLiteral("Email config"));
    PageControl1->setCurrentIndex(0);

    PanelBotoes = new QWidget(this);
    PanelBotoes->setObjectName(QStringLiteral("PanelBotoes"));
    Button1 = botao(PanelBotoes, "Button1", QStringLiteral("Exluir Roteiros"));
    BtSalvar = botao(PanelBotoes, "BtSalvar", QStringLiteral("Salvar"));
    auto *botoes = new QHBoxLayout(PanelBotoes);
    botoes->addWidget(Button1);
    botoes->addStretch();
    botoes->addWidget(BtSalvar);

    auto *principal = new QVBoxLayout(this);
    // The stretch factor gives all extra height to the tabs, while the button panel keeps its own
    // height.
    principal->addWidget(PageControl1, 1);
    principal->addWidget(PanelBotoes);

    montaAbaDados();
    montaAbaEmail();
    ligaEventos();
}

// The pointer is cleared only when it refers to this object, so destroying another instance leaves
// the global one registered.
TFrmSetup::~TFrmSetup()
{
    if (FrmSetup == this)
        FrmSetup = nullptr;
}

// Creates the boxes and buttons first, then the labels that refer to them, and finally lays
// everything out from one table.
void TFrmSetup::montaAbaDados()
{
    GroupBox1 = new QGroupBox(QStringLiteral("Localização de arquivos"), TabDados);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));

    EdBanco = caixaDeTexto(GroupBox1, "EdBanco");
    btdados = botao(GroupBox1, "btdados", QStringLiteral("Dados"));
    // The three folder boxes are read-only and change through the code, mostly from the choosers.
    // The database path and the company name can be typed.
    EdStorage = caixaDeTexto(GroupBox1, "EdStorage", true);
    BtStorage = botao(GroupBox1, "BtStorage", QStringLiteral("Storage Local"));
    EdStorage_export = caixaDeTexto(GroupBox1, "EdStorage_export", true);
    BtExport = botao(GroupBox1, "BtExport", QStringLiteral("Storage Export"));
    EdPlaylist = caixaDeTexto(GroupBox1, "EdPlaylist", true);
    BtPlaylist = botao(GroupBox1, "BtPlaylist", QStringLiteral("Storage Playlist"));
    EdEmpresa = caixaDeTexto(GroupBox1, "EdEmpresa");
    // FormShow uses this text as the fallback for the company name, so it remains until a name has
    // been stored.
    EdEmpresa->setText(QStringLiteral("NOME DA EMPRESA USUÁRIA"));
    FiltroDigitacao::aplica(EdEmpresa, FiltroDigitacao::Regra::CaixaAlta);
    ImageRelat = new QLabel(GroupBox1);
    ImageRelat->setObjectName(QStringLiteral("ImageRelat"));
    ImageRelat->setFixedSize(kLarguraLogo, kAlturaLogo);
    // A loaded logo of any size is stretched to the fixed area, without keeping its proportions.
    ImageRelat->setScaledContents(true);
    ImageRelat->setPixmap(logoProvisorio());
    SpeedButton5 = botao(GroupBox1, "SpeedButton5", QStringLiteral("Logo"));

    LblBanco = rotulo(GroupBox1, QStringLiteral("Banco de dados"), EdBanco);
    LblStorage = rotulo(GroupBox1, QStringLiteral("Armazenamento de vídeos local:"), EdStorage);
    LblStorageExport = rotulo(GroupBox1, QStringLiteral("Armazenamento de videos remoto"), EdStorage_export);
    LblPlaylist = rotulo(GroupBox1, QStringLiteral("Playlists"), EdPlaylist);
    LblEmpresa = rotulo(GroupBox1, QStringLiteral("Empresa"), EdEmpresa);
    LblLogo = rotulo(GroupBox1, QStringLiteral("Logo"), SpeedButton5);

    auto *grade = new QGridLayout(GroupBox1);
    // One entry for each grid row, top to bottom. A null button leaves the third column of that
    // row empty.
    const struct
    {
        QLabel *rotulo;
        QWidget *caixa;
        QPushButton *botao;
    } linhas[] = {
        { LblBanco, EdBanco, btdados },
        { LblStorage, EdStorage, BtStorage },
        { LblStorageExport, EdStorage_export, BtExport },
        { LblPlaylist, EdPlaylist, BtPlaylist },
        { LblEmpresa, EdEmpresa, nullptr },
        { LblLogo, ImageRelat, SpeedButton5 },
    };
    int linha = 0;
    for (const auto &l : linhas) {
        grade->addWidget(l.rotulo, linha, 0);
        // The picture has a fixed size and is held to the left; an empty alignment lets the text
        // boxes fill their cell.
        grade->addWidget(l.caixa, linha, 1, l.caixa == ImageRelat ? Qt::AlignLeft : Qt::Alignment());
        if (l.botao)
            grade->addWidget(l.botao, linha, 2);
        ++linha;
    }
    grade->setColumnStretch(1, 1);
    // After the loop linha is 6, the first row below the six filled ones. Its stretch takes the
    // spare height and keeps the rows together at the top.
    grade->setRowStretch(linha, 1);

    auto *aba = new QVBoxLayout(TabDados);
    aba->addWidget(GroupBox1);
}

// The tab has three parts from top to bottom: the server data, the row with the send button and
// subject, and the message text.
void TFrmSetup::montaAbaEmail()
{
    PanelServidor = new QGroupBox(QStringLiteral("Dados do servidor de email"), TabEmail);
    PanelServidor->setObjectName(QStringLiteral("PanelServidor"));
    EdSmtpHost = caixaDeTexto(PanelServidor, "EdSmtpHost");
    EdSmtpUser = caixaDeTexto(PanelServidor, "EdSmtpUser");
    EdSmtpPassword = caixaDeTexto(PanelServidor, "EdSmtpPassword");
    // The box masks with "*", whatever the style's own mask character is.
    ui::EstiloSenha::aplica(EdSmtpPassword);
    EdSmtpPort = caixaDeTexto(PanelServidor, "EdSmtpPort");
    // A placeholder is only a hint: text() of an empty box still returns an empty string, not
    // "465".
    EdSmtpPort->setPlaceholderText(QStringLiteral("465"));
    EdFromName = caixaDeTexto(PanelServidor, "EdFromName");
    EdEmailFrom = caixaDeTexto(PanelServidor, "EdEmailFrom");
    EdDestinatario = caixaDeTexto(PanelServidor, "EdDestinatario");
    EdCC = caixaDeTexto(PanelServidor, "EdCC");
    EdBCC = caixaDeTexto(PanelServidor, "EdBCC");
    // Addresses are kept in lower case while they are typed; the SMTP user and the sender's name
    // are left as entered.
    for (QLineEdit *endereco : { EdEmailFrom, EdDestinatario, EdCC, EdBCC })
        FiltroDigitacao::aplica(endereco, FiltroDigitacao::Regra::CaixaBaixa);

    LblSmtpHost = rotulo(PanelServidor, QStringLiteral("Servidor smtp"), EdSmtpHost);
    LblSmtpUser = rotulo(PanelServidor, QStringLiteral("Usuário"), EdSmtpUser);
    LblSmtpPassword = rotulo(PanelServidor, QStringLiteral("Senha"), EdSmtpPassword);
    LblSmtpPort = rotulo(PanelServidor, QStringLiteral("Porta"), EdSmtpPort);
    LblFromName = rotulo(PanelServidor, QStringLiteral("Nome de Origem"), EdFromName);
    LblEmailFrom = rotulo(PanelServidor, QStringLiteral("E-Mail  de origem"), EdEmailFrom);
    LblDestinatario = rotulo(PanelServidor, QStringLiteral("Email de destino:"), EdDestinatario);
    LblCC = rotulo(PanelServidor, QStringLiteral("CC: "), EdCC);
    LblBCC = rotulo(PanelServidor, QStringLiteral("BCC: "), EdBCC);

    // Two columns of label and box.
    auto *grade = new QGridLayout(PanelServidor);
    const std::pair<QLabel *, QLineEdit *> contas[] = {
        { LblSmtpHost, EdSmtpHost },
        { LblSmtpUser, EdSmtpUser },
        { LblSmtpPassword, EdSmtpPassword },
        { LblSmtpPort, EdSmtpPort },
        { LblFromName, EdFromName },
    };
    const std::pair<QLabel *, QLineEdit *> enderecos[] = {
        { LblEmailFrom, EdEmailFrom },
        { LblDestinatario, EdDestinatario },
        { LblCC, EdCC },
        { LblBCC, EdBCC },
    };
    int linha = 0;
    for (const auto &[r, c] : contas) {
        grade->addWidget(r, linha, 0);
        // The row advances here, in the second call, so that a label and its box share the same
        // row.
        grade->addWidget(c, linha++, 1);
    }
    // The address pairs start again at row 0, beside the account pairs, in columns 2 and 3.
    linha = 0;
    for (const auto &[r, c] : enderecos) {
        grade->addWidget(r, linha, 2);
        grade->addWidget(c, linha++, 3);
    }
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(3, 1);

    PanelEnvio = new QWidget(TabEmail);
    PanelEnvio->setObjectName(QStringLiteral("PanelEnvio"));
    btnEnviarEmail = botao(PanelEnvio, "btnEnviarEmail", QStringLiteral("Enviar"));
    EdAssunto = caixaDeTexto(PanelEnvio, "EdAssunto");
    EdAssunto->setText(QStringLiteral("TESTE ENVIADO POR  GRELHIX"));
    LblAssunto = rotulo(PanelEnvio, QStringLiteral("Assunto:"), EdAssunto);
    html = new QGroupBox(QStringLiteral("Conteúdo"), PanelEnvio);
    html->setObjectName(QStringLiteral("html"));
    // Radio buttons with the same parent exclude one another, so both belong to this group box and
    // one of them stays checked.
    RbTexto = new QRadioButton(QStringLiteral("Texto"), html);
    RbTexto->setObjectName(QStringLiteral("RbTexto"));
    RbHtml = new QRadioButton(QStringLiteral("Html"), html);
    RbHtml->setObjectName(QStringLiteral("RbHtml"));
    RbTexto->setChecked(true);
    auto *colunas = new QHBoxLayout(html);
    colunas->addWidget(RbTexto);
    colunas->addWidget(RbHtml);
    auto *envio = new QHBoxLayout(PanelEnvio);
    envio->addWidget(btnEnviarEmail);
    envio->addWidget(LblAssunto);
    envio->addWidget(EdAssunto, 1);
    envio->addWidget(html);

    MemoMensagem = new QPlainTextEdit(TabEmail);
    MemoMensagem->setObjectName(QStringLiteral("MemoMensagem"));
    ui::folhaPropria(MemoMensagem, QStringLiteral("QPlainTextEdit { color: #0000ff; }"));

    auto *aba = new QVBoxLayout(TabEmail);
    aba->addWidget(PanelServidor);
    aba->addWidget(PanelEnvio);
    aba->addWidget(MemoMensagem, 1);
}

// Every handler has the same signature with a sender argument, so one table can pair each button
// with its method. A new button needs only a new row here.
void TFrmSetup::ligaEventos()
{
    const std::pair<QPushButton *, void (TFrmSetup::*)(QObject *)> eventos[] = {
        { btdados, &TFrmSetup::btdadosClick },
        { BtStorage, &TFrmSetup::BtStorageClick },
        { BtExport, &TFrmSetup::BtExportClick },
        { BtPlaylist, &TFrmSetup::BtPlaylistClick },
        { SpeedButton5, &TFrmSetup::SpeedButton5Click },
        { Button1, &TFrmSetup::Button1Click },
        { BtSalvar, &TFrmSetup::BtSalvarClick },
        { btnEnviarEmail, &TFrmSetup::btnEnviarEmailClick },
    };
    // The button and the method pointer are copied into the lambda, because the table is gone when
    // a click arrives. They are named captures since C++17 does not let a lambda capture
    // structured bindings directly. ui::tratado wraps the call.
    for (const auto &[b, tratador] : eventos)
        connect(
            b, &QPushButton::clicked, this, ui::tratado([this, b = b, tratador = tratador] { (this->*tratador)(b); }));
}

void TFrmSetup::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // A window restored from minimised is not shown anew.
    if (!evento->spontaneous())
        ui::executaTratado([this] { FormShow(this); });
}

// Runs at each show by the program, so edits that were not saved are replaced by the stored values
// when the window is opened again.
void TFrmSetup::FormShow(QObject *)
{
    EdBanco->setText(LeGravaRegistro(kLer, QStringLiteral("database"), QStringLiteral("kantro.mdb")));
    EdStorage->setText(LeGravaRegistro(kLer, QStringLiteral("storage"), pastaArmazenamentoPadrao()));
    // The export folder falls back to the local storage folder, so EdStorage has to be filled
    // first.
    EdStorage_export->setText(LeGravaRegistro(kLer, QStringLiteral("storage_dest_root"), EdStorage->text()));
    EdPlaylist->setText(LeGravaRegistro(kLer, QStringLiteral("playlist_default"), QString()));
    // The fallback is the box's present text: the constructor's placeholder at the first show,
    // later whatever the box last held.
    EdEmpresa->setText(LeGravaRegistro(kLer, QStringLiteral("empresa_usuaria"), EdEmpresa->text()));
    // Having no logo file is normal and gives no message; the picture already in the label stays.
    if (QFileInfo::exists(arquivoLogoEmpresa()))
        carregaLogo();
    EdSmtpHost->setText(LeGravaRegistro(kLer, QStringLiteral("SmtpHost"), SmtpHostPadrao));
    EdSmtpUser->setText(LeGravaRegistro(kLer, QStringLiteral("SmtpUser"), SmtpUserPadrao));
    EdSmtpPassword->setText(LeGravaRegistro(kLer, QStringLiteral("SmtpPassword"), QString()));
    EdSmtpPort->setText(LeGravaRegistro(kLer, QStringLiteral("SmtpPort"), QStringLiteral("465")));
    EdFromName->setText(LeGravaRegistro(kLer, QStringLiteral("NomeOrigem"), QStringLiteral("Grelhix KANTRO")));
    EdEmailFrom->setText(LeGravaRegistro(kLer, QStringLiteral("EmailOrigem"), SmtpUserPadrao));
    EdDestinatario->setText(LeGravaRegistro(kLer, QStringLiteral("EmailDestino"), SuportePadrao));
    EdCC->setText(LeGravaRegistro(kLer, QStringLiteral("EmailCC"), SuportePadrao));
    EdBCC->setText(LeGravaRegistro(kLer, QStringLiteral("EmailBCC"), QString()));
}

// Loads into a separate pixmap first, so a file that cannot be read leaves the current picture in
// place.
void TFrmSetup::carregaLogo()
{
    QPixmap logo;
    if (logo.load(arquivoLogoEmpresa()))
        ImageRelat->setPixmap(logo);
    else
        ui::dialogos().mostraMensagem(kLogoInvalido);
}

void TFrmSetup::btdadosClick(QObject *)
{
    OpenDialog_banco.pastaInicial = dir_programa;
    const auto escolhido = ui::dialogos().abreArquivo(OpenDialog_banco);
    // A cancelled dialog does not end the handler: it goes on to connect to "kantro.mdb" in the
    // program folder.
    EdBanco->setText(escolhido ? *escolhido : dir_programa + QStringLiteral("kantro.mdb"));
    try {
        DM->FDConnection1.setConnected(false);
        // Set before connecting, because the error message names this path. After a failure the
        // global keeps the path that was tried, while the box is emptied.
        caminho_banco = EdBanco->text();
        ConectaBanco(*DM, caminho_banco);
        EdBanco->setText(caminho_banco);
    } catch (...) {
        ui::dialogos().mostraMensagem(QStringLiteral(" Não foi possível conectar com o banco ") + caminho_banco);
        EdBanco->clear();
    }
}

// valorInicial and nomeReserva settle the start folder, caixa receives the choice, and the two
// flags add the playlists folder and the reset of the clip types.
void TFrmSetup::escolhePastaDoBotao(
    const QString &valorInicial, const QString &nomeReserva, QLineEdit *caixa, bool definePlaylist, bool resetaTipos)
{
    const QString inicio = pastaInicialDoBotao(valorInicial, nomeReserva);
    // This happens before the chooser opens and follows the start folder, not the folder chosen
    // later. The playlists box therefore changes even when the chooser is cancelled.
    if (definePlaylist) {
        EdPlaylist->setText(pastaPlaylistsDaUnidade(inicio));
        if (!QFileInfo(EdPlaylist->text()).isDir())
            QDir().mkpath(EdPlaylist->text());
    }
    const auto escolhida = ui::dialogos().selecionaDiretorio(inicio, false);
    // A cancelled chooser leaves the box and the clip types as they were.
    if (!escolhida)
        return;
    caixa->setText(*escolhida);
    if (!resetaTipos)
        return;
    try {
        // The folder is already in its box at this point, so a database failure is reported but
        // does not undo the choice.
        ResetaTiposPadrao(DM->sql_tipos, *escolhida);
    } catch (...) {
        ui::dialogos().mostraMensagem(kSemBanco);
    }
}

void TFrmSetup::BtStorageClick(QObject *)
{
    // The chooser starts from the running program's storage folder, not from the text of the box.
    escolhePastaDoBotao(dir_storage, QStringLiteral("\\Storage"), EdStorage, true, true);
}

void TFrmSetup::BtExportClick(QObject *)
{
    // Starts from the local storage folder too, but leaves the playlists box alone.
    escolhePastaDoBotao(dir_storage, QStringLiteral("\\Storage"), EdStorage_export, false, true);
}

void TFrmSetup::BtPlaylistClick(QObject *)
{
    // Only the box changes: the clip types do not depend on the playlists folder.
    escolhePastaDoBotao(dir_playlist, QStringLiteral("\\PLAYLISTS"), EdPlaylist, false, false);
}

void TFrmSetup::SpeedButton5Click(QObject *)
{
    ui::OpcoesArquivo opcoes;
    opcoes.filtro = QStringLiteral("Arquivos BMP|*.bmp");
    const auto escolhido = ui::dialogos().abreImagem(opcoes);
    // A copy that fails is not reported: the logo already there is loaded again.
    if (escolhido)
        copiaSubstituindo(*escolhido, arquivoLogoEmpresa());
    carregaLogo();
}

void TFrmSetup::Button1Click(QObject *)
{
    // Acts on the store at once, without waiting for "Salvar".
    ExcluiTodosRoteiros(*DM);
}

// Writes every box as it stands, empty ones included. The names must match those that FormShow
// reads, or a saved value would not come back at the next show.
void TFrmSetup::BtSalvarClick(QObject *)
{
    const QString escreve = QStringLiteral("escreve");
    const QString escrever = QStringLiteral("escrever");
    const struct
    {
        // A reference to one of the two strings above, so they have to be declared before the
        // table and outlive it.
        const QString &modo;
        const char *nome;
        QLineEdit *caixa;
    } valores[] = {
        { escreve, "database", EdBanco },
        { escreve, "storage", EdStorage },
        { escrever, "playlist_default", EdPlaylist },
        { escrever, "storage_dest_root", EdStorage_export },
        { escrever, "empresa_usuaria", EdEmpresa },
        { escrever, "SmtpHost", EdSmtpHost },
        { escrever, "SmtpUser", EdSmtpUser },
        { escrever, "SmtpPassword", EdSmtpPassword },
        { escrever, "SmtpPort", EdSmtpPort },
        { escrever, "NomeOrigem", EdFromName },
        { escrever, "EmailOrigem", EdEmailFrom },
        { escrever, "EmailDestino", EdDestinatario },
        { escrever, "EmailCC", EdCC },
        { escrever, "EmailBCC", EdBCC },
    };
    for (const auto &v : valores)
        LeGravaRegistro(v.modo, QLatin1String(v.nome), v.caixa->text());
}

void TFrmSetup::btnEnviarEmailClick(QObject *)
{
    // The account is copied from the boxes to the program's globals, so it applies to this run
    // even if it is not saved.
    smtp_host = EdSmtpHost->text();
    smtp_user = EdSmtpUser->text();
    smtp_password = EdSmtpPassword->text();
    smtp_port = EdSmtpPort->text();
    // An empty box gives an empty list rather than a list with one empty address.
    const QStringList para = linhasDoTexto(EdDestinatario->text());
    const QStringList copia = linhasDoTexto(EdCC->text());
    const QStringList copiaOculta = linhasDoTexto(EdBCC->text());
    const QStringList corpo = linhasDoTexto(MemoMensagem->toPlainText());
    const QStringList anexos;
    EnviaEmail(smtp_user, smtp_password, smtp_host, smtp_port, EdEmailFrom->text(), EdFromName->text(),
        EdAssunto->text(), QString(), true, true, para, &copia, &copiaOculta, corpo, anexos);
}
