/*
 * Stands in for the dialogs by writing down each call and answering from queues filled beforehand.
 * Each call appends its record first and then takes its answer, so the request is on record even
 * when no answer was queued. Boxes with a choice of buttons, path dialogs and the colour dialog
 * draw on separate queues. Within one queue, answers must be added in the order in which the calls
 * will come.
 */
#include "DialogosGravador.h"

#include <QStringList>

namespace ui {

namespace {
Resposta primeiroBotao(Botoes botoes)
{
    switch (botoes) {
    case Botoes::Ok:
    case Botoes::OkCancelar:
        return Resposta::Ok;
    case Botoes::SimNao:
    case Botoes::SimNaoCancelar:
        return Resposta::Sim;
    case Botoes::AbortarRepetirIgnorar:
        return Resposta::Abortar;
    case Botoes::RepetirCancelar:
        return Resposta::Repetir;
    }
    return Resposta::Ok;
}
} // namespace

// A queued answer is returned as it is, without checking that the box offers that button.
Resposta DialogosGravador::proximaResposta(Botoes botoes)
{
    if (m_respostas.empty())
        return primeiroBotao(botoes);
    const Resposta r = m_respostas.front();
    m_respostas.pop_front();
    return r;
}

// Shared by the file, image and folder dialogs, so a path queued for one is taken by whichever
// asks first. An empty queue and a queued empty optional both mean cancelled, but only the latter
// uses up an entry.
std::optional<QString> DialogosGravador::proximoCaminho()
{
    if (m_caminhos.empty())
        return std::nullopt;
    // The entry is copied out before pop_front, which destroys it.
    const bool escolhido = m_caminhos.front().has_value();
    const QString caminho = m_caminhos.front().value_or(QString());
    m_caminhos.pop_front();
    if (!escolhido)
        return std::nullopt;
    return caminho;
}

void DialogosGravador::mostraMensagem(const QString &texto)
{
    Registro r;
    r.tipo = Tipo::Mensagem;
    r.texto = texto;
    m_registros.append(r);
}

Resposta DialogosGravador::caixaMensagem(const QString &texto, const QString &titulo, Botoes botoes, Icone icone)
{
    Registro r;
    r.tipo = Tipo::CaixaMensagem;
    r.texto = texto;
    r.titulo = titulo;
    r.botoes = botoes;
    r.icone = icone;
    m_registros.append(r);
    return proximaResposta(botoes);
}

Resposta DialogosGravador::dialogoMensagem(const QString &texto, TipoDialogo tipo, Botoes botoes)
{
    Registro r;
    r.tipo = Tipo::DialogoMensagem;
    r.texto = texto;
    r.tipoDialogo = tipo;
    r.botoes = botoes;
    m_registros.append(r);
    return proximaResposta(botoes);
}

// A box with a single OK button has nothing to choose, so it leaves the answer queue untouched.
void DialogosGravador::caixaSemIcone(const QString &texto)
{
    Registro r;
    r.tipo = Tipo::SemIcone;
    r.texto = texto;
    m_registros.append(r);
}

void DialogosGravador::erroPadrao(const QString &texto)
{
    Registro r;
    r.tipo = Tipo::ErroPadrao;
    r.texto = texto;
    r.icone = Icone::Erro;
    m_registros.append(r);
}

std::optional<QString> DialogosGravador::abreArquivo(const OpcoesArquivo &opcoes)
{
    Registro r;
    r.tipo = Tipo::AbreArquivo;
    r.opcoes = opcoes;
    m_registros.append(r);
    return proximoCaminho();
}

std::optional<QString> DialogosGravador::salvaArquivo(const OpcoesArquivo &opcoes)
{
    Registro r;
    r.tipo = Tipo::SalvaArquivo;
    r.opcoes = opcoes;
    m_registros.append(r);
    return proximoCaminho();
}

// The options are recorded as the caller passed them; no default image filter is filled in here.
std::optional<QString> DialogosGravador::abreImagem(const OpcoesArquivo &opcoes)
{
    Registro r;
    r.tipo = Tipo::AbreImagem;
    r.opcoes = opcoes;
    m_registros.append(r);
    return proximoCaminho();
}

std::optional<QString> DialogosGravador::escolhePasta(const QString &pastaInicial, const QString &titulo)
{
    Registro r;
    r.tipo = Tipo::EscolhePasta;
    r.pastaInicial = pastaInicial;
    r.titulo = titulo;
    m_registros.append(r);
    return proximoCaminho();
}

// With no colour queued the dialog counts as cancelled, and a queued empty optional does the same
// for one call.
std::optional<QColor> DialogosGravador::escolheCor(const QColor &inicial)
{
    Registro r;
    r.tipo = Tipo::EscolheCor;
    r.corInicial = inicial;
    m_registros.append(r);
    if (m_cores.empty())
        return std::nullopt;
    auto c = m_cores.front();
    m_cores.pop_front();
    return c;
}

// Called through selecionaDiretorio, which then checks the disk. A path that does not exist leads
// to a dialogoMensagem call, which adds a second record and takes one entry from the answer queue.
// With that queue empty the prompt is answered Sim, and the folder is really created.
std::optional<QString> DialogosGravador::escolheDiretorioClassico(
    const QString &pastaInicial, bool comAjuda, int contextoAjuda)
{
    Registro r;
    r.tipo = Tipo::DiretorioClassico;
    r.pastaInicial = pastaInicial;
    r.comAjuda = comAjuda;
    r.contextoAjuda = contextoAjuda;
    m_registros.append(r);
    return proximoCaminho();
}

QStringList DialogosGravador::textos() const
{
    QStringList lista;
    for (const auto &r : m_registros) {
        switch (r.tipo) {
        case Tipo::Mensagem:
        case Tipo::CaixaMensagem:
        case Tipo::DialogoMensagem:
        case Tipo::SemIcone:
        case Tipo::ErroPadrao:
            lista << r.texto;
            break;
        // File, folder and colour dialogs have no message text and are skipped, so positions in
        // this list can differ from those in registros().
        default:
            break;
        }
    }
    return lista;
}

// Unused answers are dropped along with the records, so none carries over to later calls.
void DialogosGravador::limpa()
{
    m_registros.clear();
    m_respostas.clear();
    m_caminhos.clear();
    m_cores.clear();
}

} // namespace ui
