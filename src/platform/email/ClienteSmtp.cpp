/*
 * Sends one message per call over SMTP with libcurl. envia builds the server URL, sets TLS and
 * login, gives curl the envelope addresses, the header lines and the MIME parts, and then runs the
 * transfer. curl keeps pointers to the URL, lists and MIME tree, so their owners live in envia
 * until the transfer ends. Every failure, from a bad port to a server refusal, is raised as an
 * Erro. An extra certificate authority, shared by all clients, must be set before the sends that
 * need it.
 */
#include "ClienteSmtp.h"

#include "CabecalhoEmail.h"
#include "Erro.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <memory>
#include <mutex>

namespace email {

namespace {

// Lines longer than this cannot travel as 7bit (RFC 5322 limit without the line end).
constexpr qsizetype kLinhaMaxima7bit = 998;

// envia passes curl a pointer into this array, so it must not be replaced while a send is running.
QByteArray &autoridadeExtra()
{
    static QByteArray arquivo;
    return arquivo;
}

struct LiberaCurl
{
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct LiberaMime
{
    void operator()(curl_mime *m) const { curl_mime_free(m); }
};
struct LiberaLista
{
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};
struct LiberaUrl
{
    void operator()(CURLU *u) const { curl_url_cleanup(u); }
};

class Lista
{
public:
    void adiciona(const QByteArray &linha)
    {
        // On failure the old list is untouched and still owned, so it is freed when the exception
        // unwinds.
        curl_slist *nova = curl_slist_append(m_lista.get(), linha.constData());
        if (!nova)
            throw Erro(QStringLiteral("Sem memória para a mensagem"));
        // Appending normally returns the same head. Without release(), reset() would free the very
        // list it is about to hold.
        m_lista.release();
        m_lista.reset(nova);
    }
    curl_slist *get() const { return m_lista.get(); }

private:
    std::unique_ptr<curl_slist, LiberaLista> m_lista;
};

void iniciaCurl()
{
    // The global setup must run once per process; call_once also makes simultaneous first sends
    // wait for it.
    static std::once_flag feito;
    std::call_once(feito, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Adds the extra authority to the store that curl has already filled with the system's roots.
CURLcode acrescentaAutoridade(CURL *, void *contexto, void *arquivo)
{
    X509_STORE *loja = SSL_CTX_get_cert_store(static_cast<SSL_CTX *>(contexto));
    // An error returned from here makes curl abandon the connection, so an unreadable authority
    // file stops the send.
    if (!loja || X509_STORE_load_file(loja, static_cast<const char *>(arquivo)) != 1)
        return CURLE_SSL_CACERT_BADFILE;
    return CURLE_OK;
}

void verifica(CURLcode codigo, const char *oQue)
{
    if (codigo != CURLE_OK)
        throw Erro(
            QStringLiteral("%1: %2").arg(QString::fromLatin1(oQue), QString::fromUtf8(curl_easy_strerror(codigo))));
}

void verificaMime(CURLcode codigo)
{
    verifica(codigo, "mensagem");
}

// Line ends of a message are CR LF, whatever the text came with.
QByteArray comCrLf(const QString &texto)
{
    QString t = texto;
    // CR LF is reduced first; otherwise its CR would become a second line end. The text
    // "a\r\nb\rc" ends up as a, b and c separated by single CR LF pairs.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.toUtf8().replace('\n', "\r\n");
}

bool cabeEm7bit(const QByteArray &dados)
{
    qsizetype linha = 0;
    for (char c : dados) {
        if (static_cast<unsigned char>(c) > 0x7f || c == '\0')
            return false;
        // The CR before each LF is counted too, hence the extra 1 in the limit: 998 characters
        // plus CR give 999 and pass, one more fails.
        linha = (c == '\n') ? 0 : linha + 1;
        if (linha > kLinhaMaxima7bit + 1)
            return false;
    }
    return true;
}

QByteArray dominioDe(const QString &endereco)
{
    const qsizetype arroba = endereco.lastIndexOf(QLatin1Char('@'));
    const QString dominio = arroba >= 0 ? endereco.mid(arroba + 1) : QString();
    return dominio.isEmpty() || !soAsciiImprimivel(dominio) ? QByteArrayLiteral("localhost") : dominio.toLatin1();
}

QByteArray nomeDoAnexo(const QString &caminho)
{
    const QString nome = QFileInfo(caminho).fileName();
    if (soAsciiImprimivel(nome) && !nome.contains(QLatin1Char('"')) && !nome.contains(QLatin1Char('\\')))
        return nome.toLatin1();
    // Names with quotes, backslashes or characters outside printable ASCII go through the header
    // encoder. Its folds are undone because the result becomes a parameter value, not a header
    // line of its own.
    QByteArray codificado = codificaTextoCabecalho(nome);
    return codificado.replace("\r\n ", " ");
}

std::unique_ptr<CURLU, LiberaUrl> urlDe(const ClienteSmtp::Conta &conta)
{
    std::unique_ptr<CURLU, LiberaUrl> url(curl_url());
    if (!url)
        throw Erro(QStringLiteral("Sem memória para a conexão"));
    QString host = conta.host.trimmed();
    // A colon in the host means an IPv6 address, which a URL needs in brackets: ::1 becomes [::1].
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    if (conta.conexao.porta < 1 || conta.conexao.porta > 65535)
        throw Erro(QStringLiteral("Porta inválida: %1").arg(conta.conexao.porta));
    // Scheme, host and port are set as separate parts, so nothing in the host text can be read as
    // a port or path of a joined URL.
    if (curl_url_set(url.get(), CURLUPART_SCHEME, conta.conexao.esquema().toLatin1().constData(), 0) != CURLUE_OK
        || curl_url_set(url.get(), CURLUPART_HOST, host.toUtf8().constData(), 0) != CURLUE_OK
        || curl_url_set(url.get(), CURLUPART_PORT, QByteArray::number(conta.conexao.porta).constData(), 0) != CURLUE_OK)
        throw Erro(QStringLiteral("Servidor inválido: %1").arg(conta.host));
    return url;
}

// The message's own headers, in the order sent; Bcc never appears.
QList<QByteArray> cabecalhos(const MensagemEmail &mensagem)
{
    QList<QByteArray> linhas;
    linhas << "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1();
    linhas << "From: " + formataListaEnderecos({ mensagem.remetente }, "From");
    if (!mensagem.para.isEmpty())
        linhas << "To: " + formataListaEnderecos(mensagem.para, "To");
    if (!mensagem.copia.isEmpty())
        linhas << "Cc: " + formataListaEnderecos(mensagem.copia, "Cc");
    linhas << "Subject: " + codificaTextoCabecalho(mensagem.assunto);
    if (!mensagem.recibo.isEmpty())
        linhas << "Disposition-Notification-To: " + formataEndereco({ QString(), mensagem.recibo });
    // The identifier is made anew on each call, so sending the same message twice gives two
    // different ones.
    linhas << "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@'
            + dominioDe(mensagem.remetente.endereco) + '>';
    return linhas;
}

} // namespace

ClienteSmtp::ClienteSmtp(Conta conta)
    : m_conta(std::move(conta))
{ }

void ClienteSmtp::defineAutoridadeExtra(const QString &arquivoPem)
{
    autoridadeExtra() = QFile::encodeName(arquivoPem);
}

void ClienteSmtp::envia(const MensagemEmail &mensagem) const
{
    iniciaCurl();
    std::unique_ptr<CURL, LiberaCurl> curl(curl_easy_init());
    if (!curl)
        throw Erro(QStringLiteral("Sem memória para a conexão"));
    CURL *c = curl.get();

    const auto url = urlDe(m_conta);
    verifica(curl_easy_setopt(c, CURLOPT_CURLU, url.get()), "servidor");
    // Keeps curl from using signals for its timeouts, which is needed when sends run outside the
    // main thread.
    verifica(curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L), "conexão");
    verifica(curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L), "conexão");
    verifica(curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, 60L), "conexão");

    // TLS: never below 1.2, the peer's chain and name always checked.
    const long usoTls = m_conta.conexao.modo == ModoTls::Explicito ? CURLUSESSL_ALL : CURLUSESSL_NONE;
    // Explicit mode demands the upgrade to TLS and fails if the server does not offer it. In the
    // other modes the URL's scheme decides.
    verifica(curl_easy_setopt(c, CURLOPT_USE_SSL, usoTls), "TLS");
    verifica(curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2)), "TLS");
    verifica(curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L), "TLS");
    verifica(curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L), "TLS");
    if (!autoridadeExtra().isEmpty()) {
        // The callback adds to the certificate store, so curl must not keep that store in its
        // cache for later connections.
        verifica(curl_easy_setopt(c, CURLOPT_CA_CACHE_TIMEOUT, 0L), "TLS");
        verifica(curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, acrescentaAutoridade), "TLS");
        verifica(curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, autoridadeExtra().data()), "TLS");
    }

    const QByteArray usuario = m_conta.usuario.toUtf8();
    const QByteArray senha = m_conta.senha.toUtf8();
    if (m_conta.autentica) {
        verifica(curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData()), "login");
        verifica(curl_easy_setopt(c, CURLOPT_PASSWORD, senha.constData()), "login");
    }

    // Envelope: the blind copies travel here and nowhere else.
    const QByteArray de = mensagem.remetente.endereco.toUtf8();
    verifica(curl_easy_setopt(c, CURLOPT_MAIL_FROM, de.constData()), "remetente");
    Lista destinatarios;
    // All three lists become plain recipients, and an address present in two of them is added
    // twice.
    for (const auto *lista : { &mensagem.para, &mensagem.copia, &mensagem.copiaOculta })
        for (const Endereco &e : *lista)
            destinatarios.adiciona(e.endereco.toUtf8());
    verifica(curl_easy_setopt(c, CURLOPT_MAIL_RCPT, destinatarios.get()), "destinatários");

    Lista cabecalhosMensagem;
    for (const QByteArray &linha : cabecalhos(mensagem))
        cabecalhosMensagem.adiciona(linha);
    verifica(curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhosMensagem.get()), "mensagem");

    // Body: multipart/mixed (curl's default for mail) with the text part first, then the files.
    std::unique_ptr<curl_mime, LiberaMime> mime(curl_mime_init(c));
    if (!mime)
        throw Erro(QStringLiteral("Sem memória para a mensagem"));
    if (mensagem.textoHtml) {
        const QByteArray texto = comCrLf(*mensagem.textoHtml);
        curl_mimepart *parte = curl_mime_addpart(mime.get());
        // curl copies these bytes, so texto may end with this block; a single accented letter is
        // enough to choose quoted-printable.
        verificaMime(curl_mime_data(parte, texto.constData(), static_cast<size_t>(texto.size())));
        verificaMime(curl_mime_type(parte, "text/html; charset=UTF-8"));
        verificaMime(curl_mime_encoder(parte, cabeEm7bit(texto) ? "7bit" : "quoted-printable"));
    }
    for (const QString &caminho : mensagem.anexos) {
        curl_mimepart *parte = curl_mime_addpart(mime.get());
        // This call also sets the part's name from the path, so curl_mime_filename has to come
        // after it to replace that name. The content is read only during the transfer.
        verifica(curl_mime_filedata(parte, QFile::encodeName(caminho).constData()), "anexo");
        verificaMime(curl_mime_filename(parte, nomeDoAnexo(caminho).constData()));
        verificaMime(curl_mime_encoder(parte, "base64"));
    }
    verifica(curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get()), "mensagem");

    char detalhe[CURL_ERROR_SIZE] = {};
    verifica(curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detalhe), "conexão");
    const CURLcode resultado = curl_easy_perform(c);
    // The buffer starts empty and curl does not fill it for every error, so the general text for
    // the code comes first and the detail is added only when there is one.
    if (resultado != CURLE_OK) {
        const QString motivo = QString::fromUtf8(curl_easy_strerror(resultado));
        const QString texto = QString::fromUtf8(detalhe).trimmed();
        throw Erro(texto.isEmpty() ? motivo : motivo + QStringLiteral(": ") + texto);
    }
}

} // namespace email
