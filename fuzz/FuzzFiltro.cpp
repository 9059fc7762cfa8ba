// libFuzzer target: the filter parser on arbitrary text, then binding and evaluating it on a row.
#include "ClientDataSet.h"
#include "Erro.h"
#include "FilterExpression.h"

#include <QCoreApplication>
#include <QLocale>

#include <cstdint>

namespace {

// Builds the table on the first call and returns the same one for every later input, so the cost
// of building it is paid once and changes to it carry over from one input to the next.
dados::ClientDataSet &tabela()
{
    static dados::ClientDataSet *ds = [] {
        static int argc = 1;
        static char nome[] = "fuzz_filtro";
        // QCoreApplication keeps references to argc and argv, so both are static and outlive this
        // initialiser.
        static char *argv[] = { nome, nullptr };
        new QCoreApplication(argc, argv);
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        auto *d = new dados::ClientDataSet;
        using dados::FieldType;
        d->addField("ID", FieldType::AutoInc);
        d->addField("Data", FieldType::DateTime);
        d->addField("PROGRAMA", FieldType::String, 50);
        d->addField("tipo", FieldType::WideString, 30);
        d->addField("ORDEM", FieldType::Integer);
        d->addField("DURACAO", FieldType::Float);
        d->createDataSet();
        // The rows hold ORDEM 0, 1, 2 and DURACAO 0, 1.5, 3; the first is NOVELA and the other two
        // are JORNAL, so a comparison can split them.
        for (int i = 0; i < 3; ++i) {
            d->append();
            d->fieldByName("Data").setAsString("16/09/2024");
            d->fieldByName("PROGRAMA").setAsString(i ? "JORNAL" : "NOVELA");
            d->fieldByName("tipo").setAsString("CH");
            d->fieldByName("ORDEM").setAsInteger(i);
            d->fieldByName("DURACAO").setAsFloat(i * 1.5);
            d->post();
        }
        d->setFiltered(true);
        return d;
    }();
    return *ds;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dados, size_t tamanho)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(dados), static_cast<qsizetype>(tamanho));
    try {
        // Parsing has its own try block, so a text rejected here still goes on to setFilter and
        // like below.
        dados::FilterExpression::parse(texto);
    } catch (const Erro &) { }
    dados::ClientDataSet &ds = tabela();
    try {
        ds.setFilter(texto);
        for (ds.first(); !ds.eof(); ds.next())
            (void)ds.fieldByName("ID").asInteger();
    } catch (const Erro &) { }
    (void)dados::FilterExpression::like(texto, texto.left(8), true);
    return 0;
}
