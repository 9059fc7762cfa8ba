// The first show of the main window and the loading of the settings into the rundown editor.

#include "UFrmPrincipal.h"

#include "Caminhos.h"
#include "Dialogos.h"
#include "Erro.h"
#include "Tratador.h"
#include "UDataModule.h"
#include "UFrmSetup.h"
#include "UfrmSplash.h"
#include "funcoes.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <QSignalBlocker>
#include <QTime>
#include <QTimeEdit>

namespace {

const QString kLer = QStringLiteral("ler");

QString le(const QString &nome, const QString &padrao = QString())
{
    return LeGravaRegistro(kLer, nome, padrao);
}

bool existePasta(const QString &pasta)
{
    return !pasta.isEmpty() && QFileInfo(pasta).isDir();
}

// A path text as the settings spell it, in this platform's form: a text that begins with a single
// "\" names a folder at the root of the current drive.
QString caminhoLocal(const QString &texto)
{
    if (texto.startsWith(QLatin1Char('\\')) && !texto.startsWith(QLatin1String("\\\\")))
        return Caminhos::junta(Caminhos::unidade(QDir::currentPath()), texto);
    return Caminhos::nativo(texto);
}

// The database file that the setting names: the program folder's "kantro.mdb" when it is empty, and
// a relative path read against the program folder (not against the folder the program was started
// from).
QString caminhoDoBanco(const QString &texto)
{
    if (texto.isEmpty())
        return dir_programa + QStringLiteral("kantro.mdb");
    const QString caminho = caminhoLocal(texto);
    return QDir::isRelativePath(caminho) ? QDir::cleanPath(QDir(dir_programa).filePath(caminho)) : caminho;
}

// Creates the folder with its missing parents. A folder without a name is a failure; one that
// cannot be created is simply missing afterwards.
void criaPasta(const QString &pasta)
{
    if (pasta.isEmpty())
        throw Erro(QStringLiteral("Não foi possível criar o diretório ''"));
    QDir().mkpath(pasta);
}

// The stored text of a check box as a truth value: a whole number, 0 for false; "true" and "false"
// in any letter case.
bool leVerdade(const QString &texto)
{
    bool numero = false;
    const qlonglong valor = texto.trimmed().toLongLong(&numero);
    if (numero)
        return valor != 0;
    if (texto.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (texto.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    throw Erro(QStringLiteral("'%1' não é um valor booleano válido").arg(texto));
}

// A step of leconfig: its failure reaches the default error box and the next step runs.
template<typename F> void passo(F &&f)
{
    ui::executaTratado(std::forward<F>(f));
}

} // namespace

void TFrmPrincipal::showEvent(QShowEvent *evento)
{
    QMainWindow::showEvent(evento);
    if (m_mostrada)
        return;
    m_mostrada = true;
    ui::executaTratado([this] { FormShow(this); });
}

void TFrmPrincipal::FormShow(QObject *)
{
    leconfig();

    try {
        DM->FDConnection1.setConnected(false);
        caminho_banco = caminhoDoBanco(le(QStringLiteral("database")));
        DM->FDConnection1.setConnected(false);
        DM->FDConnection1.params().clear();
        DM->FDConnection1.params() << QStringLiteral("Database=") + caminho_banco << QStringLiteral("DriverID=MSAcc");
        DM->FDConnection1.setConnected(true);
        DM->Sql_Clips.open();
        DM->sql_tipos.open();
        DM->sql_clips_pesquisa.open();
        DM->sql_clientes.open();
        DM->sql_programas.open();
        DM->sql_usuarios.open();
        montaFiltro();
    } catch (...) {
        ui::dialogos().mostraMensagem(QStringLiteral(" Não foi possível conectar com o banco \r\n") + caminho_banco
            + QStringLiteral("\r\n configure o caminho do banco de dados "));
        abreSetup();
    }

    ajustaGrades();

    smtp_host = le(QStringLiteral("SmtpHost"));
    smtp_user = le(QStringLiteral("SmtpUser"));
    smtp_password = le(QStringLiteral("SmtpPassword"));
    smtp_port = le(QStringLiteral("SmtpPort"));
    nome_origem = le(QStringLiteral("NomeOrigem"));
    email_origem = le(QStringLiteral("EmailOrigem"));
    email_destino = le(QStringLiteral("EmailDestino"));
    email_cc = le(QStringLiteral("EmailCC"));
    email_bcc = le(QStringLiteral("EmailBCC"));

    if (FrmSplash)
        FrmSplash->hide();

    // Values set by the program do not run the pickers' change handlers.
    {
        const QSignalBlocker bloqueio(TimeInicio);
        TimeInicio->setTime(QTime(0, 0, 0));
    }
    {
        const QSignalBlocker bloqueio(calendario);
        calendario->setDate(QDate::currentDate());
    }
    calendarioChange(this);
}

void TFrmPrincipal::abreSetup()
{
    if (!FrmSetup)
        FrmSetup = new TFrmSetup(this);
    FrmSetup->exec();
}

void TFrmPrincipal::mostraPasta(QListView *lista, const QString &pasta)
{
    auto *modelo = static_cast<QFileSystemModel *>(lista->model());
    modelo->setRootPath(pasta);
    lista->setRootIndex(modelo->index(pasta));
}

void TFrmPrincipal::leconfig()
{
    passo([] {
        le(QStringLiteral("RecVideoBitRate"));
        le(QStringLiteral("RecAudioBitRate"));
        le(QStringLiteral("Parametros_Codec"));
    });
    QString storage;
    passo([this, &storage] {
        storage = le(QStringLiteral("storage"));
        dir_storage = caminhoLocal(storage);
        m_storageConfigurado = storage.isEmpty() ? QString() : dir_storage;
    });
    // The default is joined to the stored text as it is, before the next step can replace it. An
    // empty stored value (what "Salvar" writes while the box is empty) names no folder: the default
    // folder serves then too.
    passo([&storage] {
        const QString padrao = storage + QStringLiteral("\\PLAYLISTS");
        const QString lido = le(QStringLiteral("playlist_default"), padrao);
        dir_playlist = caminhoLocal(lido.isEmpty() ? padrao : lido);
    });
    passo([] {
        if (!existePasta(dir_storage))
            dir_storage = Caminhos::junta(Caminhos::unidade(Caminhos::pastaPrograma()), QStringLiteral("\\Storage"));
    });
    passo([] {
        if (!existePasta(dir_storage))
            criaPasta(dir_storage);
    });
    passo([] {
        if (!existePasta(dir_playlist))
            criaPasta(dir_playlist);
    });
    passo([] {
        dir_storage = Caminhos::semBarraFinal(dir_storage);
        dir_playlist = Caminhos::semBarraFinal(dir_playlist);
    });
    passo([this] { mostraPasta(FileListBoxIngest, dir_storage); });
    passo([] { dir_storage_dest = caminhoLocal(le(QStringLiteral("storage_dest_root"))); });
    QString destino;
    passo([this, &destino] {
        if (existePasta(dir_storage_dest)) {
            destino = dir_storage_dest;
            mostraPasta(ShellListViewIngest, destino);
            return;
        }
        destino = Caminhos::junta(Caminhos::unidade(dir_programa), QStringLiteral("\\Storage"));
        if (!existePasta(destino)) {
            criaPasta(destino);
            criaPasta(Caminhos::junta(destino, QStringLiteral("PLAYLISTS")));
        }
        mostraPasta(ShellListViewIngest, destino);
        // Under the local storage folder's key: the next reading of the settings uses it.
        LeGravaRegistro(QStringLiteral("escreve"), QStringLiteral("storage"), destino);
    });
    passo([this, &destino] { LabelDestino->setText(destino); });
    passo([] {
        for (const char *nome :
            { "server1", "login1", "pass1", "server2", "login2", "pass2", "server3", "login3", "pass3" })
            le(QString::fromLatin1(nome));
    });
    passo([this] { ChKInterrogar->setChecked(leVerdade(le(QStringLiteral("interrogar"), QStringLiteral("0")))); });
    passo([this] {
        audio_map = le(QStringLiteral("AudioMap"));
        audio_remap_mode = le(QStringLiteral("AudioRemapMode"), QStringLiteral("0"));
    });
    passo([] {
        const QString roteiros = TDM::caminhoRoteiros();
        if (QFileInfo::exists(roteiros))
            DM->CarregaRoteiros(roteiros);
    });
}

void TFrmPrincipal::ChKInterrogarClick(QObject *)
{
    LeGravaRegistro(QStringLiteral("escrever"), QStringLiteral("interrogar"),
        ChKInterrogar->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}
