#pragma once

#include "Dialogos.h"

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPixmap;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;
class QTabWidget;
class QWidget;
class TDM;

// The settings window: where the program finds its files, the user company's name and logo, and
// the SMTP account with sender and recipients. It writes the settings store only on "Salvar"; its
// other buttons act on the live state (connection, clip types, rundown store, logo, SMTP account of
// the run). Modal; created on first use into FrmSetup and kept until the program ends.
class TFrmSetup final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrmSetup)

public:
    explicit TFrmSetup(QWidget *parent = nullptr);
    ~TFrmSetup() override;

    // Built-in defaults of the e-mail settings (no password is built in).
    static const QString SmtpHostPadrao;
    static const QString SmtpUserPadrao;
    static const QString SuportePadrao;

    void FormShow(QObject *Sender);
    void btdadosClick(QObject *Sender);
    void BtStorageClick(QObject *Sender);
    void BtExportClick(QObject *Sender);
    void BtPlaylistClick(QObject *Sender);
    void SpeedButton5Click(QObject *Sender);
    void Button1Click(QObject *Sender);
    void BtSalvarClick(QObject *Sender);
    void btnEnviarEmailClick(QObject *Sender);

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabDados = nullptr;
    QWidget *TabEmail = nullptr;

    // Tab "Dados", group "Localização de arquivos".
    QGroupBox *GroupBox1 = nullptr;
    QLabel *LblBanco = nullptr;
    QLineEdit *EdBanco = nullptr;
    QPushButton *btdados = nullptr;
    QLabel *LblStorage = nullptr;
    QLineEdit *EdStorage = nullptr;
    QPushButton *BtStorage = nullptr;
    QLabel *LblStorageExport = nullptr;
    QLineEdit *EdStorage_export = nullptr;
    QPushButton *BtExport = nullptr;
    QLabel *LblPlaylist = nullptr;
    QLineEdit *EdPlaylist = nullptr;
    QPushButton *BtPlaylist = nullptr;
    QLabel *LblEmpresa = nullptr;
    QLineEdit *EdEmpresa = nullptr;
    QLabel *LblLogo = nullptr;
    QLabel *ImageRelat = nullptr;
    QPushButton *SpeedButton5 = nullptr;

    // Tab "Email config".
    QGroupBox *PanelServidor = nullptr;
    QLabel *LblSmtpHost = nullptr;
    QLineEdit *EdSmtpHost = nullptr;
    QLabel *LblSmtpUser = nullptr;
    QLineEdit *EdSmtpUser = nullptr;
    QLabel *LblSmtpPassword = nullptr;
    QLineEdit *EdSmtpPassword = nullptr;
    QLabel *LblSmtpPort = nullptr;
    QLineEdit *EdSmtpPort = nullptr;
    QLabel *LblFromName = nullptr;
    QLineEdit *EdFromName = nullptr;
    QLabel *LblEmailFrom = nullptr;
    QLineEdit *EdEmailFrom = nullptr;
    QLabel *LblDestinatario = nullptr;
    QLineEdit *EdDestinatario = nullptr;
    QLabel *LblCC = nullptr;
    QLineEdit *EdCC = nullptr;
    QLabel *LblBCC = nullptr;
    QLineEdit *EdBCC = nullptr;
    QWidget *PanelEnvio = nullptr;
    QPushButton *btnEnviarEmail = nullptr;
    QLabel *LblAssunto = nullptr;
    QLineEdit *EdAssunto = nullptr;
    QGroupBox *html = nullptr;
    QRadioButton *RbTexto = nullptr;
    QRadioButton *RbHtml = nullptr;
    QPlainTextEdit *MemoMensagem = nullptr;

    // Bottom panel.
    QWidget *PanelBotoes = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *BtSalvar = nullptr;

    // The database file dialog of "Dados"; its start folder is set when it opens.
    ui::OpcoesArquivo OpenDialog_banco;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void montaAbaDados();
    void montaAbaEmail();
    void ligaEventos();
    // The three folder buttons: start folder, chooser, box; the storage buttons also reset the types.
    void escolhePastaDoBotao(const QString &valorInicial, const QString &nomeReserva, QLineEdit *caixa,
        bool definePlaylist, bool resetaTipos);
    // Loads "logo_empresa.bmp" of the program folder into the picture box, or reports it invalid.
    void carregaLogo();
};

// The file of the company logo: "logo_empresa.bmp" in the program folder.
QString arquivoLogoEmpresa();
// The picture that the logo box shows until a logo is loaded.
QPixmap logoProvisorio();

// The default local storage folder, "c:\storage" spelled on this platform's drive.
QString pastaArmazenamentoPadrao();
// The start folder of a folder button: the value when it names an existing folder, else the program's
// drive followed by the fallback name, created with its parents when missing.
QString pastaInicialDoBotao(const QString &valor, const QString &nomeReserva);
// The playlists folder that goes with a storage folder: its drive followed by "\PLAYLISTS".
QString pastaPlaylistsDaUnidade(const QString &pasta);

// Connects the data module to the database file and opens the datasets the windows share, in
// order, the programmes last: clears the parameters, sets "Database=" and the driver.
void ConectaBanco(TDM &dm, const QString &caminho);
// Deletes every rundown row of every date from the store, which saves its file.
void ExcluiTodosRoteiros(TDM &dm);

// The lines of a box's text, as the class library's string lists split them (none when empty).
QStringList linhasDoTexto(const QString &texto);

extern TFrmSetup *FrmSetup;
