/*
 * Keeps the installed dialog layer and the application title in function-local statics, and builds
 * the directory prompt on the layer's virtual methods, so that each implementation shares the same
 * steps for a missing folder.
 */
#include "Dialogos.h"

#include "DialogosQt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ui {

namespace {
std::unique_ptr<Dialogos> &instalado()
{
    static std::unique_ptr<Dialogos> atual;
    return atual;
}

QString &titulo()
{
    static QString atual;
    return atual;
}
} // namespace

void defineTituloAplicacao(const QString &novo)
{
    titulo() = novo;
}

QString tituloAplicacao()
{
    return titulo().isEmpty() ? QCoreApplication::applicationName() : titulo();
}

std::optional<QString> Dialogos::selecionaDiretorio(const QString &pastaInicial, bool comAjuda, int contextoAjuda)
{
    auto escolhida = escolheDiretorioClassico(pastaInicial, comAjuda, contextoAjuda);
    if (!escolhida || escolhida->isEmpty())
        return std::nullopt;
    if (QFileInfo(*escolhida).isDir())
        return escolhida;
    const QString pergunta = QStringLiteral("O diretório %1 não existe. Deseja criá-lo?").arg(*escolhida);
    if (dialogoMensagem(pergunta, TipoDialogo::Confirmacao, Botoes::SimNao) != Resposta::Sim)
        return std::nullopt;
    // Missing parents are made too; a failure looks to the caller just like a cancelled dialog.
    if (!QDir().mkpath(*escolhida))
        return std::nullopt;
    return escolhida;
}

Dialogos &dialogos()
{
    if (!instalado())
        instalado() = std::make_unique<DialogosQt>();
    return *instalado();
}

std::unique_ptr<Dialogos> instalaDialogos(std::unique_ptr<Dialogos> novo)
{
    // The old layer is moved out first, since the assignment below would destroy it. The result is
    // null if none existed yet; after installing null, the next dialogos() call builds the Qt one.
    auto anterior = std::move(instalado());
    instalado() = std::move(novo);
    return anterior;
}

} // namespace ui
