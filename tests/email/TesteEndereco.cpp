/*
 * Exercises the parsing of address lines, the formatting of addresses and the encoding of header
 * text, with plain values and no server. Where the output has one right form, tables compare it
 * byte by byte. Where the encoder may cut the text as it likes, the test decodes the result with a
 * small decoder of its own and compares the text instead.
 */
#include "CabecalhoEmail.h"
#include "Endereco.h"

#include <gtest/gtest.h>

using email::Endereco;

namespace {

// One row of the parsing table; an empty esperado means that the line yields no address at all.
struct CasoLista
{
    const char *nome;
    QString linha;
    QList<Endereco> esperado;
};

// Decodes the encoded words of a header value, each on its own (a word never splits a character).
QString decodificaPalavras(const QByteArray &valor, bool &cadaPalavraValida)
{
    QString texto;
    cadaPalavraValida = true;
    // Trimming drops the carriage return and the leading space of a folded line, which leaves the
    // bare encoded word.
    for (const QByteArray &palavra : valor.split('\n')) {
        const QByteArray p = palavra.trimmed();
        // RFC 2047 limits an encoded word to 75 characters, delimiters included. A piece that
        // fails here clears the flag and adds no text.
        if (!p.startsWith("=?UTF-8?B?") || !p.endsWith("?=") || p.size() > 75) {
            cadaPalavraValida = false;
            continue;
        }
        // The prefix takes 10 characters and the suffix 2: "=?UTF-8?B?Sm/Do28=?=" has 20, so the 8
        // from index 10 on are the base64 text.
        const QByteArray utf8 = QByteArray::fromBase64(p.mid(10, p.size() - 12));
        const QString parte = QString::fromUtf8(utf8);
        // A character cut between two words decodes to U+FFFD, which encodes to other bytes than
        // those received, so the round trip exposes the cut.
        if (parte.toUtf8() != utf8)
            cadaPalavraValida = false;
        texto += parte;
    }
    return texto;
}

} // namespace

// Commas separate addresses only outside quotes and angle brackets, empty items vanish, and text
// after the closing bracket is ignored.
TEST(AnalisaEnderecos, LinhasDeListaDeEnderecos)
{
    // The last row matters beyond parsing: a line break kept inside an address would end the SMTP
    // command line that carries it.
    const CasoLista casos[] = {
        { "um endereço", QStringLiteral("ana@exemplo.com"), { { {}, QStringLiteral("ana@exemplo.com") } } },
        { "nome e endereço", QStringLiteral("Ana Lima <ana@exemplo.com>"),
            { { QStringLiteral("Ana Lima"), QStringLiteral("ana@exemplo.com") } } },
        { "dois na mesma linha", QStringLiteral("Ana <ana@exemplo.com>, bia@exemplo.com"),
            { { QStringLiteral("Ana"), QStringLiteral("ana@exemplo.com") },
                { {}, QStringLiteral("bia@exemplo.com") } } },
        { "vírgula entre aspas", QStringLiteral("\"Silva, Caio\" <caio@exemplo.com>,Dora <dora@exemplo.com>"),
            { { QStringLiteral("Silva, Caio"), QStringLiteral("caio@exemplo.com") },
                { QStringLiteral("Dora"), QStringLiteral("dora@exemplo.com") } } },
        { "aspas escapadas", QStringLiteral("\"O \\\"Chefe\\\", sr.\" <chefe@exemplo.com>"),
            { { QStringLiteral("O \"Chefe\", sr."), QStringLiteral("chefe@exemplo.com") } } },
        { "nome acentuado", QStringLiteral("João Araújo <joao@exemplo.com>"),
            { { QStringLiteral("João Araújo"), QStringLiteral("joao@exemplo.com") } } },
        { "itens vazios", QStringLiteral(" , ,ana@exemplo.com, "), { { {}, QStringLiteral("ana@exemplo.com") } } },
        { "linha vazia", QString(), {} },
        { "menor entre aspas no nome", QStringLiteral("\"Menor < Maior\" <ana@exemplo.com>, bia@exemplo.com"),
            { { QStringLiteral("Menor < Maior"), QStringLiteral("ana@exemplo.com") },
                { {}, QStringLiteral("bia@exemplo.com") } } },
        { "menor entre aspas depois do endereço", QStringLiteral("<ana@exemplo.com> \"Ana <RH>\""),
            { { {}, QStringLiteral("ana@exemplo.com") } } },
        { "vírgula entre os sinais de menor e maior", QStringLiteral("Ana <ana,lima@exemplo.com>, bia@exemplo.com"),
            { { QStringLiteral("Ana"), QStringLiteral("ana,lima@exemplo.com") },
                { {}, QStringLiteral("bia@exemplo.com") } } },
        { "quebra de linha não entra no endereço", QStringLiteral("X <a@exemplo.com\r\nDATA>"),
            { { QStringLiteral("X"), QStringLiteral("a@exemplo.comDATA") } } },
    };
    for (const CasoLista &caso : casos)
        EXPECT_EQ(email::analisaEnderecos(caso.linha), caso.esperado) << caso.nome;
}

// A plain name stays bare, a comma or a quote calls for a quoted string with backslash escapes,
// and a name outside ASCII becomes an encoded word. An address without a name still gets its angle
// brackets.
TEST(FormataEndereco, NomeCitadoOuCodificadoQuandoPreciso)
{
    const struct
    {
        Endereco endereco;
        QByteArray esperado;
    } casos[] = {
        { { {}, QStringLiteral("a@x.com") }, "<a@x.com>" },
        { { QStringLiteral("Ana Lima"), QStringLiteral("a@x.com") }, "Ana Lima <a@x.com>" },
        { { QStringLiteral("Silva, Caio"), QStringLiteral("a@x.com") }, "\"Silva, Caio\" <a@x.com>" },
        { { QStringLiteral("O \"Chefe\""), QStringLiteral("a@x.com") }, "\"O \\\"Chefe\\\"\" <a@x.com>" },
        { { QStringLiteral("C:\\Rede, Ana"), QStringLiteral("a@x.com") }, "\"C:\\\\Rede, Ana\" <a@x.com>" },
        { { QStringLiteral("João"), QStringLiteral("a@x.com") }, "=?UTF-8?B?Sm/Do28=?= <a@x.com>" },
    };
    for (const auto &caso : casos)
        EXPECT_EQ(email::formataEndereco(caso.endereco), caso.esperado) << caso.esperado.constData();
}

TEST(FormataEndereco, ListaLongaDobradaEmLinhasCurtas)
{
    QList<Endereco> lista;
    for (int i = 0; i < 20; ++i)
        lista.append({ QStringLiteral("Destinatário %1").arg(i), QStringLiteral("pessoa%1@exemplo.com").arg(i) });
    // Bare addresses of 15 to 19 characters in turn: lines then end on each of the last columns.
    for (int i = 0; i < 20; ++i)
        lista.append({ {}, QString(i % 5 + 1, u'a') + QStringLiteral("@exemplo.com") });
    // The field name shares the first line with the first address, so it is put in front before
    // the lines are measured.
    const QByteArray valor = "To: " + email::formataListaEnderecos(lista, "To");
    // Splitting at the line feed leaves the carriage return on the line, and it does not count: 76
    // characters plus that return still pass.
    for (const QByteArray &linha : valor.split('\n'))
        EXPECT_LE(linha.endsWith('\r') ? linha.size() - 1 : linha.size(), 76) << linha.constData();
    // Neither base64 nor these addresses contain a comma, so 40 entries must give exactly 39:
    // folding lost and doubled no separator.
    EXPECT_EQ(valor.count(','), lista.size() - 1);
}

TEST(CodificaTextoCabecalho, AsciiFicaEOutroTextoViraPalavrasUtf8)
{
    EXPECT_EQ(email::codificaTextoCabecalho(QStringLiteral("Roteiro do dia")), "Roteiro do dia");

    // Forty "ç" are 80 bytes of UTF-8, while one word holds at most 45, an odd number: a cut made
    // by bytes alone would split a letter.
    const QString textos[] = {
        QStringLiteral("Relatório de exibição"),
        QStringLiteral("Relatório de exibição por cliente e período, com a programação completa da emissora 🎬📺"),
        QString(40, QChar(0x00e7)),
    };
    for (const QString &texto : textos) {
        const QByteArray valor = email::codificaTextoCabecalho(texto);
        bool valida = false;
        // This call also sets valida, so it has to come before the check of the flag.
        EXPECT_EQ(decodificaPalavras(valor, valida), texto);
        EXPECT_TRUE(valida) << valor.constData();
        // Where char is signed, a byte above 0x7f would be negative and pass the comparison; the
        // cast prevents that.
        for (char c : valor)
            EXPECT_LT(static_cast<unsigned char>(c), 0x80);
    }
}

TEST(CodificaTextoCabecalho, QuebraDeLinhaNaoAbreOutroCabecalho)
{
    // The carriage return and the line feed each become a space, hence the two spaces expected.
    EXPECT_EQ(email::codificaTextoCabecalho(QStringLiteral("Oi\r\nBcc: x@y.com")), "Oi  Bcc: x@y.com");
    bool valida = false;
    EXPECT_EQ(decodificaPalavras(email::codificaTextoCabecalho(QStringLiteral("ação\nBcc: x")), valida),
        QStringLiteral("ação Bcc: x"));
}
