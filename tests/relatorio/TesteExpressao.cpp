/*
 * Checks the evaluator of report expressions with tables of cases: single expressions, invalid
 * ones and texts with expressions in brackets. The function contexto provides two callbacks, one
 * for names and one for data set fields, and the evaluator asks them for what it cannot read as a
 * literal or a number. A callback that returns nullopt marks the name as unknown, which must end
 * in an Erro.
 */
#include "Erro.h"
#include "Expressao.h"

#include <gtest/gtest.h>

using namespace relatorio;

namespace {

Expressao::Contexto contexto()
{
    Expressao::Contexto c;
    c.nome = [](const QString &nome) -> std::optional<QString> {
        if (nome == u"TITULO")
            return QStringLiteral("Sumário");
        if (nome == u"Page#")
            return QStringLiteral("3");
        // An empty optional means unknown, which differs from a known name whose value is an empty
        // text.
        return std::nullopt;
    };
    c.campo = [](const QString &dados, const QString &campo) -> std::optional<QString> {
        // Both the data set and the field have to match, so Data_Log with another field is unknown
        // as well.
        if (dados == u"Data_Log" && campo == u"CLIENTE")
            return QStringLiteral("D'ÁVILA");
        return std::nullopt;
    };
    return c;
}

struct CasoAvalia
{
    const char *nome;
    QString expressao;
    QString esperado;
};

// Here texto is ordinary text in which only the bracketed parts are evaluated, unlike expressao
// above.
struct CasoExpande
{
    const char *nome;
    QString texto;
    QString esperado;
};

} // namespace

TEST(Expressao, AvaliaLiteraisNomesECampos)
{
    // A doubled quote inside a literal stands for one quote: in '''' the outer two delimit and the
    // inner two give a single '. Blanks count only inside quotes, and + joins texts, so the number
    // 3 from Page# simply lands between its neighbours.
    const CasoAvalia casos[] = {
        { "literal com aspa dobrada", QStringLiteral("'Cliente: D''ÁVILA'"), QStringLiteral("Cliente: D'ÁVILA") },
        { "literal vazio", QStringLiteral("''"), QString() },
        { "só aspas dobradas", QStringLiteral("''''"), QStringLiteral("'") },
        { "espaço final guardado", QStringLiteral("'Playlist: Todos '"), QStringLiteral("Playlist: Todos ") },
        { "expressão vazia", QStringLiteral("   "), QString() },
        { "número", QStringLiteral("42"), QStringLiteral("42") },
        { "variável", QStringLiteral("TITULO"), QStringLiteral("Sumário") },
        { "nome com cerquilha", QStringLiteral("Page#"), QStringLiteral("3") },
        { "campo entre aspas duplas", QStringLiteral("Data_Log.\"CLIENTE\""), QStringLiteral("D'ÁVILA") },
        { "campo sem aspas", QStringLiteral("Data_Log.CLIENTE"), QStringLiteral("D'ÁVILA") },
        { "concatenação", QStringLiteral("'Pág. ' + Page# + ' - ' + TITULO"), QStringLiteral("Pág. 3 - Sumário") },
        { "colchetes dentro do literal", QStringLiteral("'[x]'"), QStringLiteral("[x]") },
    };
    for (const CasoAvalia &caso : casos)
        EXPECT_EQ(Expressao::avalia(caso.expressao, contexto()), caso.esperado) << caso.nome;
}

TEST(Expressao, FalhasDizemOQueEstaErrado)
{
    // Covers an unclosed literal, unknown names, a + without a right side, two literals without a
    // + and a data set without a field.
    const QString casos[] = {
        QStringLiteral("'sem fim"),
        QStringLiteral("Cliente: D'ÁVILA"), // a value handed over without quotes
        QStringLiteral("DESCONHECIDA"),
        QStringLiteral("Data_Log.\"NAO_EXISTE\""),
        QStringLiteral("'a' +"),
        QStringLiteral("'a' 'b'"),
        QStringLiteral("Data_Log."),
    };
    for (const QString &expressao : casos) {
        try {
            Expressao::avalia(expressao, contexto());
            // Reached only when avalia did not throw. ADD_FAILURE records the failure without
            // leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << expressao.toStdString();
        } catch (const Erro &erro) {
            EXPECT_TRUE(erro.mensagem().startsWith(QStringLiteral("Expressão inválida no relatório: ")))
                << erro.mensagem().toStdString();
            // The message must quote the whole expression, so that the user can find it in the
            // template.
            EXPECT_TRUE(erro.mensagem().contains(expressao)) << erro.mensagem().toStdString();
        }
    }
}

TEST(Expressao, ExpandeOsColchetesDeUmTexto)
{
    // In [']']! the quoted bracket does not close the expression, so ']' is evaluated to ] and the
    // ! is copied after it. A bracket without its partner stays in the text as it is and raises no
    // error.
    const CasoExpande casos[] = {
        { "sem colchetes", QStringLiteral("CLIENTE"), QStringLiteral("CLIENTE") },
        { "um nome", QStringLiteral("Page [Page#]"), QStringLiteral("Page 3") },
        { "dois seguidos", QStringLiteral("[TITULO][Page#]"), QStringLiteral("Sumário3") },
        { "campo", QStringLiteral("Cliente: [Data_Log.\"CLIENTE\"]"), QStringLiteral("Cliente: D'ÁVILA") },
        { "colchete no literal", QStringLiteral("[']']!"), QStringLiteral("]!") },
        { "sem fecha", QStringLiteral("a [TITULO"), QStringLiteral("a [TITULO") },
        { "fecha solto", QStringLiteral("a ] b"), QStringLiteral("a ] b") },
        { "vazio", QString(), QString() },
    };
    for (const CasoExpande &caso : casos)
        EXPECT_EQ(Expressao::expande(caso.texto, contexto()), caso.esperado) << caso.nome;
}
