#pragma once

#include <QVariant>

#include <vector>

namespace dados {

struct Registro;

// A data packet kept with the rows loaded from it: rows whose texts were not read yet decode them
// from their element here on first access. It lives as long as the rows of that load.
class OrigemPacote
{
public:
    virtual ~OrigemPacote() = default;
    // Fills the text slots of the row's values from its element.
    virtual void decodifica(const Registro &registro, std::vector<QVariant> &valores) const = 0;
};

} // namespace dados
