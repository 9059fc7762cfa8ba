/*
 * Sends real messages through ClienteSmtp to a local test server and checks what arrived. A test
 * usually starts a server, points an account at its port, sends a message built from a common
 * base, then inspects the envelope, headers and parts the server recorded. Tests of refusal expect
 * Erro and, where a server is running, also check that it stored nothing. TLS tests depend on the
 * fixture having registered its authority before the client connects.
 */
#include "FixtureEmail.h"

#include "Ambiente.h"
#include "ClienteSmtp.h"
#include "Erro.h"

#include <QFile>
#include <QJsonObject>
#include <QRandomGenerator>

using email::ClienteSmtp;
using email::ModoTls;
using Modo = ServidorSmtpTeste::Modo;

namespace {

// Smallest message the tests share: one recipient without a name and a short HTML body. Tests
// change only the fields they are about. The accent in the body makes it non-ASCII.
email::MensagemEmail mensagemSimples()
{
    email::MensagemEmail m;
    m.remetente = { QStringLiteral("Emissora"), QStringLiteral("emissora@exemplo.com") };
    m.assunto = QStringLiteral("Teste");
    m.para = { { {}, QStringLiteral("ana@exemplo.com") } };
    m.textoHtml = QStringLiteral("Olá<br>");
    return m;
}

ClienteSmtp::Conta conta(int porta, ModoTls modo)
{
    return { QStringLiteral("127.0.0.1"), { modo, porta }, false, {}, {} };
}

QString textoDaParte(const QJsonObject &parte)
{
    // Turns CRLF into LF so that texts can be compared whatever line ending the server recorded.
    return parte.value(QStringLiteral("texto")).toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

// One pairing of server mode and client mode, with whether the message should arrive over TLS.
struct CasoModo
{
    const char *nome;
    Modo servidor;
    ModoTls cliente;
    bool tls;
};

// GoogleTest finds this overload by argument lookup and shows the case name in its output; without
// it the struct would be printed as raw bytes.
void PrintTo(const CasoModo &caso, std::ostream *saida)
{
    *saida << caso.nome;
}

class ModosTls : public FixtureEmail, public ::testing::WithParamInterface<CasoModo>
{
};

TEST_P(ModosTls, MensagemChegaPeloModoEscolhido)
{
    const CasoModo caso = GetParam();
    // The braces build Opcoes from the mode alone. Its certificate stays empty, so the fixture
    // fills in its own.
    auto &servidor = inicia({ caso.servidor });
    ClienteSmtp(conta(servidor.porta(), caso.cliente)).envia(mensagemSimples());
    const auto recebidas = servidor.mensagens();
    // ASSERT, not EXPECT, because the lines below index the first message and must not run on an
    // empty list.
    ASSERT_EQ(recebidas.size(), 1);
    EXPECT_EQ(recebidas[0].value(QStringLiteral("tls")).toBool(), caso.tls);
    if (caso.tls) {
        const QString versao = recebidas[0].value(QStringLiteral("versaoTls")).toString();
        EXPECT_TRUE(versao == QStringLiteral("TLSv1.2") || versao == QStringLiteral("TLSv1.3")) << qPrintable(versao);
    }
    EXPECT_EQ(destinatarios(recebidas[0]), QStringList { QStringLiteral("ana@exemplo.com") });
}

// The last argument turns the case name into the test's suffix, so names must be unique and hold
// only characters GoogleTest accepts, with no spaces.
INSTANTIATE_TEST_SUITE_P(Smtp, ModosTls,
    ::testing::Values(CasoModo { "Implicito", Modo::Implicito, ModoTls::Implicito, true },
        CasoModo { "StartTls", Modo::StartTls, ModoTls::Explicito, true },
        CasoModo { "Simples", Modo::Simples, ModoTls::Nenhum, false }),
    [](const auto &info) { return std::string(info.param.nome); });

class ClienteSmtpTeste : public FixtureEmail
{
};

TEST_F(ClienteSmtpTeste, CertificadoDeOutroNomeERecusado)
{
    const auto outro
        = m_autoridade->emiteServidor(QStringLiteral("outro"), { QStringLiteral("DNS:outro.exemplo.invalid") });
    for (const auto modo : { Modo::Implicito, Modo::StartTls }) {
        ServidorSmtpTeste::Opcoes opcoes(modo);
        opcoes.certificado = outro.certificado;
        opcoes.chave = outro.chave;
        auto &servidor = inicia(opcoes);
        const ModoTls cliente = modo == Modo::Implicito ? ModoTls::Implicito : ModoTls::Explicito;
        EXPECT_THROW(ClienteSmtp(conta(servidor.porta(), cliente)).envia(mensagemSimples()), Erro);
        EXPECT_TRUE(servidor.mensagens().isEmpty());
    }
}

TEST_F(ClienteSmtpTeste, AutoridadeQueOSistemaNaoConheceERecusada)
{
    auto &servidor = inicia({ Modo::Implicito });
    ClienteSmtp::defineAutoridadeExtra(QString());
    EXPECT_THROW(ClienteSmtp(conta(servidor.porta(), ModoTls::Implicito)).envia(mensagemSimples()), Erro);
    EXPECT_TRUE(servidor.mensagens().isEmpty());
}

TEST_F(ClienteSmtpTeste, StartTlsEExigido)
{
    // The server offers no TLS while the client asks for STARTTLS. The client has to give up
    // rather than send the message in the clear.
    auto &servidor = inicia({ Modo::Simples });
    EXPECT_THROW(ClienteSmtp(conta(servidor.porta(), ModoTls::Explicito)).envia(mensagemSimples()), Erro);
    EXPECT_TRUE(servidor.mensagens().isEmpty());
}

TEST_F(ClienteSmtpTeste, LoginAceitoERecusado)
{
    const QString senha = QStringLiteral("s3nh@-secreta");
    ServidorSmtpTeste::Opcoes opcoes(Modo::Implicito);
    opcoes.usuario = QStringLiteral("emissora");
    opcoes.senha = senha;
    auto &servidor = inicia(opcoes);
    auto c = conta(servidor.porta(), ModoTls::Implicito);
    c.autentica = true;
    c.usuario = QStringLiteral("emissora");

    // Three attempts run against the same server: wrong password, no login, correct login. The
    // first two must store nothing, so the single message found at the end belongs to the third.
    c.senha = QStringLiteral("errada-123");
    try {
        ClienteSmtp(c).envia(mensagemSimples());
        ADD_FAILURE() << "login com senha errada aceito";
    } catch (const Erro &e) {
        // The error text may be shown or logged, so it must not carry the password that was tried.
        EXPECT_FALSE(e.mensagem().contains(c.senha));
    }
    // User and password stay filled in; only the flag is off. The client must skip the login, and
    // the server, which requires one, must refuse the mail.
    c.autentica = false;
    EXPECT_THROW(ClienteSmtp(c).envia(mensagemSimples()), Erro);
    EXPECT_TRUE(servidor.mensagens().isEmpty());

    c.autentica = true;
    c.senha = senha;
    ClienteSmtp(c).envia(mensagemSimples());
    const auto recebidas = servidor.mensagens();
    ASSERT_EQ(recebidas.size(), 1);
    EXPECT_TRUE(recebidas[0].value(QStringLiteral("autenticado")).toBool());
}

TEST_F(ClienteSmtpTeste, CopiaOcultaSoNoEnvelope)
{
    auto &servidor = inicia({ Modo::Simples });
    auto m = mensagemSimples();
    m.copia = { { QStringLiteral("Bia"), QStringLiteral("bia@exemplo.com") } };
    m.copiaOculta = { { QStringLiteral("Oculto"), QStringLiteral("oculto@exemplo.com") } };
    ClienteSmtp(conta(servidor.porta(), ModoTls::Nenhum)).envia(m);
    const auto recebidas = servidor.mensagens();
    ASSERT_EQ(recebidas.size(), 1);
    // The envelope lists To, Cc and Bcc recipients in that order. The comparison is sensitive to
    // order.
    EXPECT_EQ(destinatarios(recebidas[0]),
        (QStringList { QStringLiteral("ana@exemplo.com"), QStringLiteral("bia@exemplo.com"),
            QStringLiteral("oculto@exemplo.com") }));
    EXPECT_EQ(cabecalho(recebidas[0], QStringLiteral("Cc")), QStringLiteral("Bia <bia@exemplo.com>"));
    EXPECT_FALSE(nomesDosCabecalhos(recebidas[0]).contains(QStringLiteral("Bcc"), Qt::CaseInsensitive));
    // Searches the whole raw message, so the hidden address may not leak through any header or the
    // body, not just through Bcc.
    EXPECT_FALSE(recebidas[0].value(QStringLiteral("bruto")).toString().contains(QStringLiteral("oculto")));
}

TEST_F(ClienteSmtpTeste, TextoAsciiEm7bitEAcentosEmQuotedPrintable)
{
    // The first text has a line with a lone dot, which would end the SMTP data if sent unescaped.
    // The second mixes accents, a literal "=", a space before a line break and a run of 200
    // letters. The third is plain ASCII but a single line of 1200 characters, over the limit of
    // 998, so it cannot go as 7bit.
    const struct
    {
        QString texto;
        const char *codificacao;
    } casos[] = {
        { QStringLiteral("Linha 1<br>\r\n.\r\nLinha 3<br>"), "7bit" },
        { QStringLiteral("Programação de sábado<br>\r\n=1+1 ação \r\n") + QString(200, QLatin1Char('x')),
            "quoted-printable" },
        { QString(1200, QLatin1Char('a')), "quoted-printable" },
    };
    auto &servidor = inicia({ Modo::Simples });
    for (const auto &caso : casos) {
        auto m = mensagemSimples();
        m.textoHtml = caso.texto;
        ClienteSmtp(conta(servidor.porta(), ModoTls::Nenhum)).envia(m);
    }
    const auto recebidas = servidor.mensagens();
    // Messages are matched to cases by position, so the count must agree before casos[i] is used.
    ASSERT_EQ(recebidas.size(), std::size(casos));
    for (qsizetype i = 0; i < recebidas.size(); ++i) {
        const auto p = partes(recebidas[i]);
        ASSERT_EQ(p.size(), 1);
        EXPECT_EQ(p[0].value(QStringLiteral("tipo")).toString(), QStringLiteral("text/html"));
        EXPECT_EQ(p[0].value(QStringLiteral("charset")).toString().toLower(), QStringLiteral("utf-8"));
        EXPECT_EQ(p[0].value(QStringLiteral("codificacao")).toString(), QLatin1String(casos[i].codificacao));
        // A copy, because replace changes the string in place and the table is const. Both sides
        // are trimmed, so a line break added at the end of the body does not fail the test.
        QString esperado = casos[i].texto;
        EXPECT_EQ(
            textoDaParte(p[0]).trimmed(), esperado.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed());
        // Every line of the message stays within the limit of SMTP.
        for (const QString &linha :
            recebidas[i].value(QStringLiteral("bruto")).toString().split(QStringLiteral("\r\n")))
            EXPECT_LE(linha.size(), 998);
    }
}

TEST_F(ClienteSmtpTeste, CabecalhosAcentuadosChegamLegiveis)
{
    auto &servidor = inicia({ Modo::Simples });
    auto m = mensagemSimples();
    m.remetente.nome = QStringLiteral("Emissora São João");
    m.assunto = QStringLiteral("Relatório de exibição por período");
    m.para = { { QStringLiteral("Conceição"), QStringLiteral("ana@exemplo.com") } };
    ClienteSmtp(conta(servidor.porta(), ModoTls::Nenhum)).envia(m);
    const auto recebidas = servidor.mensagens();
    ASSERT_EQ(recebidas.size(), 1);
    // These comparisons use decoded header values; the raw text checked below must hold the
    // encoded form.
    EXPECT_EQ(cabecalho(recebidas[0], QStringLiteral("Subject")), m.assunto);
    EXPECT_EQ(
        cabecalho(recebidas[0], QStringLiteral("From")), QStringLiteral("Emissora São João <emissora@exemplo.com>"));
    EXPECT_EQ(cabecalho(recebidas[0], QStringLiteral("To")), QStringLiteral("Conceição <ana@exemplo.com>"));
    const QString bruto = recebidas[0].value(QStringLiteral("bruto")).toString();
    EXPECT_TRUE(bruto.contains(QStringLiteral("Subject: =?UTF-8?B?")));
    // ASSERT ends the test at the first non-ASCII character instead of reporting a failure for
    // each one.
    for (QChar c : bruto)
        ASSERT_LT(c.unicode(), 0x80);
}

TEST_F(ClienteSmtpTeste, AnexoBinarioChegaIntacto)
{
    // Left uninitialized because the loop writes each byte. The fixed seed repeats the same data
    // on each run, and bounded(256) yields 0 to 255, so zero bytes and line break bytes can occur
    // too.
    QByteArray dados(70000, Qt::Uninitialized);
    QRandomGenerator gerador(7);
    for (char &b : dados)
        b = static_cast<char>(gerador.bounded(256));
    // The accent makes the attachment's file name go through header encoding as well.
    const QString caminho = teste::pastaTeste() + QStringLiteral("/relatório.pdf");
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(dados);
    // Flushes the data to disk before the client reads the file by its path.
    arquivo.close();

    auto &servidor = inicia({ Modo::Simples });
    auto m = mensagemSimples();
    m.anexos = { caminho };
    ClienteSmtp(conta(servidor.porta(), ModoTls::Nenhum)).envia(m);
    const auto recebidas = servidor.mensagens();
    ASSERT_EQ(recebidas.size(), 1);
    const auto p = partes(recebidas[0]);
    // The body comes first and the attachment second, hence p[1] below.
    ASSERT_EQ(p.size(), 2);
    esperaAnexo(p[1], QStringLiteral("relatório.pdf"), dados);
}

TEST_F(ClienteSmtpTeste, ServidorInalcancavelEFalha)
{
    EXPECT_THROW(ClienteSmtp(conta(portaSemServidor(), ModoTls::Nenhum)).envia(mensagemSimples()), Erro);
    auto c = conta(25, ModoTls::Nenhum);
    // Above the highest port, 65535. Cut to 16 bits it would become 4464 and reach some other
    // port, so the client must report an error instead.
    c.conexao.porta = 70000;
    EXPECT_THROW(ClienteSmtp(c).envia(mensagemSimples()), Erro);
}
