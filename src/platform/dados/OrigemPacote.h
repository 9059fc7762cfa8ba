#pragma once

#include "Field.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QVariant>

#include <algorithm>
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
    // Fills one text slot of the row's values (already sized); false when only decodifica() can.
    virtual bool leTexto(const Registro &, size_t, std::vector<QVariant> &) const { return false; }
    // One slot's value made from the row's cells without the row keeping it; false when only the
    // row's own values can give it.
    virtual bool valorAvulso(const Registro &, size_t, QVariant &) const { return false; }
    // The UTF-8 bytes of a text slot's value as they stand in the row's cells, when its value is
    // those bytes made into a QString with nothing else done (none for a null); false otherwise.
    virtual bool utf8(const Registro &, size_t, QByteArrayView &) const { return false; }
    // After the store let its rows go: frees the rows and values of the load, keeping the memory
    // for the next load.
    virtual void esvazia() = 0;
    // The bytes' buffer, for the next load to read its file into.
    virtual QByteArray tomaBytes() = 0;

    // Where a whole-number slot's value stands among a row's cells; -1 for other slots.
    int celulaInteira(size_t slot) const { return slot < m_inteiras.size() ? m_inteiras[slot] : -1; }
    // The same for a floating-point or date-time slot.
    int celulaReal(size_t slot) const { return slot < m_reais.size() ? m_reais[slot] : -1; }
    // Presence words before a row's cells.
    size_t palavras() const { return m_palavras; }
    // Whether the row stands in the block of rows that esvazia() frees.
    bool noBloco(const Registro *registro) const
    {
        const std::less<const void *> antes;
        return !antes(registro, m_bloco) && antes(registro, m_fimDoBloco);
    }

protected:
    // For a new load of campos (the fields of a row's cells, in order): the presence words and the
    // whole-number cells; the slots below 64 that hold texts.
    std::uint64_t marcaCampos(const std::vector<const Field *> &campos, size_t vagas)
    {
        m_palavras = std::max<size_t>(1, (campos.size() + 63) / 64);
        m_inteiras.assign(vagas, -1);
        m_reais.assign(vagas, -1);
        std::uint64_t textos = 0;
        for (size_t c = 0; c < campos.size(); ++c) {
            const auto slot = static_cast<size_t>(campos[c]->index());
            switch (campos[c]->dataType()) {
            case FieldType::AutoInc:
            case FieldType::SmallInt:
            case FieldType::Integer:
                m_inteiras[slot] = static_cast<int>(c);
                break;
            case FieldType::Float:
            case FieldType::DateTime:
                m_reais[slot] = static_cast<int>(c);
                break;
            default:
                break;
            }
            if (campos[c]->isTextType() && slot < 64)
                textos |= std::uint64_t(1) << slot;
        }
        return textos;
    }
    // Sizes a row's values to every slot and fills the slots of the number fields among campos (the
    // fields of the row's cells, in order) from its cells.
    void leNumerosDasCelulas(const Celula *celulas, const std::vector<const Field *> &campos, size_t vagas,
        std::vector<QVariant> &valores) const
    {
        valores.resize(std::max(valores.size(), vagas));
        for (size_t c = 0; c < campos.size(); ++c) {
            if (!(celulas[c / 64].bits >> (c % 64) & 1))
                continue;
            numeroDaCelula(
                campos[c]->dataType(), celulas[m_palavras + c], valores[static_cast<size_t>(campos[c]->index())]);
        }
    }
    // The value of a number cell of a field of that type; false (nothing written) for a text.
    static bool numeroDaCelula(FieldType tipo, const Celula &v, QVariant &destino)
    {
        switch (tipo) {
        case FieldType::AutoInc:
        case FieldType::SmallInt:
        case FieldType::Integer:
            destino = QVariant(static_cast<int>(v.inteiro));
            return true;
        case FieldType::Float:
        case FieldType::DateTime:
            destino = QVariant(v.real);
            return true;
        default:
            return false;
        }
    }

    const void *m_bloco = nullptr;
    const void *m_fimDoBloco = nullptr;
    std::vector<int> m_inteiras;
    std::vector<int> m_reais;
    size_t m_palavras = 0;
};

} // namespace dados
