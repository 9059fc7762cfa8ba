#pragma once

#include "Dialogos.h"

namespace ui {

// The dialog layer over Qt's message boxes and dialogs.
class DialogosQt final : public Dialogos
{
public:
    void mostraMensagem(const QString &texto) override;
    Resposta caixaMensagem(const QString &texto, const QString &titulo, Botoes botoes, Icone icone) override;
    Resposta dialogoMensagem(const QString &texto, TipoDialogo tipo, Botoes botoes) override;
    void caixaSemIcone(const QString &texto) override;
    void erroPadrao(const QString &texto) override;
    std::optional<QString> abreArquivo(const OpcoesArquivo &opcoes) override;
    std::optional<QString> salvaArquivo(const OpcoesArquivo &opcoes) override;
    std::optional<QString> abreImagem(const OpcoesArquivo &opcoes) override;
    std::optional<QString> escolhePasta(const QString &pastaInicial, const QString &titulo) override;
    std::optional<QColor> escolheCor(const QColor &inicial) override;

protected:
    std::optional<QString> escolheDiretorioClassico(
        const QString &pastaInicial, bool comAjuda, int contextoAjuda) override;
};

// The class library's filter text ("desc|*.a;*.b|desc|*.c") as a Qt name filter list.
QString filtroQt(const QString &filtroVcl);

} // namespace ui
