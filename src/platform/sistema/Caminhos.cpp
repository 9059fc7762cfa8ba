/*
 * Spells paths in the platform's separator and tells where the program's folder is. The joining
 * and trimming functions all pass through nativo(), so they accept either separator; a folder set
 * by definePastaPrograma() takes precedence over the executable's.
 */
#include "Caminhos.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString &pastaDefinida()
{
    static QString pasta;
    return pasta;
}

bool ehSeparador(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}
} // namespace

namespace Caminhos {

QString pastaPrograma()
{
    if (!pastaDefinida().isEmpty())
        return pastaDefinida();
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

void definePastaPrograma(const QString &pasta)
{
    pastaDefinida() = QDir::toNativeSeparators(QDir::cleanPath(pasta));
}

QString unidade(const QString &caminho)
{
#ifdef Q_OS_WIN
    const QString c = QDir::toNativeSeparators(caminho);
    if (c.size() >= 2 && c[1] == QLatin1Char(':'))
        return c.left(2);
    if (c.startsWith(QLatin1String("\\\\"))) {
        // \\server\share: up to the separator after the share name.
        const int servidor = c.indexOf(QLatin1Char('\\'), 2);
        if (servidor < 0)
            return c;
        // For \\srv\dados\x the separators found are at 5 and 11, and the first 11 characters give
        // \\srv\dados.
        const int compartilhamento = c.indexOf(QLatin1Char('\\'), servidor + 1);
        return compartilhamento < 0 ? c : c.left(compartilhamento);
    }
    return QString();
#else
    Q_UNUSED(caminho)
    return QDir::toNativeSeparators(QDir::homePath());
#endif
}

QString nativo(const QString &caminho)
{
    QString c = caminho;
    // Qt leaves a backslash alone on Linux, where it is a legal file name character, so it is
    // replaced by hand first.
    c.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::toNativeSeparators(c);
}

QString junta(const QString &base, const QString &resto)
{
    // Without this an empty base would turn a relative path into one starting at the root.
    if (base.isEmpty())
        return nativo(resto);
    int inicio = 0;
    // Leading separators are dropped: "/a/" and "\b" give "/a/b" on Linux.
    while (inicio < resto.size() && ehSeparador(resto[inicio]))
        ++inicio;
    return comBarraFinal(base) + nativo(resto.mid(inicio));
}

QString comBarraFinal(const QString &caminho)
{
    const QString c = nativo(caminho);
    if (!c.isEmpty() && c.endsWith(QDir::separator()))
        return c;
    return c + QDir::separator();
}

QString semBarraFinal(const QString &caminho)
{
    QString c = nativo(caminho);
    // The length test keeps the root "/" from becoming empty.
    while (c.size() > 1 && c.endsWith(QDir::separator()))
        c.chop(1);
    return c;
}

} // namespace Caminhos
