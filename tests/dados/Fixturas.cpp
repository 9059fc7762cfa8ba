/*
 * Builds the rundown dataset the tests run against and fills it one row at a time. The define step
 * must come first, on a dataset without fields, since the row step writes by field name into an
 * open dataset. Each row is posted before the call returns, so a test can move or edit straight
 * away.
 */
#include "Fixturas.h"

#include "DataHora.h"

using dados::FieldType;

namespace fixtura {

void defineRoteiros(dados::ClientDataSet &ds)
{
    ds.addField(QStringLiteral("ID"), FieldType::AutoInc);
    ds.addField(QStringLiteral("DATA"), FieldType::DateTime);
    ds.addField(QStringLiteral("ORDEM"), FieldType::Integer);
    ds.addField(QStringLiteral("CODIGO"), FieldType::String, 8);
    ds.addField(QStringLiteral("DURACAO"), FieldType::Float);
    ds.addField(QStringLiteral("TIPO"), FieldType::String, 20);
    ds.addField(QStringLiteral("TITULO"), FieldType::String, 50);
    ds.addField(QStringLiteral("CLIENTE"), FieldType::String, 50);
    ds.addField(QStringLiteral("PROGRAMA"), FieldType::String, 50);
    ds.addField(QStringLiteral("BREAK"), FieldType::String, 20);
    ds.addField(QStringLiteral("ARQUIVO"), FieldType::String, 50);
    ds.addField(QStringLiteral("INICIO"), FieldType::String, 12);
    ds.setIndexFieldNames(QStringLiteral("ORDEM"));
    // Filtering starts switched on, so a test only has to set the filter text for it to take
    // effect.
    ds.setFiltered(true);
    ds.createDataSet();
}

void roteiro(dados::ClientDataSet &ds, const QDate &data, int ordem, const QString &codigo, double duracao,
    const QString &programa, const QString &titulo)
{
    ds.append();
    ds.fieldByName(QStringLiteral("DATA")).setAsDateTime(DataHora::deQDate(data));
    ds.fieldByName(QStringLiteral("ORDEM")).setAsInteger(ordem);
    ds.fieldByName(QStringLiteral("CODIGO")).setAsString(codigo);
    ds.fieldByName(QStringLiteral("DURACAO")).setAsFloat(duracao);
    ds.fieldByName(QStringLiteral("TIPO"))
        .setAsString(codigo == QStringLiteral("BLOCO") ? QStringLiteral("BK") : QStringLiteral("CH"));
    // Code 4 without a title gives T4, the value the case-insensitive locate test searches for.
    ds.fieldByName(QStringLiteral("TITULO")).setAsString(titulo.isEmpty() ? QStringLiteral("T") + codigo : titulo);
    ds.fieldByName(QStringLiteral("PROGRAMA")).setAsString(programa);
    ds.fieldByName(QStringLiteral("BREAK")).setAsString(QStringLiteral("1"));
    ds.post();
}

} // namespace fixtura
