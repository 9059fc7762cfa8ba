/*
 * Click handlers fill a SaidaRelatorio and pass it to one of two routes, imprimeRelatorio for the
 * preview or enviaRelatorio for the mail. Both go through carregaRelatorio, which binds the
 * datasets and export filters, loads the template and then sets the variables; nothing is shown or
 * exported unless it returns true. The PDF filter is shared by both routes, so the folder and
 * dialog settings that a mail action leaves on it still hold for the next action. The mail route
 * removes its PDF whether the sending succeeds or throws.
 */
#include "UfrmRelatorio.h"

#include "Caminhos.h"
#include "Dialogos.h"
#include "ExportaRoteiro.h"
#include "FiltroExportacao.h"
#include "GrupoRadio.h"
#include "ImagemRelatorio.h"
#include "ListaArquivos.h"
#include "Localidade.h"
#include "TextoCitado.h"
#include "UDataModule.h"
#include "UFrmPrincipal.h"
#include "funcoes.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <utility>
#include <vector>

// The report actions of the window's buttons: each loads its template from the program folder's
// "Reports", hands it its variables and the company logo, then previews it or exports it to PDF,
// mails it and deletes the file.

namespace {

const QString kSemModelo = QStringLiteral("Não encontrado arquivo de relatório!");
// Each title serves both the preview and the mail handler of its report, and also becomes the
// PDF's title, so a change here shows in all of them.
const QString kTituloSintetico = QStringLiteral("Relatório sintético de exibição por cliente");
const QString kTituloSumario = QStringLiteral("Sumário de exibição");
const QString kTituloInventario = QStringLiteral("Inventário de clipes agrupado por cliente");
const QString kTituloLog = QStringLiteral("Log de exibição de clipes");
const QString kTituloPlaylist = QStringLiteral("Playlist programada no arquivo:");
// Heading used when no client is picked; btImprimirClick passes its own text instead.
const QString kPadrao = QStringLiteral("PLAYOUT GRELHIX");

// Resolves folders ("Reports", "PDF") and the logo file alike; the routes that write to "PDF" call
// mkpath on the result themselves.
QString pastaDoPrograma(const QString &nome)
{
    return Caminhos::junta(Caminhos::pastaPrograma(), nome);
}

} // namespace

// What sets one action apart from the others.
struct TFrmRelatorio::SaidaRelatorio
{
    // File name only; carregaRelatorio looks for it inside "Reports".
    QString modelo;
    // Name and text, in the order they are set; each text is handed over as a quoted literal.
    std::vector<std::pair<QString, QString>> variaveis;
    // The missing-template message in the plain message box instead of the box without icon.
    bool mensagemSimples = false;
    // E-mail actions.
    QString pdf;
    // enviaRelatorio appends today's short date directly to this text, which is why the handlers'
    // subjects end in a space.
    QString assunto;
    // Passed to EnviaEmail as a list with this single entry.
    QString corpo;
    // The CC list from the copy box instead of the configured copy address.
    bool copiaDaCaixa = false;

    // The broadcaster, the client heading and the title, as most reports have them.
    static SaidaRelatorio comum(const QString &modelo, const QString &cabecalho, const QString &titulo)
    {
        SaidaRelatorio saida;
        saida.modelo = modelo;
        // nome_exibidora is read at the time of the click, not kept from an earlier report.
        // Handlers that need further variables append them after these three.
        saida.variaveis = { { QStringLiteral("EXIBIDORA"), nome_exibidora }, { QStringLiteral("EMPRESA"), cabecalho },
            { QStringLiteral("TITULO"), titulo } };
        return saida;
    }

    // Returns the object itself, so it can be chained onto the temporary from comum(); that
    // temporary lives until the enviaRelatorio call taking it has returned.
    SaidaRelatorio &porEmail(const QString &arquivoPdf, const QString &textoAssunto, const QString &linhaCorpo)
    {
        pdf = arquivoPdf;
        assunto = textoAssunto;
        corpo = linhaCorpo;
        return *this;
    }
};

// Registers all five datasets and the three filters whichever report is wanted, and does so again
// on each load. DM must already exist, since the log's dataset belongs to it.
void TFrmRelatorio::ligaRelatorio()
{
    FastReport.registraDados(FastRelatorio, &sql_relatorio);
    FastReport.registraDados(Sumario, &sql_sumario);
    FastReport.registraDados(Clipes, &sql_clipes);
    FastReport.registraDados(Log, &DM->sql_log);
    FastReport.registraDados(PlayList, &TbPlayList);
    FastReport.registraFiltro(&frxPDFExport);
    FastReport.registraFiltro(&frxCSVExport1);
    FastReport.registraFiltro(&frxRTFExport1);
}

QString TFrmRelatorio::cabecalhoCliente(const QString &padrao) const
{
    // currentRow() is -1 when nothing is selected, and row 0 is treated the same way: both give
    // the default heading. From row 1 on, the item's text follows "Cliente: ".
    if (listaClientes->currentRow() > 0)
        return QStringLiteral("Cliente: ") + listaClientes->currentItem()->text();
    return padrao;
}

// Returns false after telling the user that the template is missing; the caller must then stop. In
// that case the report and its filters are left as the previous action set them.
bool TFrmRelatorio::carregaRelatorio(const SaidaRelatorio &saida)
{
    const QString modelo = Caminhos::junta(pastaDoPrograma(QStringLiteral("Reports")), saida.modelo);
    // isFile() also refuses a folder, so an empty template name, which would lead to "Reports"
    // itself, counts as missing.
    if (!QFileInfo(modelo).isFile()) {
        if (saida.mensagemSimples)
            ui::dialogos().mostraMensagem(kSemModelo);
        else
            ui::dialogos().caixaSemIcone(kSemModelo);
        return false;
    }
    ligaRelatorio();
    FastReport.carrega(modelo);
    // Cleared before the loop, so that a report without a TITULO variable does not carry the title
    // of the one before it. The PDF gets the plain text, while the report variable gets the quoted
    // one.
    frxPDFExport.titulo.clear();
    for (const auto &[nome, texto] : saida.variaveis) {
        FastReport.defineVariavel(nome, TextoCitado::citado(texto));
        // The report's title is the PDF's too.
        if (nome == u"TITULO")
            frxPDFExport.titulo = texto;
    }
    // A template without the logo object is printed without the logo.
    if (auto *logo = dynamic_cast<relatorio::ImagemRelatorio *>(FastReport.objeto(QStringLiteral("logo"))))
        logo->carregaImagem(pastaDoPrograma(QStringLiteral("logo_empresa.bmp")));
    return true;
}

void TFrmRelatorio::imprimeRelatorio(const SaidaRelatorio &saida)
{
    btImprimir->setEnabled(false);
    if (!carregaRelatorio(saida))
        return;
    // The preview's export dialogs open in the program's PDF folder until an e-mail action sets
    // the PDF filter's own.
    const QString pasta = pastaDoPrograma(QStringLiteral("PDF"));
    // Only filters without a folder are touched. After the first preview they hold "PDF" with a
    // trailing separator, so later previews skip this, and a folder set by enviaRelatorio is kept
    // too.
    for (relatorio::FiltroExportacao *filtro : FastReport.filtros())
        if (filtro->pastaPadrao.isEmpty()) {
            QDir().mkpath(pasta);
            filtro->pastaPadrao = Caminhos::comBarraFinal(pasta);
        }
    FastReport.mostra(this);
}

// Loads the report, exports it without any dialog, mails the file and deletes it. The steps depend
// on each other in that order: the attachment must be on disk before EnviaEmail runs, and must
// stay there until it returns.
void TFrmRelatorio::enviaRelatorio(const SaidaRelatorio &saida)
{
    btImprimir->setEnabled(false);
    const QString pasta = pastaDoPrograma(QStringLiteral("PDF"));
    // mkpath succeeds when the folder is already there, so repeated mails need no check.
    QDir().mkpath(pasta);
    const QString pdf = Caminhos::junta(pasta, saida.pdf);
    if (!carregaRelatorio(saida))
        return;

    frxPDFExport.nomeArquivo = pdf;
    frxPDFExport.pastaPadrao = Caminhos::comBarraFinal(pasta);
    // The export runs unattended. The PDF names are fixed for each report, so a file left by an
    // earlier failed delete is replaced without a question. These settings stay on the shared
    // filter afterwards.
    frxPDFExport.mostraDialogo = false;
    frxPDFExport.mostraProgresso = false;
    frxPDFExport.confirmaSobrescrita = false;
    // The pages must be built before the filter can write them out.
    FastReport.prepara();
    FastReport.exporta(frxPDFExport);

    // A failed delete is only reported, not thrown, so it does not take the place of a mail error
    // that is on its way to the caller.
    const auto apagaPdf = [&pdf] {
        if (!QFile::remove(pdf))
            ui::dialogos().mostraMensagem(QStringLiteral("Arquivo não deletado"));
    };
    // The recipient lists are named locals because EnviaEmail takes the two copy lists by address;
    // they outlive the call.
    const QStringList para = ExportaRoteiro::linhas(email_destino);
    const QStringList copia = ExportaRoteiro::linhas(saida.copiaDaCaixa ? EdCopiaEmail->text() : email_cc);
    const QStringList copiaOculta = ExportaRoteiro::linhas(email_bcc);
    try {
        EnviaEmail(smtp_user, smtp_password, smtp_host, smtp_port, smtp_user, nome_origem,
            saida.assunto + Localidade::dataCurta(QDate::currentDate()), QString(), true, true, para, &copia,
            &copiaOculta, { saida.corpo }, { pdf });
    } catch (...) {
        // Deletes the PDF first and then rethrows the same exception, so the caller still learns
        // why the mail failed.
        apagaPdf();
        throw;
    }
    apagaPdf();
}

void TFrmRelatorio::btImprimirClick(QObject *)
{
    const int canal = RGCanal->itemIndex();
    SaidaRelatorio saida = SaidaRelatorio::comum(
        QStringLiteral("exibicao.fr3"), cabecalhoCliente(QStringLiteral("GRELHIX")), kTituloSintetico);
    saida.variaveis.emplace_back(QStringLiteral("PLAYLIST"),
        canal == 0 ? QStringLiteral("Playlist: Todos ") : QStringLiteral("CH Playlist:") + QString::number(canal));
    saida.mensagemSimples = true;
    imprimeRelatorio(saida);
}

void TFrmRelatorio::BtEmailSintClick(QObject *)
{
    // Same template as btImprimirClick, but with EMPRESA_USUARIA set in place of PLAYLIST, and
    // carrying the same text as EXIBIDORA.
    SaidaRelatorio saida
        = SaidaRelatorio::comum(QStringLiteral("exibicao.fr3"), cabecalhoCliente(kPadrao), kTituloSintetico);
    saida.variaveis.emplace_back(QStringLiteral("EMPRESA_USUARIA"), nome_exibidora);
    enviaRelatorio(saida.porEmail(QStringLiteral("exibicao.pdf"), QStringLiteral(" Relatorio sintético "),
        QStringLiteral(" Relatório de exibição sintético enviado de forma automática pelo KANTRO")));
}

void TFrmRelatorio::btsumarioClick(QObject *)
{
    imprimeRelatorio(SaidaRelatorio::comum(QStringLiteral("sumario.fr3"), cabecalhoCliente(kPadrao), kTituloSumario));
}

void TFrmRelatorio::BtEmailSumClick(QObject *)
{
    enviaRelatorio(SaidaRelatorio::comum(QStringLiteral("sumario.fr3"), cabecalhoCliente(kPadrao), kTituloSumario)
                       .porEmail(QStringLiteral("sumario.pdf"), QStringLiteral(" Relatorio sumário "),
                           QStringLiteral(" Relatório sumário de exibição enviado de forma automática pelo KANTRO")));
}

void TFrmRelatorio::BtPrimtInventarioClick(QObject *)
{
    imprimeRelatorio(
        SaidaRelatorio::comum(QStringLiteral("inventario.fr3"), cabecalhoCliente(kPadrao), kTituloInventario));
}

void TFrmRelatorio::BtEmailInventarioClick(QObject *)
{
    enviaRelatorio(
        SaidaRelatorio::comum(QStringLiteral("inventario.fr3"), cabecalhoCliente(kPadrao), kTituloInventario)
            .porEmail(QStringLiteral("inventario.pdf"), QStringLiteral(" Inventário de clipes KANTRO "),
                QStringLiteral(
                    " Inventário de clipes cadastrados no exibidor. Enviado de forma automática pelo KANTRO")));
}

void TFrmRelatorio::BtImpLogClick(QObject *)
{
    imprimeRelatorio(SaidaRelatorio::comum(QStringLiteral("log.fr3"), cabecalhoCliente(kPadrao), kTituloLog));
}

void TFrmRelatorio::BtEmailLogClick(QObject *)
{
    enviaRelatorio(
        SaidaRelatorio::comum(QStringLiteral("log.fr3"), cabecalhoCliente(kPadrao), kTituloLog)
            .porEmail(QStringLiteral("log.pdf"), QStringLiteral(" Log de exibição do KANTRO "),
                QStringLiteral(" Log de exibição do exibidor KANTRO. Enviado de forma automática pelo KANTRO")));
}

// Does not start from comum(), because the playlist report has no client heading: its variables
// are the title, the duration and the broadcaster. The file name follows the title's colon
// directly.
void TFrmRelatorio::BtImprimePlayListClick(QObject *)
{
    SaidaRelatorio saida;
    saida.modelo = QStringLiteral("Playlist_Preview.fr3");
    saida.variaveis = { { QStringLiteral("TITULO"), kTituloPlaylist + PlayListBox->fileName() },
        { QStringLiteral("DURATION"), PlayList_Duration }, { QStringLiteral("EMPRESA_USUARIA"), nome_exibidora } };
    imprimeRelatorio(saida);
}

void TFrmRelatorio::BtEnviaEmailPlaylistClick(QObject *)
{
    SaidaRelatorio saida;
    saida.modelo = QStringLiteral("Playlist_Preview.fr3");
    saida.variaveis = { { QStringLiteral("TITULO"), kTituloPlaylist + PlayListBox->fileName() },
        { QStringLiteral("DURATION"), PlayList_Duration } };
    // Of the mail actions, this is the one whose copies go to the addresses typed in EdCopiaEmail.
    saida.copiaDaCaixa = true;
    enviaRelatorio(
        saida.porEmail(QStringLiteral("playlist.pdf"), QStringLiteral(" Relatório de playlist programado pelo KANTRO "),
            QStringLiteral(" Relatório de playlist programado pelo KANTRO")));
}
