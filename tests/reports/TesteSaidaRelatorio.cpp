// The ten report actions of the reports window, over a real clip database, the installed templates
// and the test SMTP server: what each report prints, what each e-mail carries, and the PDF folder.

#include "Ambiente.h"
#include "AutoridadeTeste.h"
#include "ClienteSmtp.h"
#include "DialogosGravador.h"
#include "Duracao.h"
#include "ExportaPdf.h"
#include "GrupoRadio.h"
#include "JanelaDeTeste.h"
#include "JanelaPrevia.h"
#include "ListaArquivos.h"
#include "Localidade.h"
#include "ServidorSmtpTeste.h"
#include "TextoCitado.h"
#include "Tratador.h"
#include "UfrmRelatorio.h"
#include "funcoes.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <map>
#include <memory>

namespace {

using Registro = ui::DialogosGravador::Registro;
using Tipo = ui::DialogosGravador::Tipo;
using Acao = void (TFrmRelatorio::*)(QObject *);

// These texts are compared whole with what the dialog recorder caught, so a change of one
// character in the window's messages fails the tests that use them.
const QString kSemModelo = QStringLiteral("Não encontrado arquivo de relatório!");
const QString kSucesso = QStringLiteral("Mensagem enviada com sucesso");
const QString kFalhaEnvio = QStringLiteral("Houve um erro no envio da mensagem. Tente novamente!");
// SetUp() copies each of these and ModeloAusenteMostraMensagemENaoEnvia deletes each of them. A
// template named in kAcoes has to be listed here too, or its action would find no file to load.
const QString kModelos[] = { QStringLiteral("exibicao.fr3"), QStringLiteral("sumario.fr3"),
    QStringLiteral("inventario.fr3"), QStringLiteral("log.fr3"), QStringLiteral("Playlist_Preview.fr3") };

// One action of the window: its button, whether it mails, its template and its PDF.
struct DadosAcao
{
    const char *nome;
    // Called as a plain member function with a null sender, so the state of the button that
    // normally triggers it plays no part.
    Acao acao;
    bool email;
    // The client heading test compares this with the rundown template's name to leave those two
    // actions out. It is a plain C string, so it must be compared by content and not by pointer.
    const char *modelo;
    const char *pdf;
};

// Each template appears twice, first for the printing action and then for the e-mail one. Three
// tests walk the whole table, so an action added here is at once checked for its client heading,
// its missing template and the disabling of "Sintético".
const DadosAcao kAcoes[] = {
    { "Sintético", &TFrmRelatorio::btImprimirClick, false, "exibicao.fr3", "" },
    { "Email sintético", &TFrmRelatorio::BtEmailSintClick, true, "exibicao.fr3", "exibicao.pdf" },
    { "Sumário", &TFrmRelatorio::btsumarioClick, false, "sumario.fr3", "" },
    { "Email sumário", &TFrmRelatorio::BtEmailSumClick, true, "sumario.fr3", "sumario.pdf" },
    { "Imprimir inventário", &TFrmRelatorio::BtPrimtInventarioClick, false, "inventario.fr3", "" },
    { "Email inventário", &TFrmRelatorio::BtEmailInventarioClick, true, "inventario.fr3", "inventario.pdf" },
    { "Imprime Log", &TFrmRelatorio::BtImpLogClick, false, "log.fr3", "" },
    { "Email log", &TFrmRelatorio::BtEmailLogClick, true, "log.fr3", "log.pdf" },
    { "Imprimir espelho", &TFrmRelatorio::BtImprimePlayListClick, false, "Playlist_Preview.fr3", "" },
    { "Email espelho", &TFrmRelatorio::BtEnviaEmailPlaylistClick, true, "Playlist_Preview.fr3", "playlist.pdf" },
};

// Fixture for the report window. SetUp() prepares files, rows and the preview hook but opens
// nothing. A test calls abre() first and then, if a message must arrive, servidor(), which copies
// the account that abre() sets and replaces its port. Actions then run through executa() or a
// button, and their effects are read from the dialog recorder, the report component, textosPrevia
// and the PDF folder.
class SaidaRelatorioTeste : public JanelaDeTeste
{
protected:
    void SetUp() override
    {
        JanelaDeTeste::SetUp();
        const QDir programa(teste::pastaPrograma());
        ASSERT_TRUE(programa.mkpath(QStringLiteral("Reports")));
        // QFile::copy does not overwrite, so a template already present in the program folder
        // would fail this assertion. A fatal failure in SetUp() also makes gtest skip the test
        // body.
        for (const QString &modelo : kModelos)
            ASSERT_TRUE(QFile::copy(teste::pastaFontes() + QStringLiteral("/resources/Reports/") + modelo,
                programa.filePath(QStringLiteral("Reports/") + modelo)));
        // A valid bitmap has to be in place for every test that expects a report, because an
        // absent or unreadable logo ends the action in an error box. The long text test replaces
        // this one with a larger logo in another colour.
        QImage logo(64, 64, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        ASSERT_TRUE(logo.save(programa.filePath(QStringLiteral("logo_empresa.bmp")), "BMP"));
        pastaPlaylists = QDir(teste::pastaTeste()).filePath(QStringLiteral("PLAYLISTS"));
        ASSERT_TRUE(QDir().mkpath(pastaPlaylists));
        // Only the path is worked out here. The folder is left uncreated on purpose for the tests
        // that check whether an action makes it.
        pastaPdf = programa.filePath(QStringLiteral("PDF"));

        // The preview window is replaced by a look at what it would show.
        m_apresentadorAnterior = relatorio::Relatorio::defineApresentador([this](relatorio::Relatorio &r, QWidget *) {
            ++previas;
            // Only the last preview is kept, while previas goes on counting. A test that looks at
            // textosPrevia after a loop therefore sees the final case alone.
            textosPrevia.clear();
            for (int i = 0; i < r.totalPaginas(); ++i)
                textosPrevia << r.pagina(i).textos();
            // The test's own hook runs after the texts are collected, while the action that asked
            // for the preview is still in progress. An ASSERT inside the hook leaves the hook
            // only, not the test.
            if (aoMostrar)
                aoMostrar(r);
        });

        // The apostrophe in the second name is deliberate: it has to survive the quoting in SQL
        // here and in the report variable later. Both names go through fromUtf8 because of the
        // accented letter.
        for (const char *c : { "PADARIA", "D'ÁVILA" })
            banco().executa(QStringLiteral("insert into clientes (CLIENTE) values (%1)")
                                .arg(TextoCitado::citado(QString::fromUtf8(c))));
        // The two plays differ in title, client and USUARIO. The last value is what the channel
        // filter tells apart: with channel 2 chosen, "OBRA NOVA" stays and "PÃO QUENTE" goes.
        insereLog(QStringLiteral("00000010"), QStringLiteral("PÃO QUENTE"), teste::textoBanco(hoje, QTime(8, 0)),
            QStringLiteral("PADARIA"), QStringLiteral("1"));
        insereLog(QStringLiteral("00000030"), QStringLiteral("OBRA NOVA"), teste::textoBanco(hoje, QTime(9, 30)),
            QStringLiteral("D'ÁVILA"), QStringLiteral("2"));
        // The only clip of the fixture, inserted without naming a client. The inventory test
        // counts it as the 46th clip and expects it under a client header with no name.
        insereClipe(QStringLiteral("00000010"), QStringLiteral("PÃO QUENTE"));
    }

    void TearDown() override
    {
        // The installed presenter captures this fixture, so the former one must be back before the
        // fixture is destroyed, or a later preview would call into a dead object.
        relatorio::Relatorio::defineApresentador(std::move(m_apresentadorAnterior));
        delete FrmRelatorio;
        m_servidores.clear();
        // The extra authority is a setting of the client class and not of one connection, so
        // without this reset it would carry over into the next test.
        email::ClienteSmtp::defineAutoridadeExtra(QString());
        JanelaDeTeste::TearDown();
    }

    // Adds one play of 30 seconds marked as shown. The long text test starts its expected total at
    // 60 seconds because of the two rows made here, so a change of the duration must be made there
    // too.
    void insereLog(const QString &programa, const QString &titulo, const QString &horario, const QString &cliente,
        const QString &usuario)
    {
        // Every value is quoted first, and the five are then put in by a single arg() call. That
        // form replaces all the markers in one pass, so a title that held "%1" would not be
        // expanded again.
        const auto t = [](const QString &s) { return TextoCitado::citado(s); };
        banco().executa(
            QStringLiteral("insert into log (PROGRAMA, TITULO, DURACAO, EXIBIDO, HORARIO, CLIENTE, USUARIO) "
                           "values (%1, %2, '00:00:30', 'SIM', %3, %4, %5)")
                .arg(t(programa), t(titulo), t(horario), t(cliente), t(usuario)));
    }

    // The main window, then "Relatórios"; the account points at a port where nothing listens.
    void abre()
    {
        // The broadcaster's name is emptied before the window is created and filled in afterwards.
        // Tests that find "TV ESTRELA" in a report thus show that the action reads the name when
        // it runs, not when the window opens.
        abreJanela();
        dir_playlist = pastaPlaylists;
        email_cc = QStringLiteral("copia@exemplo.com.br");
        nome_exibidora.clear();
        janela->findChild<QAction *>(QStringLiteral("R1"))->trigger();
        QCoreApplication::processEvents();
        ASSERT_TRUE(FrmRelatorio);
        f = FrmRelatorio;
        nome_exibidora = QStringLiteral("TV ESTRELA");
        smtp_user = QStringLiteral("emissora@exemplo.com");
        smtp_password = QStringLiteral("segredo-42");
        smtp_host = QStringLiteral("127.0.0.1");
        // With no listener on this port every send fails, which suits tests that only need the
        // report's pages. A test that wants the message delivered calls servidor() afterwards to
        // put a real port here.
        smtp_port = QString::number(portaSemServidor());
        nome_origem = QStringLiteral("Emissora Estrela");
        // Two recipients separated by a line break, one with a display name and one bare. The
        // tests expect them joined by a comma in the To header and reduced to plain addresses
        // among the recipients.
        email_destino = QStringLiteral("Ana <ana@exemplo.com>\r\nbia@exemplo.com");
        email_bcc = QStringLiteral("oculta@exemplo.com");
        // Drops whatever was recorded while the windows opened, so that tests can compare the
        // recorder's whole content with what one action produced.
        teste::gravador().limpa();
    }

    // A server of implicit TLS for the account, which the next e-mail reaches.
    ServidorSmtpTeste &servidor()
    {
        // Must run after abre(): it takes the user and password from the account as it stands, and
        // abre() would overwrite the port set at the end.
        const QString pki = teste::pastaTeste() + QStringLiteral("/pki");
        QDir().mkpath(pki);
        m_autoridade = std::make_unique<AutoridadeTeste>(pki);
        const auto par = m_autoridade->emiteServidor(QStringLiteral("local"), { QStringLiteral("IP:127.0.0.1") });
        // The authority is created on the spot and unknown to the system, so the client has to be
        // told about it before the first connection.
        email::ClienteSmtp::defineAutoridadeExtra(m_autoridade->certificado());
        ServidorSmtpTeste::Opcoes opcoes(ServidorSmtpTeste::Modo::Implicito);
        opcoes.certificado = par.certificado;
        opcoes.chave = par.chave;
        opcoes.usuario = smtp_user;
        opcoes.senha = smtp_password;
        // The servers are held by pointer, so the reference returned below stays valid even if a
        // later call makes the vector grow.
        m_servidores.push_back(
            std::make_unique<ServidorSmtpTeste>(teste::pastaTeste() + QStringLiteral("/caixa"), opcoes));
        smtp_port = QString::number(m_servidores.back()->porta());
        return *m_servidores.back();
    }

    // Runs the action directly, past any disabled button, and inside ui::executaTratado, so that
    // an error raised by it turns up as the ErroPadrao box the tests count.
    void executa(const DadosAcao &a)
    {
        ui::executaTratado([&] { (f->*a.acao)(nullptr); });
    }

    // The texts of the last report: what the preview showed, or for an e-mail what was exported.
    QStringList textosRelatorio() const
    {
        // Pages are joined in the same order as in the presenter of SetUp(), which is what lets a
        // test compare this list with textosPrevia for equality.
        QStringList t;
        for (int i = 0; i < f->FastReport.totalPaginas(); ++i)
            t << f->FastReport.pagina(i).textos();
        return t;
    }

    // A folder that does not exist also gives an empty list, so tests that care about the folder
    // itself check exists() separately.
    QStringList arquivosPdf() const { return QDir(pastaPdf).entryList(QDir::Files); }

    QStringList caixas(Tipo tipo) const
    {
        QStringList t;
        for (const Registro &r : teste::gravador().registros())
            if (r.tipo == tipo)
                t << r.texto;
        return t;
    }

    // A playout rundown of two items, loaded through the tab as the operator loads it.
    void carregaPlaylist(const QString &nome)
    {
        // The first item points at a file that exists and the second at one that does not. The
        // printed rundown is expected to show "NÃO" among its texts.
        const QString midia
            = teste::escreveArquivo(QDir(teste::pastaTeste()).filePath(QStringLiteral("a.mkv")), "midia");
        teste::escreveArquivo(QDir(pastaPlaylists).filePath(nome),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist>\n"
            "  <item arquivo=\""
                + midia.toUtf8()
                + "\" in=\"0\" out=\"30\" idclip=\"11\" evento=\"BREAK 1\" idtipo=\"CH\" codigo=\"00000011\" "
                  "titulo=\"PADARIA ESTRELA\" duracao=\"00:00:30\" infoclip=\"\"/>\n"
                  "  <item arquivo=\"/nao/existe.mkv\" in=\"0\" out=\"15\" idclip=\"12\" evento=\"BREAK 1\" "
                  "idtipo=\"CH\" codigo=\"00000012\" titulo=\"VINHETA\" duracao=\"00:00:15\" infoclip=\"\"/>\n"
                  "</playlist>\n");
        // The list is refreshed after the file is written, since the file has to be in the folder
        // before its name can be found. Exactly one match is required, so each test picks a name
        // of its own.
        f->PlayListBox->update();
        const auto achados = f->PlayListBox->findItems(nome, Qt::MatchExactly);
        ASSERT_EQ(achados.size(), 1);
        // Setting the current item in code is not a click, so the signal is emitted by hand. The
        // assertion after it shows that the load button is then enabled, and click() on a disabled
        // button would do nothing.
        f->PlayListBox->setCurrentItem(achados.first());
        emit f->PlayListBox->clicado();
        ASSERT_TRUE(f->BtSelecionaPlaylist->isEnabled());
        f->BtSelecionaPlaylist->click();
        ASSERT_EQ(f->TbPlayList.recordCount(), 2);
        ASSERT_TRUE(f->BtEnviaEmailPlaylist->isEnabled());
    }

    // Read once per test object, so all rows inserted with it carry the same date.
    const QDate hoje = QDate::currentDate();
    QString pastaPlaylists;
    QString pastaPdf;
    // Becomes null by itself when TearDown() deletes the window, so it is not left dangling.
    QPointer<TFrmRelatorio> f;
    int previas = 0;
    QStringList textosPrevia;
    // Set by a test that wants to work on the report while its preview is being shown; left empty,
    // it is skipped. It usually captures locals of the test, so it must not be called once the
    // test body has ended.
    std::function<void(relatorio::Relatorio &)> aoMostrar;

private:
    relatorio::Relatorio::Apresentador m_apresentadorAnterior;
    std::unique_ptr<AutoridadeTeste> m_autoridade;
    std::vector<std::unique_ptr<ServidorSmtpTeste>> m_servidores;
};

// Goes through a file because pdftotext reads one. The file recebido.pdf stays behind, and the
// summary e-mail test runs pdfinfo on it after calling this. If the tool cannot be started the
// result is an empty string, and the callers' checks for a text then fail.
QString textoPdf(const QByteArray &pdf)
{
    const QString caminho = teste::pastaTeste() + QStringLiteral("/recebido.pdf");
    teste::escreveArquivo(caminho, pdf);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { caminho, QStringLiteral("-") });
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// The client heading of every action that sets it: the default with "TODOS" or nothing chosen, the
// chosen client (apostrophe and all) otherwise. Previews and e-mails alike leave the report's pages
// in the report component; the e-mails go to a port where nothing listens.
TEST_F(SaidaRelatorioTeste, CabecalhoDoClientePorAcao)
{
    abre();
    struct Escolha
    {
        const char *nome;
        int linha; // of the client list; -1: nothing chosen
    };
    const Escolha escolhas[] = { { "TODOS", 0 }, { "nenhum", -1 }, { "D'ÁVILA", 1 } };
    // Pins the row numbers used above: were the list ordered otherwise, row 1 would be another
    // client and the expected headings would be wrong.
    ASSERT_EQ(f->listaClientes->item(1)->text(), QStringLiteral("D'ÁVILA"));
    for (const DadosAcao &a : kAcoes) {
        // The two rundown actions print no client heading, so they are left out. That leaves eight
        // actions with three choices each.
        if (QLatin1String(a.modelo) == QLatin1String("Playlist_Preview.fr3"))
            continue;
        for (const Escolha &e : escolhas) {
            SCOPED_TRACE(std::string(a.nome) + " / " + e.nome);
            f->listaClientes->setCurrentRow(e.linha);
            // Cleared for each combination, because the failure message is later expected to be
            // the only entry in the recorder.
            teste::gravador().limpa();
            executa(a);
            // Only the printed synthetic report has the short default; its e-mail counterpart uses
            // the longer one like the rest. The choice is made by comparing member pointers, since
            // both actions share one template.
            const QString padrao = a.acao == &TFrmRelatorio::btImprimirClick ? QStringLiteral("GRELHIX")
                                                                             : QStringLiteral("PLAYOUT GRELHIX");
            // Row 0 and row -1 both give the default, so only a row above 0 names a client. Row 1
            // gives "Cliente: D'ÁVILA".
            const QString esperado = e.linha > 0 ? QStringLiteral("Cliente: D'ÁVILA") : padrao;
            // The variable holds the heading in quoted form, so the expected text is quoted the
            // same way. The page itself, checked next, shows it without the quoting.
            EXPECT_EQ(f->FastReport.variavel(QStringLiteral("EMPRESA")), TextoCitado::citado(esperado));
            const QStringList textos = textosRelatorio();
            EXPECT_TRUE(textos.contains(esperado)) << qPrintable(textos.join(u'|'));
            EXPECT_TRUE(textos.contains(QStringLiteral("TV ESTRELA")));
            EXPECT_EQ(caixas(Tipo::ErroPadrao), QStringList());
            if (a.email) {
                // The whole list is compared, so a success message or an extra box beside the
                // failure message would also fail here.
                EXPECT_EQ(teste::gravador().textos(), QStringList { kFalhaEnvio });
                EXPECT_EQ(arquivosPdf(), QStringList()) << "the PDF is deleted after a failed send too";
            } else {
                EXPECT_EQ(textosPrevia, textos);
            }
        }
    }
}

TEST_F(SaidaRelatorioTeste, TitulosDeCadaRelatorio)
{
    abre();
    const struct
    {
        Acao acao;
        const char *titulo;
    } casos[] = {
        { &TFrmRelatorio::btImprimirClick, "Relatório sintético de exibição por cliente" },
        { &TFrmRelatorio::BtEmailSintClick, "Relatório sintético de exibição por cliente" },
        { &TFrmRelatorio::btsumarioClick, "Sumário de exibição" },
        { &TFrmRelatorio::BtEmailSumClick, "Sumário de exibição" },
        { &TFrmRelatorio::BtPrimtInventarioClick, "Inventário de clipes agrupado por cliente" },
        { &TFrmRelatorio::BtEmailInventarioClick, "Inventário de clipes agrupado por cliente" },
        { &TFrmRelatorio::BtImpLogClick, "Log de exibição de clipes" },
        { &TFrmRelatorio::BtEmailLogClick, "Log de exibição de clipes" },
    };
    // The e-mail actions fail to send here, but the report is prepared before the send, so its
    // pages can still be read afterwards.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo);
        ui::executaTratado([&] { (f->*c.acao)(nullptr); });
        EXPECT_TRUE(textosRelatorio().contains(QString::fromUtf8(c.titulo)));
    }
    // EMPRESA_USUARIA is the broadcaster in the synthetic e-mail only.
    ui::executaTratado([&] { f->BtEmailSintClick(nullptr); });
    // The table above ends with the log e-mail, so the synthetic e-mail is run once more to make
    // these variables belong to its own template.
    EXPECT_EQ(f->FastReport.variavel(QStringLiteral("EMPRESA_USUARIA")), QStringLiteral("'TV ESTRELA'"));
    EXPECT_EQ(f->FastReport.variavel(QStringLiteral("PLAYLIST")), QStringLiteral("''")) << "the template's value";
}

TEST_F(SaidaRelatorioTeste, PlaylistPorCanalNoSinteticoImpresso)
{
    // Each pass filters first, because only the filter enables "Sintético" again after a print has
    // disabled it. The button is really clicked here, so without that the second pass would print
    // nothing.
    abre();
    const struct
    {
        int canal;
        // The blank at the end of the first text is part of what the report prints, and contains()
        // on a list compares whole strings.
        QString esperado;
    } casos[] = {
        { 0, QStringLiteral("Playlist: Todos ") },
        { 1, QStringLiteral("CH Playlist:1") },
        { 2, QStringLiteral("CH Playlist:2") },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.canal);
        f->RGCanal->setItemIndex(c.canal);
        f->BtFiltrar->click();
        ASSERT_TRUE(f->btImprimir->isEnabled());
        f->btImprimir->click();
        EXPECT_FALSE(f->btImprimir->isEnabled());
        EXPECT_EQ(f->FastReport.variavel(QStringLiteral("PLAYLIST")), TextoCitado::citado(c.esperado));
        EXPECT_TRUE(textosPrevia.contains(c.esperado)) << qPrintable(textosPrevia.join(u'|'));
    }
    // Channel 2 keeps only the rows of channel 2.
    EXPECT_TRUE(textosPrevia.contains(QStringLiteral("OBRA NOVA")));
    // textosPrevia holds the last preview alone, which is that of channel 2, so the row of channel
    // 1 must be absent.
    EXPECT_FALSE(textosPrevia.contains(QStringLiteral("PÃO QUENTE")));
    EXPECT_EQ(previas, 3);
}

TEST_F(SaidaRelatorioTeste, EmailSumarioComPdfAnexadoEApagado)
{
    abre();
    f->BtFiltrar->click();
    // Started after abre() so that the account now points at a live port. The action reads the
    // port when it runs, so the button needs no further preparation.
    ServidorSmtpTeste &s = servidor();
    f->BtEmailSum->click();
    EXPECT_EQ(teste::gravador().textos(), QStringList { kSucesso });
    const auto recebidas = s.mensagens();
    ASSERT_EQ(recebidas.size(), 1);
    const QJsonObject &m = recebidas[0];
    // The subject begins with a blank and has "Relatorio" without its accent, while the body
    // further down has it with one. Both are compared as the window writes them.
    EXPECT_EQ(cabecalho(m, QStringLiteral("Subject")),
        QStringLiteral(" Relatorio sumário ") + Localidade::dataCurta(QDate::currentDate()));
    EXPECT_EQ(cabecalho(m, QStringLiteral("From")), QStringLiteral("Emissora Estrela <emissora@exemplo.com>"));
    EXPECT_EQ(cabecalho(m, QStringLiteral("To")), QStringLiteral("Ana <ana@exemplo.com>, bia@exemplo.com"));
    EXPECT_EQ(cabecalho(m, QStringLiteral("Cc")), QStringLiteral("copia@exemplo.com.br"));
    // The blind copy address is among the recipients although neither the To nor the Cc header
    // above names it.
    EXPECT_EQ(destinatarios(m),
        (QStringList { "ana@exemplo.com", "bia@exemplo.com", "copia@exemplo.com.br", "oculta@exemplo.com" }));
    const auto p = partes(m);
    // One part for the text and one for the attachment. The assertion is fatal because both are
    // read by index below.
    ASSERT_EQ(p.size(), 2);
    EXPECT_TRUE(p[0].value(QStringLiteral("texto"))
                    .toString()
                    .contains(QStringLiteral(" Relatório sumário de exibição enviado de forma automática pelo KANTRO")))
        << qPrintable(p[0].value(QStringLiteral("texto")).toString());
    EXPECT_EQ(p[1].value(QStringLiteral("arquivo")).toString(), QStringLiteral("sumario.pdf"));
    // The attachment arrives in base64 inside the server's record. It is decoded and its signature
    // checked before the file is handed to the PDF tools.
    const QByteArray pdf = QByteArray::fromBase64(p[1].value(QStringLiteral("dados")).toString().toLatin1());
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    // This call also writes the recebido.pdf that pdfinfo reads below, so it has to come first.
    const QString texto = textoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Sumário de exibição"))) << qPrintable(texto);
    // The report's title is the document's.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), { teste::pastaTeste() + QStringLiteral("/recebido.pdf") });
    info.waitForFinished(30000);
    const QString campos = QString::fromUtf8(info.readAllStandardOutput());
    // pdfinfo pads its labels with blanks to line the values up, hence the " +". The line break at
    // the end makes sure the title has nothing after it.
    EXPECT_TRUE(campos.contains(QRegularExpression(QStringLiteral("Title: +Sumário de exibição\n"))))
        << qPrintable(campos);
    EXPECT_TRUE(campos.contains(QRegularExpression(QStringLiteral("Author: +FastReport\n")))) << qPrintable(campos);
    EXPECT_TRUE(texto.contains(QStringLiteral("OBRA NOVA"))) << qPrintable(texto);
    // The PDF is gone, its folder stays.
    EXPECT_TRUE(QDir(pastaPdf).exists());
    EXPECT_EQ(arquivosPdf(), QStringList());
}

// Before any filter the synthetic e-mail reports the air log as the window left it: every row.
TEST_F(SaidaRelatorioTeste, EmailSinteticoAntesDeFiltrarLevaOLogInteiro)
{
    abre();
    // Confirms the starting point: the query is still closed because nothing was filtered. The
    // e-mail action has to open it by itself, which is checked after the click.
    ASSERT_FALSE(f->sql_relatorio.active());
    ServidorSmtpTeste &s = servidor();
    f->BtEmailSint->click();
    ASSERT_EQ(s.mensagens().size(), 1);
    EXPECT_TRUE(f->sql_relatorio.active());
    const QStringList textos = textosRelatorio();
    EXPECT_TRUE(textos.contains(QStringLiteral("PÃO QUENTE")));
    EXPECT_TRUE(textos.contains(QStringLiteral("OBRA NOVA")));
    EXPECT_EQ(cabecalho(s.mensagens()[0], QStringLiteral("Subject")),
        QStringLiteral(" Relatorio sintético ") + Localidade::dataCurta(QDate::currentDate()));
}

TEST_F(SaidaRelatorioTeste, PdfQueSobrouESubstituidoSemPerguntar)
{
    abre();
    QDir().mkpath(pastaPdf);
    // A leftover under the very name the synthetic e-mail writes. It holds 5000 letters x, so that
    // remains of it would be easy to spot in the new file.
    teste::escreveArquivo(QDir(pastaPdf).filePath(QStringLiteral("exibicao.pdf")), QByteArray(5000, 'x'));
    ServidorSmtpTeste &s = servidor();
    f->BtEmailSint->click();
    EXPECT_EQ(teste::gravador().textos(), QStringList { kSucesso }) << "no overwrite prompt";
    ASSERT_EQ(s.mensagens().size(), 1);
    const auto p = partes(s.mensagens()[0]);
    ASSERT_EQ(p.size(), 2);
    const QByteArray pdf = QByteArray::fromBase64(p[1].value(QStringLiteral("dados")).toString().toLatin1());
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    // Writing over the start of the old file without shortening it would leave a run of x at the
    // end. Ten in a row are taken as proof of such a remainder.
    EXPECT_FALSE(pdf.contains("xxxxxxxxxx"));
    EXPECT_EQ(arquivosPdf(), QStringList());
}

// Every action disables "Sintético" first and stops at the missing template with its message; an
// e-mail action has made the PDF folder by then and sends nothing.
TEST_F(SaidaRelatorioTeste, ModeloAusenteMostraMensagemENaoEnvia)
{
    abre();
    ServidorSmtpTeste &s = servidor();
    // The templates are removed only after the window is open, so the test covers the lookup made
    // by each action and not one made at start-up.
    for (const QString &modelo : kModelos)
        ASSERT_TRUE(QFile::remove(QDir(teste::pastaPrograma()).filePath(QStringLiteral("Reports/") + modelo)));
    for (const DadosAcao &a : kAcoes) {
        SCOPED_TRACE(a.nome);
        // Removed on every pass, so that the later exists() check speaks of this action alone and
        // not of an earlier e-mail action that made the folder.
        QDir(pastaPdf).removeRecursively();
        f->BtFiltrar->click();
        ASSERT_TRUE(f->btImprimir->isEnabled());
        teste::gravador().limpa();
        executa(a);
        EXPECT_FALSE(f->btImprimir->isEnabled());
        const auto &r = teste::gravador().registros();
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0].texto, kSemModelo);
        // Same text, different box: the printed synthetic report uses the plain message and all
        // other actions the one without an icon.
        EXPECT_EQ(r[0].tipo, a.acao == &TFrmRelatorio::btImprimirClick ? Tipo::Mensagem : Tipo::SemIcone);
        // Printing actions must leave no folder and e-mail actions must have made one. Comparing
        // with a.email covers both.
        EXPECT_EQ(QDir(pastaPdf).exists(), a.email);
        EXPECT_EQ(arquivosPdf(), QStringList());
    }
    EXPECT_EQ(previas, 0);
    EXPECT_TRUE(s.mensagens().isEmpty());
}

// After any action, also one on another tab, "Sintético" waits for the next filter.
TEST_F(SaidaRelatorioTeste, SinteticoDesabilitadoDepoisDeQualquerAcao)
{
    abre();
    for (const DadosAcao &a : kAcoes) {
        SCOPED_TRACE(a.nome);
        f->BtFiltrar->click();
        ASSERT_TRUE(f->btImprimir->isEnabled());
        // No server runs here, so the e-mail actions end in the send failure message. That is not
        // an ErroPadrao box, so the check below still holds for them.
        executa(a);
        EXPECT_FALSE(f->btImprimir->isEnabled());
        EXPECT_TRUE(f->btsumario->isEnabled());
        EXPECT_EQ(caixas(Tipo::ErroPadrao), QStringList());
    }
}

TEST_F(SaidaRelatorioTeste, LogoAusenteOuModeloIlegivelVaoACaixaDeErro)
{
    abre();
    struct Caso
    {
        const char *nome;
        std::function<void()> prepara;
    };
    const QString logo = QDir(teste::pastaPrograma()).filePath(QStringLiteral("logo_empresa.bmp"));
    const QString log = QDir(teste::pastaPrograma()).filePath(QStringLiteral("Reports/log.fr3"));
    // The preparations run in this order on the same files: the logo is first deleted and then a
    // text file is written in its place. The log report is used throughout, because the last case
    // spoils its template.
    const Caso casos[] = {
        { "logo ausente", [&] { QFile::remove(logo); } },
        { "logo que não é imagem", [&] { teste::escreveArquivo(logo, "não é um bitmap"); } },
        { "modelo ilegível", [&] { teste::escreveArquivo(log, "object frxReport: TfrxReport\n"); } },
    };
    ServidorSmtpTeste &s = servidor();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        c.prepara();
        // Printing and mailing are both tried in each case, since both have to load the template
        // and the logo before they part ways.
        for (Acao acao : { &TFrmRelatorio::BtImpLogClick, &TFrmRelatorio::BtEmailLogClick }) {
            teste::gravador().limpa();
            ui::executaTratado([&] { (f->*acao)(nullptr); });
            // One error box and nothing else in the recorder: the action stops there, so the
            // e-mail variant reports neither a successful send nor a failed one.
            EXPECT_EQ(caixas(Tipo::ErroPadrao).size(), 1);
            EXPECT_EQ(teste::gravador().registros().size(), 1) << qPrintable(teste::gravador().textos().join(u'|'));
        }
    }
    EXPECT_EQ(previas, 0);
    EXPECT_TRUE(s.mensagens().isEmpty());
    EXPECT_EQ(arquivosPdf(), QStringList());
}

// The rundown preview e-mail copies to what the copy box holds when the button is pressed.
TEST_F(SaidaRelatorioTeste, EspelhoPorEmailCopiaDaCaixa)
{
    abre();
    carregaPlaylist(QStringLiteral("manha.xml"));
    ServidorSmtpTeste &s = servidor();
    const struct
    {
        QString caixa;
        QStringList destinatarios;
    } casos[] = {
        { QStringLiteral("outra@exemplo.com"),
            { "ana@exemplo.com", "bia@exemplo.com", "outra@exemplo.com", "oculta@exemplo.com" } },
        { QString(), { "ana@exemplo.com", "bia@exemplo.com", "oculta@exemplo.com" } },
    };
    // The server keeps all messages it received, so the count must be 1 after the first case and 2
    // after the second, and the newest is the last one.
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caixa.toStdString());
        // The address that abre() put in email_cc is expected in neither case: a filled box
        // replaces it, and an empty box means no copy at all.
        f->EdCopiaEmail->setText(c.caixa);
        f->BtEnviaEmailPlaylist->click();
        const auto recebidas = s.mensagens();
        ASSERT_EQ(recebidas.size(), ++n);
        const QJsonObject &m = recebidas.last();
        EXPECT_EQ(destinatarios(m), c.destinatarios);
        EXPECT_EQ(cabecalho(m, QStringLiteral("Cc")), c.caixa);
        EXPECT_EQ(cabecalho(m, QStringLiteral("Subject")),
            QStringLiteral(" Relatório de playlist programado pelo KANTRO ") + Localidade::dataCurta(hoje));
        const auto p = partes(m);
        ASSERT_EQ(p.size(), 2);
        EXPECT_EQ(p[1].value(QStringLiteral("arquivo")).toString(), QStringLiteral("playlist.pdf"));
    }
    EXPECT_EQ(arquivosPdf(), QStringList());
    // The e-mail leaves the template's empty EMPRESA_USUARIA.
    EXPECT_EQ(f->FastReport.variavel(QStringLiteral("EMPRESA_USUARIA")), QStringLiteral("''"));
}

TEST_F(SaidaRelatorioTeste, EspelhoImpressoTituloComOArquivoEscolhido)
{
    abre();
    // No file chosen: nothing after the colon.
    f->BtImprimePlayListClick(nullptr);
    ASSERT_EQ(previas, 1);
    // The variable holds a quoted expression, hence the inner apostrophes; the page checked next
    // shows the text without them.
    EXPECT_EQ(f->FastReport.variavel(QStringLiteral("TITULO")), QStringLiteral("'Playlist programada no arquivo:'"));
    EXPECT_TRUE(textosPrevia.contains(QStringLiteral("Playlist programada no arquivo:")));

    carregaPlaylist(QStringLiteral("tarde.xml"));
    f->BtImprimePlayList->click();
    ASSERT_EQ(previas, 2);
    // The title carries the full path of the file, joined directly to the colon without a blank.
    const QString arquivo = QDir(pastaPlaylists).filePath(QStringLiteral("tarde.xml"));
    EXPECT_TRUE(textosPrevia.contains(QStringLiteral("Playlist programada no arquivo:") + arquivo))
        << qPrintable(textosPrevia.join(u'|'));
    // Checked first because with an empty duration the next line would only look for the bare
    // label.
    ASSERT_FALSE(f->PlayList_Duration.isEmpty());
    EXPECT_TRUE(textosPrevia.contains(QStringLiteral("Duração total: ") + f->PlayList_Duration));
    EXPECT_TRUE(textosPrevia.contains(QStringLiteral("TV ESTRELA")));
    EXPECT_TRUE(textosPrevia.contains(QStringLiteral("PADARIA ESTRELA")));
    EXPECT_TRUE(textosPrevia.contains(QStringLiteral("NÃO")));
}

// The preview's PDF export asks for the file until an e-mail action has set the filter up; from then
// on it writes that action's PDF without a dialog, and the file stays.
TEST_F(SaidaRelatorioTeste, ExportacaoPdfDaPreviaSegueAUltimaAcaoDeEmail)
{
    abre();
    bool exportou = false;
    // Each preview of this test goes through this hook. It tries the PDF filter and, if that gives
    // nothing, the CSV one, which accounts for the two save dialogs of the first preview and for
    // none in the second.
    aoMostrar = [&exportou](relatorio::Relatorio &r) {
        relatorio::JanelaPrevia previa(r);
        const auto filtros = previa.filtros();
        ASSERT_EQ(filtros.size(), 3u);
        EXPECT_EQ(filtros[0]->descricao(), QStringLiteral("Arquivo PDF"));
        EXPECT_EQ(filtros[1]->descricao(), QStringLiteral("Arquivo CSV"));
        EXPECT_EQ(filtros[2]->descricao(), QStringLiteral("Arquivo RTF"));
        exportou = previa.exportaCom(*filtros[0]);
        if (!exportou)
            previa.exportaCom(*filtros[1]);
    };
    f->BtImpLog->click();
    EXPECT_FALSE(exportou) << "the dialog was cancelled";
    EXPECT_EQ(caixas(Tipo::SalvaArquivo).size(), 2);
    // The dialogs open in the program's PDF folder, not in the working folder.
    for (const Registro &r : teste::gravador().registros())
        if (r.tipo == Tipo::SalvaArquivo) {
            // Both paths are normalised first, so that a trailing slash or a ".." does not make
            // equal folders differ.
            EXPECT_EQ(QDir::cleanPath(r.opcoes.pastaInicial), QDir::cleanPath(pastaPdf));
        }
    EXPECT_TRUE(QDir(pastaPdf).exists());
    teste::gravador().limpa();

    // Only the set-up this action leaves in the PDF filter matters here: file name and no dialog.
    // Its own PDF must be gone before the next preview, or the last check could not tell which
    // step wrote the file.
    f->BtEmailSum->click(); // no server: the send fails, the PDF goes
    EXPECT_EQ(arquivosPdf(), QStringList());
    teste::gravador().limpa();
    f->BtImpLog->click();
    EXPECT_TRUE(exportou);
    EXPECT_TRUE(teste::gravador().registros().isEmpty());
    // The log is what was previewed, yet the file bears the name set by the summary e-mail.
    EXPECT_EQ(arquivosPdf(), QStringList { QStringLiteral("sumario.pdf") });
}

// A PDF that cannot be written is reported by the export; the message goes out without it, and the
// file that is not there cannot be deleted either.
TEST_F(SaidaRelatorioTeste, ExportacaoQueFalhaEnviaSemAnexo)
{
    abre();
    // A plain file where the folder should be: the folder cannot be created, and so log.pdf cannot
    // be written inside it.
    teste::escreveArquivo(pastaPdf, "um arquivo no lugar da pasta");
    ServidorSmtpTeste &s = servidor();
    f->BtEmailLog->click();
    const auto &r = teste::gravador().registros();
    // The order matters: the export error comes first, then the successful send, then the failed
    // deletion. The size is asserted before the entries are read by index.
    ASSERT_EQ(r.size(), 3) << qPrintable(teste::gravador().textos().join(u'|'));
    EXPECT_EQ(r[0].tipo, Tipo::DialogoMensagem);
    EXPECT_EQ(r[0].tipoDialogo, ui::TipoDialogo::Erro);
    EXPECT_TRUE(r[0].texto.contains(QStringLiteral("log.pdf"))) << qPrintable(r[0].texto);
    EXPECT_EQ(r[1].texto, kSucesso);
    EXPECT_EQ(r[2].tipo, Tipo::Mensagem);
    EXPECT_EQ(r[2].texto, QStringLiteral("Arquivo não deletado"));
    ASSERT_EQ(s.mensagens().size(), 1);
    const auto p = partes(s.mensagens()[0]);
    // Only the text part remains, and the check after this makes sure it is not a nameless
    // attachment carrying a file name.
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(p[0].value(QStringLiteral("arquivo")).toString().isEmpty());
}

namespace {

// A word of a PDF page as pdftotext -bbox gives it, in points from the page's top left corner.
struct Palavra
{
    QRectF caixa;
    QString texto;
};

// Turns the entities in the pdftotext output back into characters, so that words can be compared
// with the drawn texts. The ampersand is replaced last: "&amp;lt;" must become "&lt;", and done
// first it would go on to become "<".
QString desfazEntidades(QString t)
{
    t.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    t.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    t.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    t.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    t.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    t.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return t;
}

// Returns one list of words per page, in the order the tool gives them. If the tool fails the
// result has no pages, which the caller notices when it compares the page counts.
std::vector<std::vector<Palavra>> palavrasDoPdf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), pdf, QStringLiteral("-") });
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    std::vector<std::vector<Palavra>> paginas;
    // Matches either the start of a page or a complete word with its four coordinates, so a single
    // pass over the output yields both in document order. Compiled once because it is static.
    static const QRegularExpression marca(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto i = marca.globalMatch(html); i.hasNext();) {
        const QRegularExpressionMatch m = i.next();
        // A page marker opens a new list, and the words that follow go into it. A page without
        // words still gets its empty list, which keeps the page numbers in step.
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            paginas.emplace_back();
            continue;
        }
        if (paginas.empty())
            continue;
        const QPointF a(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF b(m.captured(3).toDouble(), m.captured(4).toDouble());
        paginas.back().push_back({ QRectF(a, b), desfazEntidades(m.captured(5)) });
    }
    return paginas;
}

// Where the pixels of that colour stand on the first page rendered at 72 dpi (points).
QRectF areaDaCor(const QString &pdf, const QColor &cor)
{
    const QString prefixo = teste::pastaTeste() + QStringLiteral("/pagina1");
    QProcess p;
    // At 72 dpi one pixel is one point, so the result can be compared with the word boxes without
    // scaling. With -singlefile the output is the prefix plus ".png", without a page number.
    p.start(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
            QStringLiteral("1"), QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, prefixo });
    p.waitForFinished(60000);
    const QImage imagem(prefixo + QStringLiteral(".png"));
    QRect area;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x) {
            const QColor c = imagem.pixelColor(x, y);
            // The tolerance absorbs blending at the edges. For the test's logo colour of 220, 20,
            // 60 it accepts red from 181, green up to 59 and blue from 21 to 99. If no pixel
            // matches, the area stays empty.
            if (std::abs(c.red() - cor.red()) < 40 && std::abs(c.green() - cor.green()) < 40
                && std::abs(c.blue() - cor.blue()) < 40)
                area |= QRect(x, y, 1, 1);
        }
    return QRectF(area);
}

// Points per millimetre, about 2.835. The logo's 18 mm come to about 51 points and the 10 mm
// margin to about 28.3.
constexpr double kPontosPorMm = 72 / 25.4;

QRectF emPontos(const QRectF &mm)
{
    return { mm.x() * kPontosPorMm, mm.y() * kPontosPorMm, mm.width() * kPontosPorMm, mm.height() * kPontosPorMm };
}

// The text objects of a prepared page, with their boxes in points.
struct TextoDesenhado
{
    QRectF caixa;
    QString texto;
    // Kept because the rules differ by band: only a data row may be cut with an ellipsis, while
    // group headers and page footers are collected for checks of their own.
    relatorio::TipoBanda banda;
};

// The names hold an apostrophe, an ampersand and accents, so they try the quoting, the entities
// and the cutting as well as the width. The first is the client chosen in the test, and its plays
// are those where i % 4 is 0.
const char *const kClientesLongos[] = {
    "D'ÁVILA MÓVEIS E DECORAÇÕES LTDA - FILIAL CENTRO SUL",
    "SUPERMERCADOS BOM PREÇO DO VALE DO PARAÍBA S.A.",
    "AUTO PEÇAS E ACESSÓRIOS IRMÃOS OLIVEIRA & CIA LTDA",
    "CLÍNICA ODONTOLÓGICA SORRISO PERFEITO DR. JOÃO",
};

// Takes the first two words of a client and the number padded to two digits. For i = 5 that is
// "COMERCIAL SUPERMERCADOS BOM - PROMOÇÃO DE VERÃO VERSÃO 05". Each number gives a different
// title, which the count of the summary report relies on.
QString tituloLongo(int i)
{
    return QStringLiteral("COMERCIAL %1 - PROMOÇÃO DE VERÃO VERSÃO %2")
        .arg(QString::fromUtf8(kClientesLongos[i % 4]).section(u' ', 0, 1))
        .arg(i, 2, 10, QLatin1Char('0'));
}

} // namespace

// Every report with a 256 × 256 logo and titles and clients of 40 to 55 characters, exported to PDF
// and read back: no text stands over the logo or another text, none leaves its column, a text that
// does not fit ends in an ellipsis at a whole character (titles wrap), the footer reads "Página N de
// M", each report ends with its count (and total duration), the inventory stands grouped by client.
TEST_F(SaidaRelatorioTeste, RelatoriosComLogoGrandeETextosLongosSemSobreposicao)
{
    // A strong colour so that areaDaCor() can find the logo again on the rendered page. This
    // bitmap takes the place of the one SetUp() wrote.
    const QColor corLogo(220, 20, 60);
    QImage logo(256, 256, QImage::Format_RGB32);
    logo.fill(corLogo);
    ASSERT_TRUE(logo.save(QDir(teste::pastaPrograma()).filePath(QStringLiteral("logo_empresa.bmp")), "BMP"));

    // 200 plays of today with durations of 15 s to 1 min 15 s, a quarter of them of the first client;
    // the two of the fixture are 30 s each.
    double segundosHoje = 60;
    double segundosCliente = 0;
    for (int i = 0; i < 200; ++i) {
        // Runs through 15, 30, 45, 60 and 75 seconds. The 200 plays add up to 9000, so
        // segundosHoje ends at 9060. The first client's 50 plays meet each duration ten times and
        // add up to 2250.
        const int segundos = 15 + (i % 5) * 15;
        segundosHoje += segundos;
        if (i % 4 == 0)
            segundosCliente += segundos;
        // Minutes and seconds are filled in separately, so 75 becomes 00:01:15. The plays start at
        // 10:00 one minute apart and end at 13:19, so all stay within today.
        banco().executa(
            QStringLiteral("insert into log (PROGRAMA, TITULO, DURACAO, EXIBIDO, HORARIO, CLIENTE, USUARIO) "
                           "values ('%1', %2, '00:%3:%4', 'SIM', '%5', %6, '%7')")
                .arg(i + 100, 8, 10, QLatin1Char('0'))
                .arg(TextoCitado::citado(tituloLongo(i)))
                .arg(segundos / 60, 2, 10, QLatin1Char('0'))
                .arg(segundos % 60, 2, 10, QLatin1Char('0'))
                .arg(teste::textoBanco(hoje, QTime(10, 0).addSecs(i * 60)))
                .arg(TextoCitado::citado(QString::fromUtf8(kClientesLongos[i % 4])))
                .arg(1 + i % 2));
    }
    // 45 clips whose codes run across the clients.
    std::map<QString, QString> clienteDoCodigo { { QStringLiteral("00000010"), QString() } };
    for (int i = 0; i < 45; ++i) {
        const QString codigo = QStringLiteral("%1").arg(200 + i, 8, 10, QLatin1Char('0'));
        // Stepping by 3 gives clients 0, 3, 2, 1, 0 and so on, so neighbouring codes belong to
        // different clients. A report ordered by code alone would break each group into pieces.
        const QString cliente = QString::fromUtf8(kClientesLongos[(i * 3) % 4]);
        insereClipe(codigo, tituloLongo(i), QStringLiteral("CH"), 0, 30,
            QStringLiteral("/home/playout/storage/comerciais/%1_%2.mxf").arg(codigo, tituloLongo(i)));
        banco().executa(QStringLiteral("update clips set CLIENTE = %1 where CODIGO = '%2'")
                            .arg(TextoCitado::citado(cliente), codigo));
        // Remembered for the end of the test, where each printed code is looked up here to see
        // whether it stands under its own client's header.
        clienteDoCodigo[codigo] = cliente;
    }
    // Only the first long name joins the client list, because it is the only one selected. It is
    // inserted before abre() so that the window finds it.
    banco().executa(
        QStringLiteral("insert into clientes (CLIENTE) values (%1)").arg(TextoCitado::citado(kClientesLongos[0])));
    abre();

    // A playout rundown of 50 items under a long file name.
    const QString nomePlaylist
        = QStringLiteral("roteiro_programacao_comercial_da_semana_de_natal_canal_1_versao_final.xml");
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist>\n";
    double segundosPlaylist = 0;
    for (int i = 0; i < 50; ++i) {
        // Durations go 10, 20, 30 and round again. Over 50 items that makes 990 seconds, the total
        // the rundown must print.
        const int segundos = 10 + i % 3 * 10;
        segundosPlaylist += segundos;
        // The marker %2 stands twice in the text and a single arg() fills both, so the out point
        // and the duration stay equal.
        xml += QStringLiteral("  <item arquivo=\"/nao/existe/%1.mxf\" in=\"0\" out=\"%2\" idclip=\"%3\" evento=\"B\" "
                              "idtipo=\"CH\" codigo=\"%4\" titulo=\"%5\" duracao=\"00:00:%2\" infoclip=\"\"/>\n")
                   .arg(i)
                   .arg(segundos)
                   .arg(9000 + i)
                   .arg(300 + i, 8, 10, QLatin1Char('0'))
                   .arg(tituloLongo(i).toHtmlEscaped())
                   .toUtf8();
    }
    teste::escreveArquivo(QDir(pastaPlaylists).filePath(nomePlaylist), xml + "</playlist>\n");
    // The steps of carregaPlaylist() are repeated here because that helper writes its own file and
    // insists on two records.
    f->PlayListBox->update();
    const auto achados = f->PlayListBox->findItems(nomePlaylist, Qt::MatchExactly);
    ASSERT_EQ(achados.size(), 1);
    f->PlayListBox->setCurrentItem(achados.first());
    emit f->PlayListBox->clicado();
    f->BtSelecionaPlaylist->click();
    ASSERT_EQ(f->TbPlayList.recordCount(), 50);

    const auto cliente = f->listaClientes->findItems(QString::fromUtf8(kClientesLongos[0]), Qt::MatchExactly);
    ASSERT_EQ(cliente.size(), 1);
    f->listaClientes->setCurrentItem(cliente.first());
    const QString empresa = QStringLiteral("Cliente: ") + f->listaClientes->currentItem()->text();
    // Guards the test's purpose: with a short heading the later check that it prints whole would
    // prove little.
    ASSERT_GE(empresa.size(), 50);

    // What each preview shows, exported to PDF as the preview's export does.
    QString pdf;
    std::vector<std::vector<TextoDesenhado>> desenhados;
    // Runs during each preview and captures by reference, so the path must be put in pdf before
    // the action starts. It records what the report meant to draw and then writes the same pages
    // to the PDF, so the two can be compared.
    aoMostrar = [&](relatorio::Relatorio &r) {
        desenhados.clear();
        for (int i = 0; i < r.totalPaginas(); ++i) {
            auto &pagina = desenhados.emplace_back();
            // Held in a variable so that the page outlives both loops that walk through its bands.
            const relatorio::PaginaPreparada preparada = r.pagina(i);
            for (const relatorio::PaginaPreparada::Faixa &faixa : preparada.faixas())
                for (const relatorio::ItemDesenhado &item : faixa.itens)
                    if (item.tipo == relatorio::ItemDesenhado::Tipo::Texto && !item.texto.isEmpty())
                        pagina.push_back({ emPontos(item.caixa), item.texto, faixa.tipo });
        }
        relatorio::ExportaPdf filtro;
        filtro.nomeArquivo = pdf;
        // All prompts are off, so the file goes straight to the path given above and no box lands
        // in the recorder.
        filtro.mostraDialogo = false;
        filtro.mostraProgresso = false;
        filtro.confirmaSobrescrita = false;
        ASSERT_TRUE(r.exporta(filtro));
    };

    const QString totalHoje = relatorio::Duracao::texto(segundosHoje, false);
    struct Caso
    {
        const char *nome;
        Acao acao;
        QString total; // the summary's count line
        QString duracao; // its total duration; empty: none
        // True for the two reports that need the filter applied first, so that they take up the
        // client or period chosen in the window.
        bool filtra = false;
    };
    // The expected counts follow from the data: 50 plays of one client out of 200, 202 with the
    // fixture's two rows, 46 clips from 45 plus one, and 50 rundown items.
    const Caso casos[] = {
        // The air log of the chosen client.
        { "sintético", &TFrmRelatorio::btImprimirClick, QStringLiteral("Total de registros: 50"),
            relatorio::Duracao::texto(segundosCliente, false), true },
        // Plays per title of the period.
        { "sumário", &TFrmRelatorio::btsumarioClick, QStringLiteral("Total de registros: 202"), QString(), true },
        { "inventário", &TFrmRelatorio::BtPrimtInventarioClick, QStringLiteral("Total de registros: 46"), QString() },
        { "log", &TFrmRelatorio::BtImpLogClick, QStringLiteral("Total de registros: 202"), totalHoje },
        { "espelho", &TFrmRelatorio::BtImprimePlayListClick, QStringLiteral("Total de registros: 50"),
            relatorio::Duracao::texto(segundosPlaylist, false) },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        pdf = teste::pastaTeste() + QStringLiteral("/") + QString::fromUtf8(c.nome) + QStringLiteral(".pdf");
        if (c.filtra)
            f->BtFiltrar->click();
        teste::gravador().limpa();
        // Only the action is used by executa(); the other fields just complete the structure.
        executa(DadosAcao { c.nome, c.acao, false, "", "" });
        ASSERT_TRUE(caixas(Tipo::ErroPadrao).isEmpty()) << qPrintable(caixas(Tipo::ErroPadrao).join(u'\n'));
        const auto paginas = palavrasDoPdf(pdf);
        ASSERT_EQ(paginas.size(), desenhados.size());
        // At least two pages are needed, or page breaks, repeated group headers and the "de M" of
        // the footer would go untested.
        ASSERT_GE(paginas.size(), 2u);
        const QRectF areaLogo = areaDaCor(pdf, corLogo);
        // The logo keeps its square and stands within its box of 45 × 18 mm at the margins.
        EXPECT_NEAR(areaLogo.width(), 18 * kPontosPorMm, 2);
        // The bitmap is square and the box wider than high, so the height sets the scale: 18 mm
        // each way, about 51 points, give or take 2.
        EXPECT_NEAR(areaLogo.height(), 18 * kPontosPorMm, 2);
        EXPECT_NEAR(areaLogo.left(), 10 * kPontosPorMm, 2);

        QStringList rodapes;
        QStringList todasAsLinhas;
        QList<relatorio::TipoBanda> bandas; // of each of todasAsLinhas
        // Group headers: text, and whether it stands at the top of its page.
        std::vector<std::pair<QString, bool>> grupos;
        for (size_t p = 0; p < paginas.size(); ++p) {
            const std::vector<Palavra> &palavras = paginas[p];
            // The words of each drawn text, in the order pdftotext gives them.
            std::vector<QStringList> doTexto(desenhados[p].size());
            for (size_t i = 0; i < palavras.size(); ++i) {
                const Palavra &w = palavras[i];
                // areaDaCor() looks at the first page only, so its result says nothing about the
                // others.
                if (p == 0) {
                    EXPECT_FALSE(w.caixa.intersects(areaLogo)) << "over the logo: " << w.texto.toStdString();
                }
                // Each pair is compared once. One box is shrunk by 0.3 points on every side, so
                // words that merely touch do not count as overlapping.
                for (size_t j = i + 1; j < palavras.size(); ++j)
                    EXPECT_FALSE(w.caixa.adjusted(0.3, 0.3, -0.3, -0.3).intersects(palavras[j].caixa))
                        << w.texto.toStdString() << " over " << palavras[j].texto.toStdString();
                // A word belongs to the text whose box holds its centre. A word that sticks out is
                // thus still assigned, and the next check can report it; testing the whole box
                // here would only say that it has no owner.
                const auto dono = std::find_if(desenhados[p].begin(), desenhados[p].end(),
                    [&w](const TextoDesenhado &t) { return t.caixa.contains(w.caixa.center()); });
                ASSERT_NE(dono, desenhados[p].end()) << "outside every text: " << w.texto.toStdString();
                // Half a point of play on each side allows for rounding between the report's
                // millimetres and the PDF's points.
                EXPECT_TRUE(dono->caixa.adjusted(-0.5, -0.5, 0.5, 0.5).contains(w.caixa))
                    << w.texto.toStdString() << " leaves its column";
                doTexto[size_t(dono - desenhados[p].begin())] << w.texto;
            }
            bool primeiroGrupo = true;
            for (size_t t = 0; t < desenhados[p].size(); ++t) {
                const TextoDesenhado &d = desenhados[p][t];
                const QString impresso = doTexto[t].join(u' ');
                todasAsLinhas << impresso;
                bandas << d.banda;
                // Blanks aside: a wrapped text breaks its lines where it can.
                const auto semBrancos = [](QString t) { return t.remove(u' '); };
                // A cut text must be a beginning of the original once the ellipsis and the blanks
                // are taken away. "COMERCIAL AUTO PE…" passes for "COMERCIAL AUTO PEÇAS", while a
                // broken character before the ellipsis would not.
                if (impresso.endsWith(QChar(0x2026))) {
                    // Cut at a whole character, and only in the rows: titles, headings, column
                    // titles, group headers, totals and footers print whole.
                    EXPECT_TRUE(semBrancos(d.texto).startsWith(semBrancos(impresso.chopped(1))))
                        << impresso.toStdString();
                    EXPECT_EQ(d.banda, relatorio::TipoBanda::Dados) << impresso.toStdString();
                } else {
                    EXPECT_EQ(semBrancos(impresso), semBrancos(d.texto));
                }
                if (d.banda == relatorio::TipoBanda::CabecalhoGrupo) {
                    // The flag is true for the first group header of any page but the first. The
                    // inventory check uses it to tell a repeated header from a new group.
                    grupos.emplace_back(impresso, primeiroGrupo && p > 0);
                    primeiroGrupo = false;
                }
                // Other texts may share the footer band, so only those that begin with "Página"
                // are collected.
                if (d.banda == relatorio::TipoBanda::RodapePagina && impresso.startsWith(QStringLiteral("Página")))
                    rodapes << impresso;
            }
        }
        QStringList esperados;
        for (size_t p = 1; p <= paginas.size(); ++p)
            esperados << QStringLiteral("Página %1 de %2").arg(p).arg(paginas.size());
        // Comparing whole lists checks the number, the order and the total at once. With three
        // pages the list is "Página 1 de 3" to "Página 3 de 3".
        EXPECT_EQ(rodapes, esperados);
        // Exactly one, so the summary is neither missing nor repeated on each page.
        EXPECT_EQ(todasAsLinhas.count(c.total), 1) << qPrintable(c.total);
        if (!c.duracao.isEmpty()) {
            EXPECT_EQ(todasAsLinhas.count(QStringLiteral("Duração total: ") + c.duracao), 1)
                << qPrintable(c.duracao) << qPrintable(todasAsLinhas.filter(QStringLiteral("Duração")).join(u'|'));
        }
        if (c.acao != &TFrmRelatorio::BtImprimePlayListClick) {
            EXPECT_TRUE(todasAsLinhas.contains(empresa)) << "the client heading printed whole";
        }

        if (c.acao == &TFrmRelatorio::BtPrimtInventarioClick) {
            // Each client under one header (shown again only atop a page its rows go on to), every
            // code under its own client's header.
            QStringList cabecalhos;
            for (size_t g = 0; g < grupos.size(); ++g) {
                // The same header text as the one before, standing first on a later page, is the
                // same group going on. The same text further down a page would count as a new
                // group and show up as a duplicate below.
                const bool continua = grupos[g].second && g > 0 && grupos[g - 1].first == grupos[g].first;
                if (!continua)
                    cabecalhos << grupos[g].first;
            }
            QString atual;
            int codigos = 0;
            for (qsizetype l = 0; l < todasAsLinhas.size(); ++l) {
                const QString &linha = todasAsLinhas[l];
                if (bandas[l] == relatorio::TipoBanda::CabecalhoGrupo) {
                    EXPECT_TRUE(linha.startsWith(QStringLiteral("Cliente:"))) << linha.toStdString();
                    // "Cliente: " has nine characters, so the rest is the name. For the clip
                    // without a client the words give only "Cliente:", and mid() past the end
                    // returns an empty string, which matches the empty entry in clienteDoCodigo.
                    atual = linha.mid(9);
                } else if (const auto achado = clienteDoCodigo.find(linha); achado != clienteDoCodigo.end()) {
                    ++codigos;
                    EXPECT_EQ(achado->second, atual) << linha.toStdString();
                }
            }
            // All 45 long titled clips and the one of the fixture must have been met as lines of
            // their own.
            EXPECT_EQ(codigos, 46);
            // The four long client names and the group without a name.
            EXPECT_EQ(cabecalhos.size(), 5) << qPrintable(cabecalhos.join(u'|'));
            // A set drops repeats, so equal sizes mean that no client was split into two groups.
            EXPECT_EQ(QSet<QString>(cabecalhos.begin(), cabecalhos.end()).size(), cabecalhos.size());
        }
    }
}
