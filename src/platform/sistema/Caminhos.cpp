#include "Caminhos.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString &pastaDefinida()
{
    static QString pasta;
    return pasta;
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

} // namespace Caminhos
