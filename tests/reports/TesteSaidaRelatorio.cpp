// The ten report actions of the reports window, over a real clip database, the installed templates
// and the test SMTP server: what each report prints, what each e-mail carries, and the PDF folder.

#include "Ambiente.h"
#include "AutoridadeTeste.h"
#include "ClienteSmtp.h"
#include "DialogosGravador.h"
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

#include <memory>

namespace {

using Registro = ui::DialogosGravador::Registro;
using Tipo = ui::DialogosGravador::Tipo;
using Acao = void (TFrmRelatorio::*)(QObject *);

const QString kSemModelo = QStringLiteral("Não encontrado arquivo de relatório!");
const QString kSucesso = QStringLiteral("Mensagem enviada com sucesso");
const QString kFalhaEnvio = QStringLiteral("Houve um erro no envio da mensagem. Tente novamente!");
const QString kModelos[] = { QStringLiteral("exibicao.fr3"), QStringLiteral("sumario.fr3"),
    QStringLiteral("inventario.fr3"), QStringLiteral("log.fr3"), QStringLiteral("Playlist_Preview.fr3") };

// One action of the window: its button, whether it mails, its template and its PDF.
struct DadosAcao
{
    const char *nome;
    Acao acao;
    bool email;
    const char *modelo;
    const char *pdf;
};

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

class SaidaRelatorioTeste : public JanelaDeTeste
{
protected:
    void SetUp() override
    {
        JanelaDeTeste::SetUp();
        const QDir programa(teste::pastaPrograma());
        ASSERT_TRUE(programa.mkpath(QStringLiteral("Reports")));
        for (const QString &modelo : kModelos)
            ASSERT_TRUE(QFile::copy(teste::pastaFontes() + QStringLiteral("/resources/Reports/") + modelo,
                programa.filePath(QStringLiteral("Reports/") + modelo)));
        QImage logo(64, 64, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        ASSERT_TRUE(logo.save(programa.filePath(QStringLiteral("logo_empresa.bmp")), "BMP"));
        pastaPlaylists = QDir(teste::pastaTeste()).filePath(QStringLiteral("PLAYLISTS"));
        ASSERT_TRUE(QDir().mkpath(pastaPlaylists));
        pastaPdf = programa.filePath(QStringLiteral("PDF"));

        // The preview window is replaced by a look at what it would show.
        m_apresentadorAnterior = relatorio::Relatorio::defineApresentador([this](relatorio::Relatorio &r, QWidget *) {
            ++previas;
            textosPrevia.clear();
            for (int i = 0; i < r.totalPaginas(); ++i)
                textosPrevia << r.pagina(i).textos();
            if (aoMostrar)
                aoMostrar(r);
        });

        for (const char *c : { "PADARIA", "D'ÁVILA" })
            banco().executa(QStringLiteral("insert into clientes (CLIENTE) values (%1)")
                                .arg(TextoCitado::citado(QString::fromUtf8(c))));
        insereLog(QStringLiteral("00000010"), QStringLiteral("PÃO QUENTE"), teste::textoBanco(hoje, QTime(8, 0)),
            QStringLiteral("PADARIA"), QStringLiteral("1"));
        insereLog(QStringLiteral("00000030"), QStringLiteral("OBRA NOVA"), teste::textoBanco(hoje, QTime(9, 30)),
            QStringLiteral("D'ÁVILA"), QStringLiteral("2"));
        insereClipe(QStringLiteral("00000010"), QStringLiteral("PÃO QUENTE"));
    }

    void TearDown() override
    {
        relatorio::Relatorio::defineApresentador(std::move(m_apresentadorAnterior));
        delete FrmRelatorio;
        m_servidores.clear();
        email::ClienteSmtp::defineAutoridadeExtra(QString());
        JanelaDeTeste::TearDown();
    }

    void insereLog(const QString &programa, const QString &titulo, const QString &horario, const QString &cliente,
        const QString &usuario)
    {
        const auto t = [](const QString &s) { return TextoCitado::citado(s); };
        banco().executa(
            QStringLiteral("insert into log (PROGRAMA, TITULO, DURACAO, EXIBIDO, HORARIO, CLIENTE, USUARIO) "
                           "values (%1, %2, '00:00:30', 'SIM', %3, %4, %5)")
                .arg(t(programa), t(titulo), t(horario), t(cliente), t(usuario)));
    }

    // The main window, then "Relatórios"; the account points at a port where nothing listens.
    void abre()
    {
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
        smtp_port = QString::number(portaSemServidor());
        nome_origem = QStringLiteral("Emissora Estrela");
        email_destino = QStringLiteral("Ana <ana@exemplo.com>\r\nbia@exemplo.com");
        email_bcc = QStringLiteral("oculta@exemplo.com");
        teste::gravador().limpa();
    }

    // A server of implicit TLS for the account, which the next e-mail reaches.
    ServidorSmtpTeste &servidor()
    {
        const QString pki = teste::pastaTeste() + QStringLiteral("/pki");
        QDir().mkpath(pki);
        m_autoridade = std::make_unique<AutoridadeTeste>(pki);
        const auto par = m_autoridade->emiteServidor(QStringLiteral("local"), { QStringLiteral("IP:127.0.0.1") });
        email::ClienteSmtp::defineAutoridadeExtra(m_autoridade->certificado());
        ServidorSmtpTeste::Opcoes opcoes(ServidorSmtpTeste::Modo::Implicito);
        opcoes.certificado = par.certificado;
        opcoes.chave = par.chave;
        opcoes.usuario = smtp_user;
        opcoes.senha = smtp_password;
        m_servidores.push_back(
            std::make_unique<ServidorSmtpTeste>(teste::pastaTeste() + QStringLiteral("/caixa"), opcoes));
        smtp_port = QString::number(m_servidores.back()->porta());
        return *m_servidores.back();
    }

    void executa(const DadosAcao &a)
    {
        ui::executaTratado([&] { (f->*a.acao)(nullptr); });
    }

    // The texts of the last report: what the preview showed, or for an e-mail what was exported.
    QStringList textosRelatorio() const
    {
        QStringList t;
        for (int i = 0; i < f->FastReport.totalPaginas(); ++i)
            t << f->FastReport.pagina(i).textos();
        return t;
    }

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
        f->PlayListBox->update();
        const auto achados = f->PlayListBox->findItems(nome, Qt::MatchExactly);
        ASSERT_EQ(achados.size(), 1);
        f->PlayListBox->setCurrentItem(achados.first());
        emit f->PlayListBox->clicado();
        ASSERT_TRUE(f->BtSelecionaPlaylist->isEnabled());
        f->BtSelecionaPlaylist->click();
        ASSERT_EQ(f->TbPlayList.recordCount(), 2);
        ASSERT_TRUE(f->BtEnviaEmailPlaylist->isEnabled());
    }

    const QDate hoje = QDate::currentDate();
    QString pastaPlaylists;
    QString pastaPdf;
    QPointer<TFrmRelatorio> f;
    int previas = 0;
    QStringList textosPrevia;
    std::function<void(relatorio::Relatorio &)> aoMostrar;

private:
    relatorio::Relatorio::Apresentador m_apresentadorAnterior;
    std::unique_ptr<AutoridadeTeste> m_autoridade;
    std::vector<std::unique_ptr<ServidorSmtpTeste>> m_servidores;
};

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
    ASSERT_EQ(f->listaClientes->item(1)->text(), QStringLiteral("D'ÁVILA"));
    for (const DadosAcao &a : kAcoes) {
        if (QLatin1String(a.modelo) == QLatin1String("Playlist_Preview.fr3"))
            continue;
        for (const Escolha &e : escolhas) {
            SCOPED_TRACE(std::string(a.nome) + " / " + e.nome);
            f->listaClientes->setCurrentRow(e.linha);
            teste::gravador().limpa();
            executa(a);
            const QString padrao = a.acao == &TFrmRelatorio::btImprimirClick ? QStringLiteral("GRELHIX")
                                                                             : QStringLiteral("PLAYOUT GRELHIX");
            const QString esperado = e.linha > 0 ? QStringLiteral("Cliente: D'ÁVILA") : padrao;
            EXPECT_EQ(f->FastReport.variavel(QStringLiteral("EMPRESA")), TextoCitado::citado(esperado));
            const QStringList textos = textosRelatorio();
            EXPECT_TRUE(textos.contains(esperado)) << qPrintable(textos.join(u'|'));
            EXPECT_TRUE(textos.contains(QStringLiteral("TV ESTRELA")));
            EXPECT_EQ(caixas(Tipo::ErroPadrao), QStringList());
            if (a.email) {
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
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo);
        ui::executaTratado([&] { (f->*c.acao)(nullptr); });
        EXPECT_TRUE(textosRelatorio().contains(QString::fromUtf8(c.titulo)));
    }
    // EMPRESA_USUARIA is the broadcaster in the synthetic e-mail only.
    ui::executaTratado([&] { f->BtEmailSintClick(nullptr); });
    EXPECT_EQ(f->FastReport.variavel(QStringLiteral("EMPRESA_USUARIA")), QStringLiteral("'TV ESTRELA'"));
    EXPECT_EQ(f->FastReport.variavel(QStringLiteral("PLAYLIST")), QStringLiteral("''")) << "the template's value";
}

TEST_F(SaidaRelatorioTeste, PlaylistPorCanalNoSinteticoImpresso)
{
    abre();
    const struct
    {
        int canal;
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
    EXPECT_FALSE(textosPrevia.contains(QStringLiteral("PÃO QUENTE")));
    EXPECT_EQ(previas, 3);
}

TEST_F(SaidaRelatorioTeste, EmailSumarioComPdfAnexadoEApagado)
{
    abre();
    f->BtFiltrar->click();
    ServidorSmtpTeste &s = servidor();
    f->BtEmailSum->click();
    EXPECT_EQ(teste::gravador().textos(), QStringList { kSucesso });
    const auto recebidas = s.mensagens();
    ASSERT_EQ(recebidas.size(), 1);
    const QJsonObject &m = recebidas[0];
    EXPECT_EQ(cabecalho(m, QStringLiteral("Subject")),
        QStringLiteral(" Relatorio sumário ") + Localidade::dataCurta(QDate::currentDate()));
    EXPECT_EQ(cabecalho(m, QStringLiteral("From")), QStringLiteral("Emissora Estrela <emissora@exemplo.com>"));
    EXPECT_EQ(cabecalho(m, QStringLiteral("To")), QStringLiteral("Ana <ana@exemplo.com>, bia@exemplo.com"));
    EXPECT_EQ(cabecalho(m, QStringLiteral("Cc")), QStringLiteral("copia@exemplo.com.br"));
    EXPECT_EQ(destinatarios(m),
        (QStringList { "ana@exemplo.com", "bia@exemplo.com", "copia@exemplo.com.br", "oculta@exemplo.com" }));
    const auto p = partes(m);
    ASSERT_EQ(p.size(), 2);
    EXPECT_TRUE(p[0].value(QStringLiteral("texto"))
                    .toString()
                    .contains(QStringLiteral(" Relatório sumário de exibição enviado de forma automática pelo KANTRO")))
        << qPrintable(p[0].value(QStringLiteral("texto")).toString());
    EXPECT_EQ(p[1].value(QStringLiteral("arquivo")).toString(), QStringLiteral("sumario.pdf"));
    const QByteArray pdf = QByteArray::fromBase64(p[1].value(QStringLiteral("dados")).toString().toLatin1());
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    const QString texto = textoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Sumário de exibição"))) << qPrintable(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("OBRA NOVA"))) << qPrintable(texto);
    // The PDF is gone, its folder stays.
    EXPECT_TRUE(QDir(pastaPdf).exists());
    EXPECT_EQ(arquivosPdf(), QStringList());
}

// Before any filter the synthetic e-mail reports the air log as the window left it: every row.
TEST_F(SaidaRelatorioTeste, EmailSinteticoAntesDeFiltrarLevaOLogInteiro)
{
    abre();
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
    teste::escreveArquivo(QDir(pastaPdf).filePath(QStringLiteral("exibicao.pdf")), QByteArray(5000, 'x'));
    ServidorSmtpTeste &s = servidor();
    f->BtEmailSint->click();
    EXPECT_EQ(teste::gravador().textos(), QStringList { kSucesso }) << "no overwrite prompt";
    ASSERT_EQ(s.mensagens().size(), 1);
    const auto p = partes(s.mensagens()[0]);
    ASSERT_EQ(p.size(), 2);
    const QByteArray pdf = QByteArray::fromBase64(p[1].value(QStringLiteral("dados")).toString().toLatin1());
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_FALSE(pdf.contains("xxxxxxxxxx"));
    EXPECT_EQ(arquivosPdf(), QStringList());
}

// Every action disables "Sintético" first and stops at the missing template with its message; an
// e-mail action has made the PDF folder by then and sends nothing.
TEST_F(SaidaRelatorioTeste, ModeloAusenteMostraMensagemENaoEnvia)
{
    abre();
    ServidorSmtpTeste &s = servidor();
    for (const QString &modelo : kModelos)
        ASSERT_TRUE(QFile::remove(QDir(teste::pastaPrograma()).filePath(QStringLiteral("Reports/") + modelo)));
    for (const DadosAcao &a : kAcoes) {
        SCOPED_TRACE(a.nome);
        QDir(pastaPdf).removeRecursively();
        f->BtFiltrar->click();
        ASSERT_TRUE(f->btImprimir->isEnabled());
        teste::gravador().limpa();
        executa(a);
        EXPECT_FALSE(f->btImprimir->isEnabled());
        const auto &r = teste::gravador().registros();
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0].texto, kSemModelo);
        EXPECT_EQ(r[0].tipo, a.acao == &TFrmRelatorio::btImprimirClick ? Tipo::Mensagem : Tipo::SemIcone);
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
    const Caso casos[] = {
        { "logo ausente", [&] { QFile::remove(logo); } },
        { "logo que não é imagem", [&] { teste::escreveArquivo(logo, "não é um bitmap"); } },
        { "modelo ilegível", [&] { teste::escreveArquivo(log, "object frxReport: TfrxReport\n"); } },
    };
    ServidorSmtpTeste &s = servidor();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        c.prepara();
        for (Acao acao : { &TFrmRelatorio::BtImpLogClick, &TFrmRelatorio::BtEmailLogClick }) {
            teste::gravador().limpa();
            ui::executaTratado([&] { (f->*acao)(nullptr); });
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
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caixa.toStdString());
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
    EXPECT_EQ(f->FastReport.variavel(QStringLiteral("TITULO")), QStringLiteral("'Playlist programada no arquivo:'"));
    EXPECT_TRUE(textosPrevia.contains(QStringLiteral("Playlist programada no arquivo:")));

    carregaPlaylist(QStringLiteral("tarde.xml"));
    f->BtImprimePlayList->click();
    ASSERT_EQ(previas, 2);
    const QString arquivo = QDir(pastaPlaylists).filePath(QStringLiteral("tarde.xml"));
    EXPECT_TRUE(textosPrevia.contains(QStringLiteral("Playlist programada no arquivo:") + arquivo))
        << qPrintable(textosPrevia.join(u'|'));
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
    aoMostrar = [&exportou](relatorio::Relatorio &r) {
        relatorio::JanelaPrevia previa(r);
        const auto filtros = previa.filtros();
        ASSERT_EQ(filtros.size(), 3u);
        EXPECT_EQ(filtros[0]->descricao(), QStringLiteral("Arquivo PDF"));
        EXPECT_EQ(filtros[1]->descricao(), QStringLiteral("Arquivo CSV"));
        EXPECT_EQ(filtros[2]->descricao(), QStringLiteral("Arquivo RTF"));
        exportou = previa.exportaCom(*filtros[0]);
    };
    f->BtImpLog->click();
    EXPECT_FALSE(exportou) << "the dialog was cancelled";
    EXPECT_EQ(caixas(Tipo::SalvaArquivo).size(), 1);

    f->BtEmailSum->click(); // no server: the send fails, the PDF goes
    EXPECT_EQ(arquivosPdf(), QStringList());
    teste::gravador().limpa();
    f->BtImpLog->click();
    EXPECT_TRUE(exportou);
    EXPECT_TRUE(teste::gravador().registros().isEmpty());
    EXPECT_EQ(arquivosPdf(), QStringList { QStringLiteral("sumario.pdf") });
}

// A PDF that cannot be written is reported by the export; the message goes out without it, and the
// file that is not there cannot be deleted either.
TEST_F(SaidaRelatorioTeste, ExportacaoQueFalhaEnviaSemAnexo)
{
    abre();
    teste::escreveArquivo(pastaPdf, "um arquivo no lugar da pasta");
    ServidorSmtpTeste &s = servidor();
    f->BtEmailLog->click();
    const auto &r = teste::gravador().registros();
    ASSERT_EQ(r.size(), 3) << qPrintable(teste::gravador().textos().join(u'|'));
    EXPECT_EQ(r[0].tipo, Tipo::DialogoMensagem);
    EXPECT_EQ(r[0].tipoDialogo, ui::TipoDialogo::Erro);
    EXPECT_TRUE(r[0].texto.contains(QStringLiteral("log.pdf"))) << qPrintable(r[0].texto);
    EXPECT_EQ(r[1].texto, kSucesso);
    EXPECT_EQ(r[2].tipo, Tipo::Mensagem);
    EXPECT_EQ(r[2].texto, QStringLiteral("Arquivo não deletado"));
    ASSERT_EQ(s.mensagens().size(), 1);
    const auto p = partes(s.mensagens()[0]);
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(p[0].value(QStringLiteral("arquivo")).toString().isEmpty());
}
