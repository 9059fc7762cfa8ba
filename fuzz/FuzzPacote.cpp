// libFuzzer target: the data packet reader on arbitrary bytes, into the rundown store's fields.
// The direct reader and the general one give the same rows or the same error. A packet that loads
// is saved and loaded again, which must not fail; saving it with every row read first gives the
// same bytes as saving it straight after the load.
#include "ClientDataSet.h"
#include "Erro.h"

#include <QCoreApplication>
#include <QLocale>

#include <cstdint>
#include <cstdlib>

namespace {

dados::ClientDataSet *novaLoja()
{
    static bool iniciado = [] {
        static int argc = 1;
        static char nome[] = "fuzz_pacote";
        static char *argv[] = { nome, nullptr };
        new QCoreApplication(argc, argv);
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        return true;
    }();
    (void)iniciado;
    {
        auto *d = new dados::ClientDataSet;
        using dados::FieldType;
        d->addField("ID", FieldType::AutoInc);
        d->addField("DATA", FieldType::DateTime);
        d->addField("ORDEM", FieldType::Integer);
        d->addField("CODIGO", FieldType::String, 8);
        d->addField("DURACAO", FieldType::Float);
        d->addField("TIPO", FieldType::String, 20);
        d->addField("TITULO", FieldType::WideString, 50);
        d->addField("NOTA", FieldType::WideMemo);
        d->addField("BREAK", FieldType::SmallInt);
        d->setIndexFieldNames("ORDEM");
        return d;
    }
}

dados::ClientDataSet &loja()
{
    static dados::ClientDataSet *ds = novaLoja();
    return *ds;
}

// The same fields, loaded by the general reader alone.
dados::ClientDataSet &lojaGeral()
{
    static dados::ClientDataSet *ds = novaLoja();
    return *ds;
}

// The error text of a load, empty when it loads.
QString carrega(dados::ClientDataSet &ds, const QByteArray &entrada, dados::LeitorPacote leitor)
{
    try {
        ds.loadFromBytes(entrada, leitor);
    } catch (const Erro &e) {
        return e.mensagem().isEmpty() ? QStringLiteral("?") : e.mensagem();
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dados, size_t tamanho)
{
    dados::ClientDataSet &ds = loja();
    const QByteArray entrada(reinterpret_cast<const char *>(dados), static_cast<qsizetype>(tamanho));
    const QString erro = carrega(ds, entrada, dados::LeitorPacote::Qualquer);
    dados::ClientDataSet &geral = lojaGeral();
    if (carrega(geral, entrada, dados::LeitorPacote::Geral) != erro)
        std::abort();
    if (!erro.isEmpty())
        return 0;
    if (geral.saveToBytes() != ds.saveToBytes() || geral.recordCount() != ds.recordCount())
        std::abort();
    // Rows read before the save write what rows left in the packet write.
    for (ds.first(); !ds.eof(); ds.next())
        for (int i = 0; i < ds.fieldCount(); ++i)
            (void)ds.field(i).asString();
    const QByteArray lido = ds.saveToBytes();
    ds.loadFromBytes(entrada);
    const QByteArray salvo = ds.saveToBytes();
    if (salvo != lido)
        std::abort();
    ds.loadFromBytes(salvo); // what was saved always loads again
    if (ds.saveToBytes() != salvo)
        std::abort();
    return 0;
}
