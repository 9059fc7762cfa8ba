#include "LimpezaClipes.h"

#include <QDir>
#include <QFileInfo>

namespace LimpezaClipes {

QString pastaDoStorage(const QString &configurada, const QString &emUso)
{
    return configurada.isEmpty() ? emUso : configurada;
}

bool pastaLegivel(const QString &pasta)
{
    if (pasta.isEmpty())
        return false;
    const QFileInfo info(pasta);
    return info.isDir() && info.isReadable() && info.isExecutable() && QDir(pasta).isReadable();
}

QString avisoPastaIlegivel(const QString &pasta)
{
    return QStringLiteral("A pasta de armazenamento \"%1\" não existe ou não pode ser lida.\r\n"
                          "Nenhum clip foi excluído: verifique se o disco de armazenamento está conectado.")
        .arg(QDir::toNativeSeparators(pasta));
}

QString perguntaExclusao(int clipes)
{
    if (clipes == 1)
        return QStringLiteral("1 clip sem arquivo de mídia será excluído da biblioteca. Deseja continuar?");
    return QStringLiteral("%1 clips sem arquivo de mídia serão excluídos da biblioteca. Deseja continuar?").arg(clipes);
}

} // namespace LimpezaClipes
