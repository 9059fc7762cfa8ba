#pragma once

#include <QString>

#include <array>
#include <optional>

namespace dados {
class DataSet;
}

// One of the default clip types: its name and its grid colours as the class library writes them.
struct TipoPadrao
{
    const char *tipo;
    const char *corFonte;
    const char *corFundo;
};

// The six default clip types, in the order a reset writes them. The colour texts are stored exactly
// as written here ("clFuchsia" in mixed case); the readers resolve them without regard to case.
extern const std::array<TipoPadrao, 6> TiposPadrao;

// Deletes every clip type of the dataset (from its first row until it is at its end), then appends
// and posts the six defaults, each with the folder as DIRETORIO when one is given (without one, the
// dataset's new-row rule decides). Stops at the first failure, keeping what was done before it; ends
// on the last appended row.
void ResetaTiposPadrao(dados::DataSet &tipos, const std::optional<QString> &diretorio);
