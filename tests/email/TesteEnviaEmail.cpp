/*
 * Sends mail through EnviaEmail to SMTP servers started by the tests, and checks on its own how
 * port and TLS mode are chosen. An Argumentos is filled, changed where the case needs it and
 * handed to envia. The outcome is read on two sides: the boxes kept by teste::gravador() and the
 * messages the server holds as JSON. The server has to start before the call, because its port
 * goes into the arguments, and the recorder must be cleared between two sends of one test, because
 * esperaCaixa demands exactly one box.
 */
#include "FixtureEmail.h"

#include "Ambiente.h"
#include "DialogosGravador.h"
#include "funcoes.h"
#include "funcoesEmail.h"

#include <QFile>
#include <QJsonObject>

#include <optional>

using email::ModoTls;
using Modo = ServidorSmtpTeste::Modo;
using Registro = ui::DialogosGravador::Registro;

namespace {

const QString kSucesso = QStringLiteral("Mensagem enviada com sucesso");
const QString kFalha = QStringLiteral("Houve um erro no envio da mensagem. Tente novamente!");

// The fifteen arguments, with the values the windows pass unless a test changes them.
struct Argumentos
{
    QString usuario = QStringLiteral("emissora@exemplo.com");
    QString senha = QStringLiteral("segredo-42");
    QString host = QStringLiteral("127.0.0.1");
    QString porta;
    QString emailOrigem = QStringLiteral("emissora@exemplo.com");
    QString nomeOrigem = QStringLiteral("Emissora Grelhix");
    QString assunto = QStringLiteral("Roteiro de exibição");
    QString arquivoHtml;
    bool usaTls = true;
    bool autentica = true;
    QStringList para { QStringLiteral("Ana <ana@exemplo.com>") };
    std::optional<QStringList> copia;
    std::optional<QStringList> copiaOculta;
    QStringList corpo { QStringLiteral("Segue o roteiro.") };
    QStringList anexos;
};

// The two copy lists go as pointers into a, so they stay valid for the whole call. An unset one
// becomes nullptr, which is a different call from passing an empty list.
void envia(const Argumentos &a)
{
    EnviaEmail(a.usuario, a.senha, a.host, a.porta, a.emailOrigem, a.nomeOrigem, a.assunto, a.arquivoHtml, a.usaTls,
        a.autentica, a.para, a.copia ? &*a.copia : nullptr, a.copiaOculta ? &*a.copiaOculta : nullptr, a.corpo,
        a.anexos);
}

// Mail lines end in CR LF; reducing that to a line feed keeps the expected texts short.
QString textoDaParte(const QJsonObject &parte)
{
    return parte.value(QStringLiteral("texto")).toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString criaArquivo(const QString &nome, const QByteArray &conteudo)
{
    const QString caminho = teste::pastaTeste() + QLatin1Char('/') + nome;
    QFile arquivo(caminho);
    // Opened without the text flag, so the bytes land on disk unchanged. A short write throws like
    // a failed open. The QFile flushes and closes when the function returns.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size())
        throw std::runtime_error("arquivo de teste");
    return caminho;
}

} // namespace

struct CasoConexao
{
    const char *nome;
    QString usuario;
    QString porta;
    bool usaTls;
    ModoTls modo;
    int portaFinal;
    const char *esquema;
};

TEST(ConexaoEnviaEmail, PortaEModoTlsDosArgumentos)
{
    const QString comum = QStringLiteral("emissora@exemplo.com");
    const QString hotmail = QStringLiteral("Emissora@HotMail.com");
    // A port that is not wholly a number counts as 465, so "58x" does not become 58. With implicit
    // TLS 25 turns into 465, while without TLS both stay as given. A user containing "hotmail", in
    // upper, lower or mixed case, gets STARTTLS even when usaTls is false, and there 465 and an
    // empty port both give 25.
    const CasoConexao casos[] = {
        { "porta vazia é 465", comum, QString(), true, ModoTls::Implicito, 465, "smtps" },
        { "porta não numérica é 465", comum, QStringLiteral("abc"), true, ModoTls::Implicito, 465, "smtps" },
        { "porta com letras é 465", comum, QStringLiteral("58x"), true, ModoTls::Implicito, 465, "smtps" },
        { "porta numérica fica", comum, QStringLiteral("587"), true, ModoTls::Implicito, 587, "smtps" },
        { "TLS implícito leva 25 a 465", comum, QStringLiteral("25"), true, ModoTls::Implicito, 465, "smtps" },
        { "sem TLS 25 fica", comum, QStringLiteral("25"), false, ModoTls::Nenhum, 25, "smtp" },
        { "sem TLS 465 fica", comum, QStringLiteral("465"), false, ModoTls::Nenhum, 465, "smtp" },
        { "sem TLS porta vazia é 465", comum, QString(), false, ModoTls::Nenhum, 465, "smtp" },
        { "hotmail com 465 vai a 25 com STARTTLS", hotmail, QStringLiteral("465"), true, ModoTls::Explicito, 25,
            "smtp" },
        { "hotmail sem TLS usa STARTTLS", QStringLiteral("x@hotmail.com"), QStringLiteral("587"), false,
            ModoTls::Explicito, 587, "smtp" },
        { "hotmail em maiúsculas, porta vazia", QStringLiteral("OPERADOR@HOTMAIL.COM.BR"), QString(), false,
            ModoTls::Explicito, 25, "smtp" },
        { "hotmail com 25 fica em 25", hotmail, QStringLiteral("25"), true, ModoTls::Explicito, 25, "smtp" },
        { "hotmail no meio do nome", QStringLiteral("meuhotmailantigo"), QStringLiteral("2525"), true,
            ModoTls::Explicito, 2525, "smtp" },
    };
    for (const CasoConexao &caso : casos) {
        const email::Conexao c = conexaoEnviaEmail(caso.usuario, caso.porta, caso.usaTls);
        EXPECT_EQ(c.modo, caso.modo) << caso.nome;
        EXPECT_EQ(c.porta, caso.portaFinal) << caso.nome;
        EXPECT_EQ(c.esquema(), QLatin1String(caso.esquema)) << caso.nome;
    }
}

class EnviaEmailTeste : public FixtureEmail
{
protected:
    // A server of implicit TLS that accepts the account of Argumentos.
    ServidorSmtpTeste &servidorPadrao(Argumentos &a, Modo modo = Modo::Implicito)
    {
        // The account is copied into the server's options at this moment. A test that wants a
        // refused login must therefore change a.senha after this call.
        ServidorSmtpTeste::Opcoes opcoes(modo);
        opcoes.usuario = a.usuario;
        opcoes.senha = a.senha;
        auto &servidor = inicia(opcoes);
        // The port goes back through the reference, which is why a is not const: without it the
        // caller would send with an empty port.
        a.porta = QString::number(servidor.porta());
        return servidor;
    }

    // The one box shown, checked to be the expected outcome.
    static void esperaCaixa(const QString &texto)
    {
        const auto &registros = teste::gravador().registros();
        // ASSERT leaves this function but not the test that called it. It guards the access to
        // registros[0], and the joined texts identify an extra box.
        ASSERT_EQ(registros.size(), 1) << qPrintable(teste::gravador().textos().join(QLatin1Char('|')));
        const Registro &r = registros[0];
        EXPECT_EQ(r.tipo, ui::DialogosGravador::Tipo::CaixaMensagem);
        EXPECT_EQ(r.texto, texto);
        EXPECT_EQ(r.titulo, texto == kSucesso ? QStringLiteral("Aviso") : QStringLiteral("Atenção"));
        EXPECT_EQ(r.botoes, ui::Botoes::Ok);
        EXPECT_EQ(r.icone, ui::Icone::Informacao);
    }

    // Sends and returns the single message that arrived, after the success box.
    QJsonObject enviaERecebe(Argumentos a, Modo modo = Modo::Implicito)
    {
        // a is a copy, so the port written here does not reach the caller, and a test can pass the
        // same Argumentos again.
        auto &servidor = servidorPadrao(a, modo);
        envia(a);
        esperaCaixa(kSucesso);
        const auto recebidas = servidor.mensagens();
        // ASSERT needs a function that returns void, hence ADD_FAILURE and an empty object. The
        // caller goes on, and its own checks then see missing values.
        if (recebidas.size() != 1) {
            ADD_FAILURE() << "mensagens recebidas: " << recebidas.size();
            return {};
        }
        return recebidas[0];
    }
};

TEST_F(EnviaEmailTeste, MensagemComRemetenteReciboEAssunto)
{
    Argumentos a;
    const QJsonObject m = enviaERecebe(a);
    EXPECT_TRUE(m.value(QStringLiteral("tls")).toBool());
    EXPECT_TRUE(m.value(QStringLiteral("autenticado")).toBool());
    EXPECT_EQ(m.value(QStringLiteral("remetente")).toString(), a.emailOrigem);
    EXPECT_EQ(cabecalho(m, QStringLiteral("From")), QStringLiteral("Emissora Grelhix <emissora@exemplo.com>"));
    EXPECT_EQ(cabecalho(m, QStringLiteral("Disposition-Notification-To")), QStringLiteral("<emissora@exemplo.com>"));
    EXPECT_EQ(cabecalho(m, QStringLiteral("Subject")), a.assunto);
    EXPECT_EQ(cabecalho(m, QStringLiteral("To")), QStringLiteral("Ana <ana@exemplo.com>"));
    EXPECT_FALSE(nomesDosCabecalhos(m).contains(QStringLiteral("Cc"), Qt::CaseInsensitive));
    EXPECT_EQ(m.value(QStringLiteral("tipo")).toString(), QStringLiteral("multipart/mixed"));
}

TEST_F(EnviaEmailTeste, DoisDestinatariosEmDuasLinhasOuNumaSo)
{
    const QStringList esperados { QStringLiteral("ana@exemplo.com"), QStringLiteral("bia@exemplo.com") };
    // The three spellings must give the same two recipients: one address per entry, both in one
    // entry parted by a comma, and entries with empty strings between them. In the last list the
    // comma in "Bia, a" stands within quotes and must not split the address.
    const QList<QStringList> listas {
        { QStringLiteral("ana@exemplo.com"), QStringLiteral("Bia <bia@exemplo.com>") },
        { QStringLiteral("ana@exemplo.com, Bia <bia@exemplo.com>") },
        { QString(), QStringLiteral("ana@exemplo.com"), QString(), QStringLiteral("\"Bia, a\" <bia@exemplo.com>") },
    };
    for (const QStringList &para : listas) {
        teste::gravador().limpa();
        Argumentos a;
        a.para = para;
        const QJsonObject m = enviaERecebe(a);
        EXPECT_EQ(destinatarios(m), esperados) << qPrintable(para.join(QLatin1Char('|')));
        EXPECT_TRUE(cabecalho(m, QStringLiteral("To")).contains(QStringLiteral("bia@exemplo.com")));
    }
}

TEST_F(EnviaEmailTeste, CopiaEOcultaEntreguesOcultaForaDosCabecalhos)
{
    Argumentos a;
    a.copia = QStringList { QStringLiteral("Caio <caio@exemplo.com>, dora@exemplo.com") };
    a.copiaOculta = QStringList { QStringLiteral("Chefia <chefia@exemplo.com>") };
    const QJsonObject m = enviaERecebe(a);
    // The lists are compared in order: first To, then Cc, then the hidden copy, which has to be
    // present in the delivery although the headers leave it out.
    EXPECT_EQ(destinatarios(m),
        (QStringList { QStringLiteral("ana@exemplo.com"), QStringLiteral("caio@exemplo.com"),
            QStringLiteral("dora@exemplo.com"), QStringLiteral("chefia@exemplo.com") }));
    EXPECT_EQ(cabecalho(m, QStringLiteral("Cc")), QStringLiteral("Caio <caio@exemplo.com>, dora@exemplo.com"));
    EXPECT_FALSE(nomesDosCabecalhos(m).contains(QStringLiteral("Bcc"), Qt::CaseInsensitive));
    EXPECT_FALSE(m.value(QStringLiteral("bruto")).toString().contains(QStringLiteral("chefia")));
}

TEST_F(EnviaEmailTeste, CorpoDeDuasLinhasCadaUmaComBr)
{
    // Each line gets its own br tag, and a line feed stands between lines but not after the last.
    // The ASCII text is expected as 7bit and the accented one as quoted-printable, so the second
    // case also covers the encoding of accents.
    const struct
    {
        QStringList corpo;
        const char *codificacao;
        QString texto;
    } casos[] = {
        { { QStringLiteral("Primeira linha"), QStringLiteral("Segunda linha") }, "7bit",
            QStringLiteral("Primeira linha<br>\nSegunda linha<br>") },
        { { QStringLiteral("Programação de sábado"), QStringLiteral("Exibição às 20h") }, "quoted-printable",
            QStringLiteral("Programação de sábado<br>\nExibição às 20h<br>") },
    };
    for (const auto &caso : casos) {
        teste::gravador().limpa();
        Argumentos a;
        a.corpo = caso.corpo;
        const auto p = partes(enviaERecebe(a));
        ASSERT_EQ(p.size(), 1);
        EXPECT_EQ(p[0].value(QStringLiteral("tipo")).toString(), QStringLiteral("text/html"));
        EXPECT_EQ(p[0].value(QStringLiteral("charset")).toString().toLower(), QStringLiteral("utf-8"));
        EXPECT_EQ(p[0].value(QStringLiteral("codificacao")).toString(), QLatin1String(caso.codificacao));
        EXPECT_EQ(textoDaParte(p[0]), caso.texto);
    }
}

TEST_F(EnviaEmailTeste, SemCorpoNemHtmlSoOAnexo)
{
    // 18 characters of text, the CR LF and three bytes that are not printable make the 23. They
    // show that an attachment arrives byte for byte.
    const QByteArray conteudo("ROTEIRO|15/09/2024\r\n\x01\x02\xff", 23);
    Argumentos a;
    // An empty string, blanks and a tab all count as no body, so no text part is made and the
    // attachment is the single part.
    a.corpo = QStringList { QString(), QStringLiteral("  "), QStringLiteral("\t") };
    a.anexos = { criaArquivo(QStringLiteral("ROT_15_09.txt"), conteudo) };
    const QJsonObject m = enviaERecebe(a);
    const auto p = partes(m);
    ASSERT_EQ(p.size(), 1);
    esperaAnexo(p[0], QStringLiteral("ROT_15_09.txt"), conteudo);
}

TEST_F(EnviaEmailTeste, SemCorpoSemAnexoMensagemVazia)
{
    Argumentos a;
    a.corpo.clear();
    a.arquivoHtml = teste::pastaTeste() + QStringLiteral("/nao-existe.html");
    const QJsonObject m = enviaERecebe(a);
    EXPECT_TRUE(partes(m).isEmpty());
    EXPECT_FALSE(m.value(QStringLiteral("bruto")).toString().contains(QStringLiteral("text/html")));
}

TEST_F(EnviaEmailTeste, AnexoAusentePuladoSemAviso)
{
    Argumentos a;
    const QString existe = criaArquivo(QStringLiteral("relatorio.pdf"), QByteArrayLiteral("%PDF-1.4 teste"));
    // Out of a missing file, an existing one, an empty name and a folder, just the existing file
    // is attached. The default body comes first, so the attachment has index 1.
    a.anexos = { teste::pastaTeste() + QStringLiteral("/sumiu.pdf"), existe, QString(), teste::pastaTeste() };
    const QJsonObject m = enviaERecebe(a);
    const auto p = partes(m);
    ASSERT_EQ(p.size(), 2);
    esperaAnexo(p[1], QStringLiteral("relatorio.pdf"), QByteArrayLiteral("%PDF-1.4 teste"));
}

TEST_F(EnviaEmailTeste, ArquivoHtmlDepoisDasLinhasDoCorpo)
{
    Argumentos a;
    a.corpo = QStringList { QStringLiteral("Olá") };
    a.arquivoHtml = criaArquivo(QStringLiteral("assinatura.html"), QByteArrayLiteral("<p>Emissora</p>\n<p>Fim</p>"));
    QJsonObject m = enviaERecebe(a);
    auto p = partes(m);
    ASSERT_EQ(p.size(), 1);
    // The file's text follows the body's line after a line feed, inside the same part, and its own
    // line break is kept without an added br tag.
    EXPECT_EQ(textoDaParte(p[0]), QStringLiteral("Olá<br>\n<p>Emissora</p>\n<p>Fim</p>"));

    // The file alone makes a text part, even without body text.
    teste::gravador().limpa();
    a.corpo.clear();
    m = enviaERecebe(a);
    p = partes(m);
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(textoDaParte(p[0]), QStringLiteral("<p>Emissora</p>\n<p>Fim</p>"));
}

TEST_F(EnviaEmailTeste, HotmailUsaStartTlsMesmoSemTls)
{
    Argumentos a;
    // The server speaks STARTTLS, so this passes if the user name alone turns encryption on,
    // against usaTls = false.
    a.usuario = QStringLiteral("Operador@HotMail.com");
    a.usaTls = false;
    const QJsonObject m = enviaERecebe(a, Modo::StartTls);
    EXPECT_TRUE(m.value(QStringLiteral("tls")).toBool());
    EXPECT_TRUE(m.value(QStringLiteral("autenticado")).toBool());
}

TEST_F(EnviaEmailTeste, SemTlsNemLogin)
{
    Argumentos a;
    a.usaTls = false;
    a.autentica = false;
    auto &servidor = inicia({ Modo::Simples });
    a.porta = QString::number(servidor.porta());
    envia(a);
    esperaCaixa(kSucesso);
    const auto recebidas = servidor.mensagens();
    ASSERT_EQ(recebidas.size(), 1);
    EXPECT_FALSE(recebidas[0].value(QStringLiteral("tls")).toBool());
}

TEST_F(EnviaEmailTeste, LoginRecusadoMostraAFalha)
{
    Argumentos a;
    auto &servidor = servidorPadrao(a);
    // Changed after the server took over the right password; done before servidorPadrao, the
    // server would accept this one too.
    a.senha = QStringLiteral("outra-senha");
    envia(a);
    esperaCaixa(kFalha);
    EXPECT_TRUE(servidor.mensagens().isEmpty());
}

TEST_F(EnviaEmailTeste, CertificadoDeOutroNomeMostraAFalha)
{
    const auto outro
        = m_autoridade->emiteServidor(QStringLiteral("outro"), { QStringLiteral("DNS:outro.exemplo.invalid") });
    ServidorSmtpTeste::Opcoes opcoes(Modo::Implicito);
    opcoes.certificado = outro.certificado;
    opcoes.chave = outro.chave;
    auto &servidor = inicia(opcoes);
    Argumentos a;
    a.autentica = false;
    a.porta = QString::number(servidor.porta());
    envia(a);
    esperaCaixa(kFalha);
    EXPECT_TRUE(servidor.mensagens().isEmpty());
}

TEST_F(EnviaEmailTeste, ServidorInalcancavelMostraAFalhaUmaVez)
{
    Argumentos a;
    // No server listens on this port, so the connection itself fails. esperaCaixa demands a single
    // box, which also rules out one box per attempt or per stage.
    a.porta = QString::number(portaSemServidor());
    envia(a);
    esperaCaixa(kFalha);
}
