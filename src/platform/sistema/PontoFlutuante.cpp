#include "PontoFlutuante.h"

namespace PontoFlutuante {

void mascaraExcecoes()
{
    // Nothing to do on Linux: the C run-time starts every thread with all floating-point exceptions
    // masked (IEEE default), and nothing in the program unmasks them. A Windows build, where the
    // class library unmasks some, would clear them here with _controlfp.
}

} // namespace PontoFlutuante
