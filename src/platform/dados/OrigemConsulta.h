#pragma once

#include "OrigemPacote.h"

#include <cstdlib>
#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace dados {

class Field;

// The rows of the last SQLite read of a query: rows and their cells stand in blocks kept from one
// load to the next, texts as their bytes in one buffer; a row makes its QVariants on first access.
// The cells and the bytes never change once read, so another query with the same fields may stand
// its own rows on them (compartilha); a new load of either then fills cells of its own.
class OrigemConsulta final : public OrigemPacote
{
public:
    OrigemConsulta() = default;
    ~OrigemConsulta() override { esvazia(); }
    OrigemConsulta(const OrigemConsulta &) = delete;
    OrigemConsulta &operator=(const OrigemConsulta &) = delete;

    // A new load of the given fields (slot = index), read from the given result columns.
    void recomeca(std::vector<const Field *> campos, std::vector<int> colunas, size_t vagas);
    // A row from the statement's current result row, still pending.
    Registro *novoRegistro(sqlite3_stmt *st);
    // A new load of the given fields that stands on the cells of the other origin's load, whose
    // fields are the same in kind and order; then its rows, one by one, until null.
    void compartilha(std::vector<const Field *> campos, size_t vagas, const OrigemConsulta &outra);
    Registro *proximoCompartilhado();

    void leNumeros(const Registro &registro, std::vector<QVariant> &valores) const override;
    void decodifica(const Registro &registro, std::vector<QVariant> &valores) const override;
    bool leTexto(const Registro &registro, size_t slot, std::vector<QVariant> &valores) const override;
    bool valorAvulso(const Registro &registro, size_t slot, QVariant &valor) const override;
    bool utf8(const Registro &registro, size_t slot, QByteArrayView &bytes) const override;
    void esvazia() override;
    QByteArray tomaBytes() override { return {}; }

private:
    static constexpr size_t linhasPorBloco = 4096;
    // What a read gave, shared by the queries whose rows stand on it.
    struct Lidos
    {
        std::vector<std::unique_ptr<Celula[]>> blocos;
        size_t porLinha = 0; // cells per row the blocks were made for
        size_t linhas = 0;
        // Each text: its length, then its UTF-8 bytes. Grown with realloc, which moves a large
        // buffer's pages instead of copying them, and never filled ahead.
        struct Bytes
        {
            char *dados = nullptr;
            size_t tamanho = 0;
            size_t capacidade = 0;
            Bytes() = default;
            Bytes(const Bytes &) = delete;
            Bytes &operator=(const Bytes &) = delete;
            ~Bytes() { std::free(dados); }
            char *acrescenta(size_t n);
        } bytes;
    };
    size_t porLinha() const { return m_palavras + m_campos.size(); }
    void usaCampos(std::vector<const Field *> campos, size_t vagas);
    Registro *registro(size_t i) const;
    Registro *fazRegistro(const Celula *celulas);
    void leTextoDoCampo(const Registro &registro, size_t campo, std::vector<QVariant> &valores) const;
    QByteArrayView bytesDoCampo(const Registro &registro, size_t campo) const;
    QString textoDoCampo(const Registro &registro, size_t campo) const;
    std::vector<int> m_campoDoSlot;

    std::vector<const Field *> m_campos;
    std::vector<int> m_colunas;
    size_t m_vagas = 0;
    std::uint64_t m_textos = 0; // slots below 64 that hold texts
    std::shared_ptr<Lidos> m_lidos;
    std::vector<std::unique_ptr<std::byte[]>> m_registros; // blocks of rows
    size_t m_feitos = 0;
};

} // namespace dados
