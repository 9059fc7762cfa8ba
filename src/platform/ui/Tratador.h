#pragma once

#include "Abortado.h"

#include <exception>
#include <type_traits>
#include <utility>

// Failures that escape an event handler reach the default error box and the program goes on; a
// silent abort (Abortado) ends the handler without one.
// Events delivered by the event loop are covered by AplicacaoGrelhix::notify; handlers bound to
// signals are wrapped with tratado() when they are connected, since a signal calls its slot directly.
namespace ui {

// Shows the failure in the default error box of the dialog layer.
void reportaFalha(const std::exception &falha);
void reportaFalhaDesconhecida();

namespace detalhe {
template<typename F, typename... A> void chama(F &funcao, A &&...argumentos)
{
    if constexpr (std::is_invocable_v<F &, A...>)
        funcao(std::forward<A>(argumentos)...);
    else
        funcao();
}
} // namespace detalhe

// Wraps a handler for connect(): it takes the signal's arguments when it can, none otherwise.
template<typename F> auto tratado(F funcao)
{
    // Constrained and of a declared return type, so that Qt's count of the slot's arguments can
    // probe it without instantiating a call that does not fit.
    return [funcao = std::move(funcao)](auto &&...argumentos) mutable
           -> void requires(std::is_invocable_v<F &, decltype(argumentos)...> || std::is_invocable_v<F &>)
    {
        try {
            detalhe::chama(funcao, std::forward<decltype(argumentos)>(argumentos)...);
        } catch (const Abortado &) {
            // A silent abort ends the handler without a box.
        } catch (const std::exception &falha) {
            reportaFalha(falha);
        } catch (...) {
            reportaFalhaDesconhecida();
        }
    };
}

// Runs a handler at once under the same rule (for handlers that code calls itself).
template<typename F> void executaTratado(F &&funcao)
{
    tratado(std::forward<F>(funcao))();
}

} // namespace ui
