#pragma once

#include "OrigemPacote.h"

#include <QVariant>

#include <cstdint>
#include <vector>

namespace dados {

// Quick reads of the values a row keeps (int, double or QString), without QVariant's conversions.
inline double comoDouble(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
        return *static_cast<const double *>(v.constData());
    case QMetaType::Int:
        return *static_cast<const int *>(v.constData());
    default:
        return v.toDouble();
    }
}

inline qint64 comoInteiro(const QVariant &v)
{
    if (v.typeId() == QMetaType::Int)
        return *static_cast<const int *>(v.constData());
    return v.toLongLong();
}

inline QString comoTexto(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString)
        return *static_cast<const QString *>(v.constData());
    return v.toString();
}

// One earlier version of a row in the client dataset's change log.
struct Versao
{
    std::vector<QVariant> valores;
    quint64 seq = 0; // when the change that replaced it was made
    std::uint8_t rowState = 0; // as the packet writes it: 1 original, 4 inserted, 8 modified
};

// A row of a dataset: one value per field (slot = the field's index; lookup slots stay null).
struct Registro
{
    enum class Estado : std::uint8_t { Inalterado, Inserido, Modificado };

    Registro() = default;
    Registro(const Registro &) = delete;
    Registro &operator=(const Registro &) = delete;

    // The row's values. A row loaded from a data packet keeps them in the packet's cells: most rows
    // of a large store are never read between a load and the next one. Its numbers become values on
    // the first access, its texts when one of them is read.
    std::vector<QVariant> &valores()
    {
        if (origem)
            decodifica();
        return m_valores;
    }
    const std::vector<QVariant> &valores() const
    {
        if (origem)
            decodifica();
        return m_valores;
    }
    // One value; a row still in its packet decodes its texts only when the slot is one of them.
    const QVariant &valor(size_t slot) const
    {
        if (origem) {
            if (m_valores.empty())
                origem->leNumeros(*this, m_valores);
            if (slot >= 64)
                decodifica();
            else if (!(prontos >> slot & 1)) {
                if (origem->leTexto(*this, slot, m_valores))
                    prontos |= std::uint64_t(1) << slot;
                else
                    decodifica();
            }
        }
        return m_valores[slot];
    }
    // The slot of a field without cells (a calculated one), to be written without the row's texts
    // being read.
    QVariant &semCelula(size_t slot)
    {
        if (origem && m_valores.empty())
            origem->leNumeros(*this, m_valores);
        return m_valores[slot];
    }
    // A whole-number slot straight from the cells of a row whose values were not read yet: false when
    // that cannot be done (then read valor()); else the number, or nulo when the element had none.
    bool inteiroLido(size_t slot, qint64 &n, bool &nulo) const
    {
        if (!origem || !m_valores.empty())
            return false;
        const int c = origem->celulaInteira(slot);
        if (c < 0)
            return false;
        const auto campo = static_cast<size_t>(c);
        nulo = !(celulas[campo / 64].bits >> (campo % 64) & 1);
        if (!nulo)
            n = celulas[origem->palavras() + campo].inteiro;
        return true;
    }
    // A number slot (whole, floating-point or date-time) of a row whose values were not read yet,
    // made into v from its cells without the row's values being made (a filter over every row of a
    // large store then keeps no values of the rows it visits); false when that cannot be done.
    bool numeroLido(size_t slot, QVariant &v) const
    {
        if (!origem || !m_valores.empty())
            return false;
        int c = origem->celulaInteira(slot);
        const bool inteiro = c >= 0;
        if (!inteiro)
            c = origem->celulaReal(slot);
        if (c < 0)
            return false;
        const auto campo = static_cast<size_t>(c);
        if (!(celulas[campo / 64].bits >> (campo % 64) & 1))
            v = QVariant();
        else if (inteiro)
            v = QVariant(static_cast<int>(celulas[origem->palavras() + campo].inteiro));
        else
            v = QVariant(celulas[origem->palavras() + campo].real);
        return true;
    }
    // The values as they are now: empty or with the texts still in the packet when pendente().
    std::vector<QVariant> &valoresLidos() const { return m_valores; }
    bool pendente() const { return origem != nullptr; }

    quint64 id = 0; // the bookmark
    quint64 seq = 0; // store order among rows with equal index keys
    // Change log of the client dataset.
    Estado estado = Estado::Inalterado;
    bool apagado = false; // deleted, kept for the change log
    bool descartado = false; // to be freed (a deleted row that was never saved)
    bool emBloco = false; // stands in a block of rows that the block's owner frees whole
    // The packet writer's element for the current values: written as the packet still holds it
    // (comoLido) or kept in pacote, until they change. A save after every change then writes the
    // unchanged rows by copying. pacoteEstado: the row state either was written with.
    bool comoLido = false;
    std::uint8_t pacoteEstado = 0;
    quint64 seqInsercao = 0; // change sequence of the insert
    quint64 seqApagado = 0; // change sequence of the delete
    std::vector<Versao> historico; // earlier versions, original first
    QByteArray pacote;
    // The packet the values are still in (it lives as long as the store) and the row's cells there:
    // presence words, then one cell per field of the packet.
    mutable const OrigemPacote *origem = nullptr;
    const Celula *celulas = nullptr;
    mutable std::uint64_t prontos = 0; // slots (below 64) whose values are made

private:
    void decodifica() const; // in DataPacket.cpp
    mutable std::vector<QVariant> m_valores;
};

} // namespace dados
