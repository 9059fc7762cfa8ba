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

// Wraps a handler for connect(): it takes the signal's arguments when it can, none otherwise.
template<typename F> auto tratado(F funcao)
{
    return [funcao = std::move(funcao)](auto &&...argumentos) mutable {
        try {
            if constexpr (std::is_invocable_v<F &, decltype(argumentos)...>)
                funcao(std::forward<decltype(argumentos)>(argumentos)...);
            else
                funcao();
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
