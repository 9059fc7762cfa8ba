#include "ChaveConfiguracao.h"

#include "Erro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kOrganizacao = QStringLiteral("Ravelmont");
const QString kAplicacao = QStringLiteral("GRELHIX");
const QString kSemNome = QStringLiteral("Default");

std::unique_ptr<QSettings> abreChave()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kOrganizacao, kAplicacao);
}

QString nomeEfetivo(const QString &nome)
{
    return nome.isEmpty() ? kSemNome : nome;
}

// The settings file exists with mode 0600 before it is written: its rewrite keeps the mode of the
// file it replaces.
void protegeArquivo(const QString &arquivo)
{
    const QByteArray caminho = QFile::encodeName(arquivo);
    const int fd = ::open(caminho.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    ::fchmod(fd, 0600);
    ::close(fd);
}
} // namespace

ChaveConfiguracao::ChaveConfiguracao()
    : m_settings(abreChave())
{ }

ChaveConfiguracao::~ChaveConfiguracao() = default;

QString ChaveConfiguracao::nomeGuardado(const QString &nome) const
{
    // An empty name is looked up as kSemNome, the same name grava stores it under, so an empty
    // result can only mean "not found".
    const QString procurado = nomeEfetivo(nome);
    // childKeys lists the top level alone, so a name must not contain a slash, which QSettings
    // takes as a group.
    const QStringList chaves = m_settings->childKeys();
    for (const QString &chave : chaves)
        if (chave.compare(procurado, Qt::CaseInsensitive) == 0)
            return chave;
    return QString();
}

std::optional<QVariant> ChaveConfiguracao::le(const QString &nome) const
{
    const QString guardado = nomeGuardado(nome);
    if (guardado.isEmpty())
        return std::nullopt;
    return m_settings->value(guardado);
}

void ChaveConfiguracao::grava(const QString &nome, const QVariant &valor)
{
    // Before any change is pending: the folder's own lookup opens the store too, and would write it.
    ChaveConfiguracao::criaPasta();
    // Drop every spelling of the name first, so that one value remains whatever case it was written in.
    for (QString guardado = nomeGuardado(nome); !guardado.isEmpty(); guardado = nomeGuardado(nome))
        m_settings->remove(guardado);
    m_settings->setValue(nomeEfetivo(nome), valor);
    protegeArquivo(m_settings->fileName());
    m_settings->sync();
    QFile::setPermissions(m_settings->fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (m_settings->status() != QSettings::NoError)
        throw Erro(QStringLiteral("Falha ao gravar o valor '%1' nas configurações").arg(nome));
}

QString ChaveConfiguracao::pasta()
{
    return QFileInfo(abreChave()->fileName()).absolutePath();
}

void ChaveConfiguracao::criaPasta()
{
    const QString caminho = pasta();
    if (QFileInfo::exists(caminho))
        return;
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    ::mkdir(QFile::encodeName(caminho).constData(), 0700);
}
