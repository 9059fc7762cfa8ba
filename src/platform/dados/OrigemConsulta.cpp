/*
 * Packs the result rows of an SQLite statement into cells and a byte buffer, and builds QVariants
 * and QStrings from them when a row is read. A load starts with recomeca() or compartilha(), which
 * set the field layout that the later reads index by. Rows then come one at a time from
 * novoRegistro() or proximoCompartilhado(), and point back here through origem. Starting a load
 * destroys the rows of the one before, so pointers to them end there.
 */
#include "OrigemConsulta.h"

#include "AccessSql.h"
#include "CodePage.h"
#include "Field.h"
#include "Registro.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace dados {

void OrigemConsulta::usaCampos(std::vector<const Field *> campos, size_t vagas)
{
    // Runs first because it ends the old load's rows while m_feitos still counts them.
    esvazia();
    m_campos = std::move(campos);
    m_vagas = vagas;
    m_textos = marcaCampos(m_campos, m_vagas);
    // Maps a slot back to its position among the cells, -1 where the load has no such field.
    // Fields with index 0 and 2 in 3 slots give 0, -1, 1. Each index must be below vagas.
    m_campoDoSlot.assign(m_vagas, -1);
    for (size_t c = 0; c < m_campos.size(); ++c)
        m_campoDoSlot[static_cast<size_t>(m_campos[c]->index())] = static_cast<int>(c);
}

void OrigemConsulta::recomeca(std::vector<const Field *> campos, std::vector<int> colunas, size_t vagas)
{
    usaCampos(std::move(campos), vagas);
    m_colunas = std::move(colunas);
    // esvazia() let go of cells that another query's rows stand on.
    if (!m_lidos)
        m_lidos = std::make_shared<Lidos>();
    // Only the counts go back to zero: the blocks and the byte buffer keep their memory and are
    // written over.
    m_lidos->linhas = 0;
    m_lidos->bytes.tamanho = 0;
    // A block holds linhasPorBloco rows of a fixed width, so blocks made for another number of
    // cells per row cannot be reused.
    if (porLinha() != m_lidos->porLinha) {
        m_lidos->blocos.clear();
        m_lidos->porLinha = porLinha();
    }
}

void OrigemConsulta::compartilha(std::vector<const Field *> campos, size_t vagas, const OrigemConsulta &outra)
{
    usaCampos(std::move(campos), vagas);
    m_colunas.clear();
    // The shared pointer keeps the cells alive even if the other origin starts a new load. The
    // width of a row is still worked out from this origin's fields, so both must have as many.
    m_lidos = outra.m_lidos;
}

Registro *OrigemConsulta::proximoCompartilhado()
{
    // m_feitos, the rows made here, is also the next shared row to stand on. With 3 fields a row
    // takes 4 cells, so row 5000 is in block 1, at cell 904 * 4 = 3616.
    if (!m_lidos || m_feitos >= m_lidos->linhas)
        return nullptr;
    return fazRegistro(m_lidos->blocos[m_feitos / linhasPorBloco].get() + m_feitos % linhasPorBloco * porLinha());
}

Registro *OrigemConsulta::registro(size_t i) const
{
    return std::launder(
        reinterpret_cast<Registro *>(m_registros[i / linhasPorBloco].get() + i % linhasPorBloco * sizeof(Registro)));
}

// Builds a row in raw storage by placement new, so no delete may reach it: emBloco marks that, and
// esvazia() runs the destructor. Blocks left from an earlier load are reused before a new one is
// allocated.
Registro *OrigemConsulta::fazRegistro(const Celula *celulas)
{
    const size_t b = m_feitos / linhasPorBloco;
    if (b == m_registros.size())
        m_registros.push_back(std::make_unique_for_overwrite<std::byte[]>(linhasPorBloco * sizeof(Registro)));
    auto *r = new (m_registros[b].get() + m_feitos % linhasPorBloco * sizeof(Registro)) Registro;
    ++m_feitos;
    r->emBloco = true;
    r->origem = this;
    r->celulas = celulas;
    // Slots without text count as ready from the start, so Registro::valor() comes back for a text
    // slot alone. With texts in slots 1 and 3, just those two bits are 0.
    r->prontos = ~m_textos;
    return r;
}

// Returns room for n bytes, valid until the next call, which may move the buffer. Capacity at
// least doubles, from a floor of 1 MiB, so many small texts cost few moves. When realloc fails the
// old buffer stays owned by dados and is freed later.
char *OrigemConsulta::Lidos::Bytes::acrescenta(size_t n)
{
    if (tamanho + n > capacidade) {
        const size_t nova = std::max({ capacidade * 2, tamanho + n, size_t(1) << 20 });
        auto *p = static_cast<char *>(std::realloc(dados, nova));
        if (!p)
            throw std::bad_alloc();
        dados = p;
        capacidade = nova;
    }
    char *p = dados + tamanho;
    tamanho += n;
    return p;
}

Registro *OrigemConsulta::novoRegistro(sqlite3_stmt *st)
{
    Lidos &lidos = *m_lidos;
    const size_t b = lidos.linhas / linhasPorBloco;
    if (b == lidos.blocos.size())
        lidos.blocos.push_back(std::make_unique_for_overwrite<Celula[]>(linhasPorBloco * porLinha()));
    Celula *celulas = lidos.blocos[b].get() + lidos.linhas % linhasPorBloco * porLinha();
    ++lidos.linhas;
    Lidos::Bytes &bytes = lidos.bytes;
    // The blocks are allocated uninitialized and reused, so old bits would make a null look
    // present.
    for (size_t w = 0; w < m_palavras; ++w)
        celulas[w].bits = 0;
    for (size_t c = 0; c < m_campos.size(); ++c) {
        const int coluna = m_colunas[c];
        const int tipo = sqlite3_column_type(st, coluna);
        // A null leaves its cell unwritten; the clear presence bit is what says so, and readers
        // must test it first.
        if (tipo == SQLITE_NULL)
            continue;
        Celula &v = celulas[m_palavras + c];
        switch (m_campos[c]->dataType()) {
        case FieldType::AutoInc:
        case FieldType::SmallInt:
        case FieldType::Integer:
            v.inteiro = sqlite3_column_int(st, coluna);
            break;
        case FieldType::Float:
            v.real = sqlite3_column_double(st, coluna);
            break;
        case FieldType::DateTime:
            if (tipo == SQLITE_TEXT) {
                const char *t = reinterpret_cast<const char *>(sqlite3_column_text(st, coluna));
                double d = 0;
                // This continue belongs to the for loop: it skips the presence bit below, so a
                // date text that cannot be read becomes a null.
                if (!AccessSql::readDateTime(QByteArrayView(t, sqlite3_column_bytes(st, coluna)), d))
                    continue;
                v.real = d;
            } else {
                v.real = sqlite3_column_double(st, coluna);
            }
            break;
        case FieldType::String:
        case FieldType::WideString:
        case FieldType::WideMemo: {
            const char *t = reinterpret_cast<const char *>(sqlite3_column_text(st, coluna));
            // The length is asked after the text, since sqlite3_column_text() may convert the
            // value and change its byte count.
            const int n = sqlite3_column_bytes(st, coluna);
            // Where the text starts: the bytes' buffer may move while the load goes on.
            v.inteiro = static_cast<qint64>(bytes.tamanho);
            // A 3-byte text at offset 100 takes 4 bytes of length and 3 of text, so the next one
            // starts at 107. Offsets are therefore unaligned, and the length goes in and out by
            // memcpy.
            char *p = bytes.acrescenta(sizeof(int) + static_cast<size_t>(n));
            std::memcpy(p, &n, sizeof(int));
            if (n)
                std::memcpy(p + sizeof(int), t, static_cast<size_t>(n));
            break;
        }
        }
        // Set last, once the cell holds a value. Field 70 is bit 6 of word 1.
        celulas[c / 64].bits |= std::uint64_t(1) << (c % 64);
    }
    return fazRegistro(celulas);
}

void OrigemConsulta::leNumeros(const Registro &registro, std::vector<QVariant> &valores) const
{
    leNumerosDasCelulas(registro.celulas, m_campos, m_vagas, valores);
}

// The field must be present in the row, or the offset is leftover data. The view points into the
// shared buffer, so it must not outlive the load.
QByteArrayView OrigemConsulta::bytesDoCampo(const Registro &registro, size_t c) const
{
    const char *p = m_lidos->bytes.dados + registro.celulas[m_palavras + c].inteiro;
    int n = 0;
    std::memcpy(&n, p, sizeof(int));
    return QByteArrayView(p + sizeof(int), n);
}

QString OrigemConsulta::textoDoCampo(const Registro &registro, size_t c) const
{
    const Field &f = *m_campos[c];
    QString texto = QString::fromUtf8(bytesDoCampo(registro, c));
    if (f.dataType() == FieldType::String)
        texto = CodePage::ajusta(texto, f.size());
    return texto;
}

void OrigemConsulta::leTextoDoCampo(const Registro &registro, size_t c, std::vector<QVariant> &valores) const
{
    // A null writes nothing and leaves the slot as leNumeros() sized it.
    if (!(registro.celulas[c / 64].bits >> (c % 64) & 1))
        return;
    valores[static_cast<size_t>(m_campos[c]->index())] = QVariant(textoDoCampo(registro, c));
}

bool OrigemConsulta::valorAvulso(const Registro &registro, size_t slot, QVariant &valor) const
{
    const int indice = slot < m_campoDoSlot.size() ? m_campoDoSlot[slot] : -1;
    if (indice < 0)
        return false;
    const auto c = static_cast<size_t>(indice);
    // A null is still an answer: true with an empty QVariant. False is kept for a slot that has no
    // cell in this load.
    if (!(registro.celulas[c / 64].bits >> (c % 64) & 1)) {
        valor = QVariant();
        return true;
    }
    if (!numeroDaCelula(m_campos[c]->dataType(), registro.celulas[m_palavras + c], valor))
        valor = QVariant(textoDoCampo(registro, c));
    return true;
}

bool OrigemConsulta::utf8(const Registro &registro, size_t slot, QByteArrayView &bytes) const
{
    const int indice = slot < m_campoDoSlot.size() ? m_campoDoSlot[slot] : -1;
    if (indice < 0)
        return false;
    const auto c = static_cast<size_t>(indice);
    // A narrow text is cut to the field's size in its code page when made.
    const FieldType tipo = m_campos[c]->dataType();
    if (tipo != FieldType::WideString && tipo != FieldType::WideMemo)
        return false;
    bytes = registro.celulas[c / 64].bits >> (c % 64) & 1 ? bytesDoCampo(registro, c) : QByteArrayView();
    return true;
}

bool OrigemConsulta::leTexto(const Registro &registro, size_t slot, std::vector<QVariant> &valores) const
{
    // The slot is not checked here: it must be one of the load's text slots, which the bits of
    // prontos ensure for Registro::valor().
    leTextoDoCampo(registro, static_cast<size_t>(m_campoDoSlot[slot]), valores);
    return true;
}

void OrigemConsulta::decodifica(const Registro &registro, std::vector<QVariant> &valores) const
{
    // Texts read one at a time already stand in the values.
    for (size_t c = 0; c < m_campos.size(); ++c) {
        // Slots from 64 up have no bit in prontos, so their texts are read each time this runs;
        // the test also keeps the shift within 64 bits.
        const auto slot = static_cast<size_t>(m_campos[c]->index());
        if (m_campos[c]->isTextType() && !(slot < 64 && registro.prontos >> slot & 1))
            leTextoDoCampo(registro, c, valores);
    }
}

void OrigemConsulta::esvazia()
{
    // The blocks are plain bytes and would not run destructors, which free each row's values and
    // history.
    for (size_t i = 0; i < m_feitos; ++i)
        registro(i)->~Registro();
    m_feitos = 0;
    // Cells that another query's rows stand on go with the last of them.
    if (m_lidos && m_lidos.use_count() > 1)
        m_lidos.reset();
}

} // namespace dados
