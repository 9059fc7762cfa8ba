#pragma once

#include "Erro.h"

namespace dados {

// A read or save that failed because another program held the database past the busy timeout.
// Nothing was written; the same change can be saved once the database is free.
//
//   try { query.post(); } catch (const BancoOcupado &) { /* keep the edit */ }
class BancoOcupado final : public Erro
{
public:
    explicit BancoOcupado(const QString &motivo);
};

} // namespace dados
