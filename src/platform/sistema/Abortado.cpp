/*
 * The text is a literal, so the pointer outlives the exception.
 */
#include "Abortado.h"

const char *Abortado::what() const noexcept
{
    return "Operation aborted";
}
