#pragma once

// Masks every floating-point exception of the processor (x87 control word and SSE control register),
// so that a division by zero or an invalid operation gives Inf or NaN instead of a trap.
namespace PontoFlutuante {

void mascaraExcecoes();

} // namespace PontoFlutuante
