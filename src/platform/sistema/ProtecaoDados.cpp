#include "ProtecaoDados.h"

#include "ChaveConfiguracao.h"
#include "Descritor.h"
#include "Erro.h"

#include <QDir>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>

namespace {

// Key, nonce and tag sizes in bytes. They fix the stored layout, so changing one makes existing
// values unreadable.
constexpr int kTamanhoChave = 32;
constexpr int kTamanhoNonce = 12;
constexpr int kTamanhoEtiqueta = 16;
// Marks our format, so that a future one can be told apart.
const QByteArray kCabecalho = QByteArrayLiteral("GRX1");
// Binds the bytes to this program's settings.
const QByteArray kContexto = QByteArrayLiteral("Ravelmont/GRELHIX/SmtpPassword");

using Chave = std::array<unsigned char, kTamanhoChave>;

struct LiberaContexto
{
    void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); }
};
using Contexto = std::unique_ptr<EVP_CIPHER_CTX, LiberaContexto>;

enum class EstadoChave { Valida, Ausente, Recusada, Estragada };

struct ChaveLida
{
    EstadoChave estado;
    Chave chave {};
};

// The key file as it stands. A key that another account owns, or that anyone but the user may read
// (a restored backup, a copied profile), is refused: it may be known to others.
ChaveLida leChave(const QByteArray &caminho)
{
    Descritor arquivo(::open(caminho.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!arquivo.valido())
        return { errno == ENOENT ? EstadoChave::Ausente
                : errno == ELOOP ? EstadoChave::Recusada
                                 : EstadoChave::Estragada };
    struct stat info
    {
    };
    if (::fstat(arquivo.fd(), &info) != 0)
        return { EstadoChave::Estragada };
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
        return { EstadoChave::Recusada };
    ChaveLida lida { EstadoChave::Estragada };
    if (info.st_size == kTamanhoChave && ::read(arquivo.fd(), lida.chave.data(), lida.chave.size()) == kTamanhoChave)
        lida.estado = EstadoChave::Valida;
    return lida;
}

// Creates the key file with a fresh random key; only the user may read it.
std::optional<Chave> criaChave(const QByteArray &caminho)
{
    Chave chave {};
    if (RAND_bytes(chave.data(), kTamanhoChave) != 1)
        return std::nullopt;
    Descritor arquivo(::open(caminho.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!arquivo.valido())
        return std::nullopt;
    if (::write(arquivo.fd(), chave.data(), chave.size()) != kTamanhoChave || ::fsync(arquivo.fd()) != 0) {
        ::unlink(caminho.constData());
        return std::nullopt;
    }
    return chave;
}

// Whatever stands under the key's name is replaced by a fresh key.
std::optional<Chave> substituiChave(const QByteArray &caminho)
{
    if (auto chave = criaChave(caminho))
        return chave;
    if (errno == EEXIST && ::unlink(caminho.constData()) == 0)
        return criaChave(caminho);
    return std::nullopt;
}

bool g_avisoPendente = false;

// The user's key when it can be trusted. A refused key is replaced at once, and the operator told,
// so that nothing more is protected under it; what was protected under it reads as nothing.
std::optional<Chave> chaveConfiavel(const QByteArray &caminho)
{
    const ChaveLida lida = leChave(caminho);
    if (lida.estado == EstadoChave::Valida)
        return lida.chave;
    if (lida.estado == EstadoChave::Recusada && substituiChave(caminho))
        g_avisoPendente = true;
    return std::nullopt;
}

// The user's key; made on first use. A broken or refused key file is replaced, since nothing
// protected under it can be (or may be) read back anyway.
Chave chaveParaProteger()
{
    ChaveConfiguracao::criaPasta();
    const QByteArray caminho = QFile::encodeName(ProtecaoDados::caminhoChave());
    const ChaveLida lida = leChave(caminho);
    if (lida.estado == EstadoChave::Valida)
        return lida.chave;
    const auto nova = substituiChave(caminho);
    if (!nova)
        throw Erro(QStringLiteral("Não foi possível criar a chave de proteção %1").arg(ProtecaoDados::caminhoChave()));
    if (lida.estado == EstadoChave::Recusada)
        g_avisoPendente = true;
    return *nova;
}

} // namespace

namespace ProtecaoDados {

std::optional<QString> avisoPendente()
{
    if (!g_avisoPendente)
        return std::nullopt;
    g_avisoPendente = false;
    return QStringLiteral("A chave de proteção da senha SMTP (%1) podia ser lida por outros usuários ou pertencia a "
                          "outra conta, e foi substituída por uma nova. A senha SMTP guardada não pode mais ser lida: "
                          "informe-a de novo no Setup.")
        .arg(caminhoChave());
}

QString caminhoChave()
{
    return QDir(ChaveConfiguracao::pasta()).filePath(QStringLiteral("GRELHIX.chave"));
}

QByteArray protege(const QString &texto)
{
    const Chave chave = chaveParaProteger();
    const QByteArray claro = texto.toUtf8();
    // GCM must not use a nonce twice under one key, so each call draws a new one; the same text
    // therefore gives different bytes each time.
    std::array<unsigned char, kTamanhoNonce> nonce {};
    if (RAND_bytes(nonce.data(), kTamanhoNonce) != 1)
        throw Erro(QStringLiteral("Falha do gerador de números aleatórios"));

    Contexto ctx(EVP_CIPHER_CTX_new());
    // GCM ciphertext is as long as the text, and the tag follows it: 10 bytes of UTF-8 need 26
    // here, and 42 with header and nonce.
    QByteArray cifrado(claro.size() + kTamanhoEtiqueta, Qt::Uninitialized);
    auto *saida = reinterpret_cast<unsigned char *>(cifrado.data());
    int n = 0;
    int total = 0;
    // The update with a null output adds kContexto to the tag without writing it out; desprotege
    // must supply the same bytes.
    bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, chave.data(), nonce.data()) == 1
        && EVP_EncryptUpdate(
               ctx.get(), nullptr, &n, reinterpret_cast<const unsigned char *>(kContexto.constData()), kContexto.size())
            == 1
        && EVP_EncryptUpdate(
               ctx.get(), saida, &n, reinterpret_cast<const unsigned char *>(claro.constData()), claro.size())
            == 1;
    total = n;
    ok = ok && EVP_EncryptFinal_ex(ctx.get(), saida + total, &n) == 1;
    total += n;
    // The tag can be fetched only after the final step.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTamanhoEtiqueta, saida + total) == 1;
    if (!ok)
        throw Erro(QStringLiteral("Falha ao proteger o valor"));
    cifrado.resize(total + kTamanhoEtiqueta);
    return kCabecalho + QByteArray(reinterpret_cast<const char *>(nonce.data()), kTamanhoNonce) + cifrado;
}

std::optional<QString> desprotege(const QByteArray &protegido)
{
    const qsizetype minimo = kCabecalho.size() + kTamanhoNonce + kTamanhoEtiqueta;
    if (protegido.size() < minimo || !protegido.startsWith(kCabecalho))
        return std::nullopt;
    const auto chave = chaveConfiavel(QFile::encodeName(caminhoChave()));
    if (!chave)
        return std::nullopt;

    const auto *nonce = reinterpret_cast<const unsigned char *>(protegido.constData() + kCabecalho.size());
    const auto *cifrado = nonce + kTamanhoNonce;
    const int tamanho = static_cast<int>(protegido.size() - minimo);
    QByteArray etiqueta = protegido.right(kTamanhoEtiqueta);
    QByteArray claro(tamanho, Qt::Uninitialized);
    auto *saida = reinterpret_cast<unsigned char *>(claro.data());

    Contexto ctx(EVP_CIPHER_CTX_new());
    int n = 0;
    bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, chave->data(), nonce) == 1
        && EVP_DecryptUpdate(
               ctx.get(), nullptr, &n, reinterpret_cast<const unsigned char *>(kContexto.constData()), kContexto.size())
            == 1
        && EVP_DecryptUpdate(ctx.get(), saida, &n, cifrado, tamanho) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTamanhoEtiqueta, etiqueta.data()) == 1;
    const int parcial = n;
    // The final step checks the tag: altered bytes or another key fail here.
    ok = ok && EVP_DecryptFinal_ex(ctx.get(), saida + parcial, &n) == 1;
    if (!ok)
        return std::nullopt;
    claro.resize(parcial + n);
    return QString::fromUtf8(claro);
}

} // namespace ProtecaoDados
