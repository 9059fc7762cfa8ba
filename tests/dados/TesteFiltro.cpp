/*
 * Checks which rows a filter text lets through, which texts are refused, and how the LIKE matcher
 * behaves on plain strings. The fixture stores five rows whose automatic IDs run from 1 to 5 in
 * the order they are added, and most dataset cases set a filter and compare the IDs still visible.
 * The expected lists depend on that order, so adding or moving a row in the set up means revising
 * them.
 */
#include "ClientDataSet.h"
#include "Erro.h"
#include "FilterExpression.h"
#include "Fixturas.h"

#include <QDate>

#include <gtest/gtest.h>

using dados::ClientDataSet;
using dados::FieldType;
using dados::FilterExpression;

namespace {

// The rows every case filters: a small air log with dates, clients, codes and channels.
class Filtro : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ds.addField("ID", FieldType::AutoInc);
        ds.addField("Data", FieldType::DateTime);
        ds.addField("PROGRAMA", FieldType::WideString, 45);
        ds.addField("CLIENTE", FieldType::WideString, 45);
        ds.addField("HORARIO", FieldType::DateTime);
        ds.addField("USUARIO", FieldType::WideString, 20);
        ds.addField("DIASEMANA", FieldType::WideString, 30);
        ds.addField("PRESENTE", FieldType::String, 5);
        ds.addField("tipo", FieldType::WideString, 30);
        ds.addField("ORDEM", FieldType::Integer);
        ds.addField("DURACAO", FieldType::Float);
        ds.createDataSet();
        // Rows 1 and 3 sit exactly on the bounds used by the period cases, midnight of 1 September
        // and midnight of 2 October, and row 4 is one second past the upper one. The result 1, 2,
        // 3 therefore needs inclusive bounds and a date without a time read as midnight.
        linha(QDate(2024, 9, 16), "JORNAL", "ACME", QDateTime(QDate(2024, 9, 1), QTime(0, 0)), "1", "246", "SIM", "CH",
            1, 30);
        linha(QDate(2024, 9, 16), "NOVELA", "O'BRIEN", QDateTime(QDate(2024, 9, 20), QTime(10, 0)), "2", "17", "NÃO",
            "CP", 2, 15.5);
        linha(QDate(2024, 9, 15), "JORNAL", "ACME", QDateTime(QDate(2024, 10, 2), QTime(0, 0)), "1", "1", "SIM", "ch",
            3, 0);
        linha(QDate(2024, 9, 15), "Jornal", "", QDateTime(QDate(2024, 10, 2), QTime(0, 0, 1)), "2", "7", "nÃo", "ST", 4,
            -1);
        // A row with every field null: it passes no comparison of a date or a number.
        ds.append();
        // An explicit post stores the row although nothing was assigned to it. It gets ID 5.
        ds.post();
        // The switch is on but no filter text is set yet, so all five rows are visible until a
        // test sets one.
        ds.setFiltered(true);
    }

    // Adds and posts one row. The texts are decoded as UTF-8 because some hold accented letters,
    // such as NÃO.
    void linha(const QDate &d, const char *programa, const char *cliente, const QDateTime &horario, const char *usuario,
        const char *dias, const char *presente, const char *tipo, int ordem, double duracao)
    {
        ds.append();
        ds.fieldByName("Data").setValue(d);
        ds.fieldByName("PROGRAMA").setAsString(QString::fromUtf8(programa));
        // An empty client leaves the field unassigned and so null, as in row 4. The case
        // CLIENTE='' relies on this to show that null text equals empty text.
        if (*cliente)
            ds.fieldByName("CLIENTE").setAsString(QString::fromUtf8(cliente));
        ds.fieldByName("HORARIO").setValue(horario);
        ds.fieldByName("USUARIO").setAsString(QString::fromUtf8(usuario));
        ds.fieldByName("DIASEMANA").setAsString(QString::fromUtf8(dias));
        ds.fieldByName("PRESENTE").setAsString(QString::fromUtf8(presente));
        ds.fieldByName("tipo").setAsString(QString::fromUtf8(tipo));
        ds.fieldByName("ORDEM").setAsInteger(ordem);
        ds.fieldByName("DURACAO").setAsFloat(duracao);
        ds.post();
    }

    // Lists the visible rows in store order, since no index is set, and leaves the cursor at the
    // end.
    QList<int> ids()
    {
        QList<int> r;
        for (ds.first(); !ds.eof(); ds.next())
            r << ds.fieldByName("ID").asInteger();
        return r;
    }

    ClientDataSet ds;
};

// One line of the expression table: the label shown on failure, the filter text, the
// case-insensitive switch and the IDs expected in store order.
struct Caso
{
    const char *nome;
    const char *filtro;
    // Affects compared text only. Field names match in any case even when this is false, as
    // TIPO='CP' finding the field tipo shows.
    bool semCaixa;
    QList<int> esperado;
};

// Runs each text against the same five rows. Row 5 has null dates and numbers and so fails even
// the "different" comparisons: ORDEM <> 2 gives 1, 3, 4 and not 5.
TEST_F(Filtro, TabelaDeExpressoes)
{
    // Literals follow local forms: dates are day/month/year, and a quoted number takes a decimal
    // comma, so '15,5' matches 15.5. A doubled quote stands for one quote inside the text. In the
    // LIKE cases '%1%' finds 17 and 1 but not 246 or 7, while '2_6' finds 246. Some texts have odd
    // spacing, or none before "and", and must parse all the same.
    const Caso casos[] = {
        { "vazio deixa passar tudo", "", false, { 1, 2, 3, 4, 5 } },
        { "so brancos tambem", "   ", false, { 1, 2, 3, 4, 5 } },
        { "dia da grade", "Data='16/09/2024'", false, { 1, 2 } },
        { "dia e programa sem branco antes do and", "Data='16/09/2024'and PROGRAMA = 'JORNAL'", false, { 1 } },
        { "programa diferencia caixa", "Data='15/09/2024'and PROGRAMA = 'JORNAL'", false, { 3 } },
        { "programa sem caixa", "Data='15/09/2024'and PROGRAMA = 'JORNAL'", true, { 3, 4 } },
        { "aspa dobrada", "CLIENTE='O''BRIEN'", false, { 2 } },
        { "dia da semana com like", "DIASEMANA like '%1%'", false, { 2, 3 } },
        { "like com sublinhado", "DIASEMANA like '2_6'", false, { 1 } },
        { "tipo da aba", "tipo='CH'", false, { 1 } },
        { "tipo sem caixa", "tipo='CH'", true, { 1, 3 } },
        { "nome do campo sem caixa", "TIPO='CP'", false, { 2 } },
        { "presentes", "PRESENTE LIKE'SIM'", false, { 1, 3 } },
        { "ausentes", "PRESENTE LIKE'NÃO'", false, { 2 } },
        { "ausentes sem caixa", "PRESENTE LIKE'NÃO'", true, { 2, 4 } },
        { "espelho presentes", "Presente='SIM'", false, { 1, 3 } },
        { "espelho ausentes", "Presente='NÃO'", false, { 2 } },
        { "periodo", "  horario >='01/09/2024' and horario <='02/10/2024'", false, { 1, 2, 3 } },
        { "cliente e periodo", " cliente= 'ACME' and    horario >='01/09/2024' and horario <='02/10/2024'", false,
            { 1, 3 } },
        { "cliente, codigo e periodo",
            " cliente= 'ACME'  and  programa='JORNAL' and    horario >='01/09/2024' and horario <='02/10/2024'", false,
            { 1, 3 } },
        { "periodo e canal", "  horario >='01/09/2024' and horario <='02/10/2024' and usuario ='2'", false, { 2 } },
        { "codigo e canal",
            " programa='NOVELA' and  "
            "  horario >='01/09/2024' and horario <='02/10/2024' and usuario ='2'",
            false, { 2 } },
        { "data e hora no literal", "HORARIO > '02/10/2024 00:00:00'", false, { 4 } },
        { "diferente", "ORDEM <> 2", false, { 1, 3, 4 } },
        { "data diferente", "Data <> '16/09/2024'", false, { 3, 4 } },
        { "numero entre aspas com virgula", "DURACAO = '15,5'", false, { 2 } },
        { "numero sem aspas", "DURACAO < 0", false, { 4 } },
        { "menor ou igual", "ORDEM<=2", false, { 1, 2 } },
        { "cliente nulo igual a vazio", "CLIENTE=''", false, { 4, 5 } },
        { "maiusculas no and", "ORDEM > 1 AND ORDEM < 4", false, { 2, 3 } },
        { "nome entre colchetes", "[ORDEM] = 3", false, { 3 } },
    };
    for (const Caso &c : casos) {
        // The switch stays set on the dataset from one case to the next, so every case sets it,
        // including those that want it off.
        ds.setFilterCaseInsensitive(c.semCaixa);
        ds.setFilter(QString::fromUtf8(c.filtro));
        EXPECT_EQ(ids(), c.esperado) << c.nome << ": " << c.filtro;
    }
}

TEST_F(Filtro, TextoInvalidoFalhaAoDefinirEMantemOAnterior)
{
    // A valid filter that shows only row 1 goes in first, so that any trace of a refused text
    // would show up as a different result.
    ds.setFilter("ORDEM = 1");
    // Some of these break the grammar; others parse but do not fit the fields, such as 'ontem'
    // against a date or like against a number. Both kinds must be refused.
    const char *invalidos[] = {
        "Data=", // no value
        "Data='16/09/2024", // unterminated quote
        "Data='16/09/2024' PROGRAMA='X'", // missing and
        "Data='16/09/2024' and", // nothing after and
        "= 'X'", // no field
        "PROGRAMA ! 'X'", // no operator
        "NAOEXISTE = 'X'", // unknown field
        "Data = 'ontem'", // not a date for a date field
        "ORDEM = 'um'", // not a number for a number field
        "ORDEM like '1%'", // like on a number
        "PROGRAMA = 'A' or PROGRAMA = 'B'", // or is not part of the language
    };
    for (const char *t : invalidos) {
        // The error has to come from setFilter itself, not later while rows are read. The next two
        // checks cover the stored text and the rows it shows, since either could change without
        // the other.
        EXPECT_THROW(ds.setFilter(QString::fromUtf8(t)), Erro) << t;
        EXPECT_EQ(ds.filter(), "ORDEM = 1") << t;
        EXPECT_EQ(ids(), QList<int>({ 1 })) << t;
    }
}

// The percent sign stands for any run of characters, even an empty one, and the underscore for
// exactly one. The pattern must cover the whole text: 'A_' fails on ABC because C is left over,
// and '_' fails on an empty text where '%' succeeds.
TEST(FiltroSemDataSet, LikeEmTexto)
{
    struct
    {
        const char *texto, *padrao;
        bool semCaixa, esperado;
    } casos[] = {
        { "ABC", "ABC", false, true },
        { "ABC", "abc", false, false },
        { "ABC", "abc", true, true },
        { "ABC", "A%", false, true },
        { "ABC", "%C", false, true },
        { "ABC", "%B%", false, true },
        { "ABC", "A_C", false, true },
        { "ABC", "A_", false, false },
        { "", "%", false, true },
        { "", "_", false, false },
        { "AXBXC", "A%B%C", false, true },
        { "AXBXD", "A%B%C", false, false },
        { "%", "%", false, true },
    };
    for (const auto &c : casos)
        EXPECT_EQ(FilterExpression::like(c.texto, c.padrao, c.semCaixa), c.esperado) << c.texto << " like " << c.padrao;
}

TEST_F(Filtro, FiltroDesligadoMostraTudoEReligarVoltaAoPrimeiro)
{
    ds.setFilter("Data='16/09/2024'");
    EXPECT_EQ(ds.recordCount(), 2);
    // Switching off keeps the filter text, so switching on again further down brings the two rows
    // back without another setFilter.
    ds.setFiltered(false);
    EXPECT_EQ(ds.recordCount(), 5);
    // Moves to row 5, which the filter hides, so that recNo 1 afterwards shows the cursor being
    // sent to the first visible row.
    ds.last();
    ds.setFiltered(true);
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.recordCount(), 2);
}

} // namespace
