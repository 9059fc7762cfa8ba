#pragma once

#include <QByteArray>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <vector>

namespace dados {

struct Registro;

// One value of a row still in its packet: a number read at load, or a text as the file spells it
// (nullptr when the element had none). A row's cells start with its presence words, one bit per
// field of the packet.
union Celula {
    std::uint64_t bits;
    qint64 inteiro;
    double real;
    const char *texto;
};

// A data packet kept with the rows loaded from it: the rows keep their values in the packet's
// cells and make their QVariants on first access. It lives as long as the rows of that load.
class OrigemPacote
{
public:
    virtual ~OrigemPacote() = default;
    // Sizes the row's values to every slot and fills the number slots from its cells.
    virtual void leNumeros(const Registro &registro, std::vector<QVariant> &valores) const = 0;
    // Fills the text slots of the row's values from its cells.
    virtual void decodifica(const Registro &registro, std::vector<QVariant> &valores) const = 0;
    // After the store let its rows go: frees the rows and values of the load, keeping the memory
    // for the next load.
    virtual void esvazia() = 0;
    // The bytes' buffer, for the next load to read its file into.
    virtual QByteArray tomaBytes() = 0;

    // Where a whole-number slot's value stands among a row's cells; -1 for other slots.
    int celulaInteira(size_t slot) const { return slot < m_inteiras.size() ? m_inteiras[slot] : -1; }
    // Presence words before a row's cells.
    size_t palavras() const { return m_palavras; }
    // Whether the row stands in the block of rows that esvazia() frees.
    bool noBloco(const Registro *registro) const
    {
        const std::less<const void *> antes;
        return !antes(registro, m_bloco) && antes(registro, m_fimDoBloco);
    }

protected:
    const void *m_bloco = nullptr;
    const void *m_fimDoBloco = nullptr;
    std::vector<int> m_inteiras;
    size_t m_palavras = 0;
};

} // namespace dados
