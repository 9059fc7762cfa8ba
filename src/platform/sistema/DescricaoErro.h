#pragma once

#include <QString>

// The operator's reading of a system error number, in Portuguese (the C library speaks English
// here, whatever the program's language).
QString descricaoErro(int codigo);
