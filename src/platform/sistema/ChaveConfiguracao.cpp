/*
 * Reads and writes single named values in the current user's native settings, whatever letter case
 * the caller uses. Each object owns one QSettings; le and grava first turn the caller's spelling
 * into the stored one through nomeGuardado, and grava removes the old spellings before it writes.
 */
#include "ChaveConfiguracao.h"

#include "Erro.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>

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
    // Drop every spelling of the name first, so that one value remains whatever case it was written in.
    for (QString guardado = nomeGuardado(nome); !guardado.isEmpty(); guardado = nomeGuardado(nome))
        m_settings->remove(guardado);
    m_settings->setValue(nomeEfetivo(nome), valor);
    // setValue only changes memory; the sync forces the write now, so that status can report its
    // failure.
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        throw Erro(QStringLiteral("Falha ao gravar o valor '%1' nas configurações").arg(nome));
}

QString ChaveConfiguracao::pasta()
{
    return QFileInfo(abreChave()->fileName()).absolutePath();
}
