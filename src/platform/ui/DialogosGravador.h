#pragma once

#include "Dialogos.h"

#include <QList>

#include <deque>

namespace ui {

// A dialog layer for tests: it records every box and dialog and answers from queues, so that no
// test ever waits on a modal window.
class DialogosGravador : public Dialogos
{
public:
    enum class Tipo {
        Mensagem,
        CaixaMensagem,
        DialogoMensagem,
        SemIcone,
        ErroPadrao,
        AbreArquivo,
        SalvaArquivo,
        AbreImagem,
        EscolhePasta,
        EscolheCor,
        DiretorioClassico
    };

    struct Registro
    {
        Tipo tipo = Tipo::Mensagem;
        QString texto;
        QString titulo;
        Botoes botoes = Botoes::Ok;
        Icone icone = Icone::Nenhum;
        TipoDialogo tipoDialogo = TipoDialogo::Informacao;
        OpcoesArquivo opcoes;
        QString pastaInicial;
        bool comAjuda = false;
        int contextoAjuda = 0;
        QColor corInicial; // the colour dialog's preselected colour
    };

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

    // Answers, taken in order. Without a queued answer a box answers with its first button (Ok,
    // Sim, Abortar, Repetir) and every file, folder or colour dialog is cancelled.
    void enfileiraResposta(Resposta resposta) { m_respostas.push_back(resposta); }
    void enfileiraCaminho(std::optional<QString> caminho) { m_caminhos.push_back(std::move(caminho)); }
    void enfileiraCor(std::optional<QColor> cor) { m_cores.push_back(cor); }

    const QList<Registro> &registros() const { return m_registros; }
    // The texts of every box shown so far (messages, boxes, dialogs and error boxes), in order.
    QStringList textos() const;
    void limpa();

protected:
    std::optional<QString> escolheDiretorioClassico(
        const QString &pastaInicial, bool comAjuda, int contextoAjuda) override;

private:
    Resposta proximaResposta(Botoes botoes);
    std::optional<QString> proximoCaminho();

    QList<Registro> m_registros;
    std::deque<Resposta> m_respostas;
    std::deque<std::optional<QString>> m_caminhos;
    std::deque<std::optional<QColor>> m_cores;
};

} // namespace ui
