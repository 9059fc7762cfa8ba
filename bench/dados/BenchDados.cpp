// The three speed targets of the dataset layer, each beside the baseline it is compared with:
//   - opening "select * from clips order by codigo" over 50,000 clips with a calculated field,
//     against stepping the same query through the sqlite3 C API;
//   - saving and loading a data packet of 100,000 rundown rows, against one buffered write of the
//     same bytes and against parsing the same file with pugixml;
//   - evaluating a parsed two-condition filter over 100,000 rows (target: under 20 ms).
#include "ClientDataSet.h"
#include "DataHora.h"
#include "FilterExpression.h"
#include "LeituraSqlite.h"
#include "SqlConnection.h"
#include "SqlQuery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <sqlite3.h>

using namespace dados;

namespace {

// Holds the clip database and the saved packets; removed when the static is destroyed at exit.
QTemporaryDir &pasta()
{
    static QTemporaryDir p;
    return p;
}

// The database is built on the first call only, and both clip benchmarks then read the same file.
QString bancoClips()
{
    static const QString caminho = [] {
        const QString c = QDir(pasta().path()).filePath(QStringLiteral("clips.db"));
        sqlite3 *db = nullptr;
        sqlite3_open(c.toUtf8().constData(), &db);
        // The batch ends by opening a transaction that stays open over all the inserts until the
        // COMMIT below. Without it each of the 50,000 rows would be committed separately.
        sqlite3_exec(db,
            "CREATE TABLE clips (ID INTEGER PRIMARY KEY AUTOINCREMENT, CODIGO VARCHAR(25), TIPO VARCHAR(30), "
            "TITULO VARCHAR(50), CUE_IN DOUBLE, CUE_OUT DOUBLE, ARQUIVO VARCHAR(255), CLIENTE VARCHAR(100), "
            "INFO VARCHAR(255), GRAFICO VARCHAR(255), DETALHE TEXT, FORMATO VARCHAR(255), DATA DATETIME, "
            "VALIDADE SMALLINT); BEGIN;",
            nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        // Prepared once and run for every row, so the SQL is parsed a single time.
        sqlite3_prepare_v2(db,
            "INSERT INTO clips (CODIGO, TIPO, TITULO, CUE_IN, CUE_OUT, ARQUIVO, CLIENTE, INFO, GRAFICO, DETALHE, "
            "FORMATO, DATA, VALIDADE) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
            -1, &st, nullptr);
        for (int i = 0; i < 50000; ++i) {
            // Codes fall as IDs rise: the first row gets 00050000 and the last 00000001. The table
            // has no index on CODIGO, so ordering by it makes sqlite sort rows stored in the
            // opposite order.
            const QByteArray codigo = QByteArray::number(50000 - i).rightJustified(8, '0');
            const QByteArray titulo = "TITULO DO CLIPE NUMERO " + QByteArray::number(i);
            const QByteArray arquivo = "/home/storage/CH/" + codigo + ".mxf";
            // SQLITE_TRANSIENT makes sqlite take its own copy, needed because these byte arrays
            // die at the end of each turn. The literals live for the whole program and are bound
            // as SQLITE_STATIC.
            sqlite3_bind_text(st, 1, codigo.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, i % 2 ? "CH" : "CP", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 3, titulo.constData(), -1, SQLITE_TRANSIENT);
            // CUE_IN runs from 0 to 6 and CUE_OUT from 30 to 40, so a clip's end is past its
            // start. Row 50 gets 1 and 36.
            sqlite3_bind_double(st, 4, i % 7);
            sqlite3_bind_double(st, 5, 30 + i % 11);
            sqlite3_bind_text(st, 6, arquivo.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 7, "CLIENTE DE TESTE", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 8, "INFO", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 9, "CG NAO VINCULADO", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 10, "DETALHE", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 11, "HD", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 12, "2024-09-16 00:00:00", -1, SQLITE_STATIC);
            sqlite3_bind_int(st, 13, 0);
            sqlite3_step(st);
            // A statement that has been stepped must be reset before new values can be bound.
            // Reset keeps the old bindings, which the next turn replaces one by one.
            sqlite3_reset(st);
        }
        // The statement is finalized before the close, as sqlite3_close refuses a connection that
        // still has one.
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return c;
    }();
    return caminho;
}

// Every column read by its type and the texts copied, as the dataset reads them.
void AbreClips_Sqlite3(benchmark::State &state)
{
    // Opening the connection stays outside the loop; what is timed is preparing, stepping and
    // finalizing the query.
    sqlite3 *db = nullptr;
    sqlite3_open(bancoClips().toUtf8().constData(), &db);
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::leComApiC(db, "select * from clips order by codigo"));
    sqlite3_close(db);
}
BENCHMARK(AbreClips_Sqlite3)->Unit(benchmark::kMillisecond);

// The dataset's side of the comparison: connection and fields are set up once, and each iteration
// opens the query, asks for its count and closes it.
void AbreClips_SqlQuery(benchmark::State &state)
{
    SqlConnection conexao;
    conexao.params() << QStringLiteral("Database=") + bancoClips() << QStringLiteral("DriverID=MSAcc");
    conexao.setConnected(true);
    SqlQuery q;
    q.setConnection(&conexao);
    q.addField("ID", FieldType::AutoInc);
    q.addField("CODIGO", FieldType::WideString, 25);
    q.addField("TIPO", FieldType::WideString, 30);
    q.addField("TITULO", FieldType::WideString, 50);
    q.addField("CUE_IN", FieldType::Float);
    q.addField("CUE_OUT", FieldType::Float);
    q.addField("ARQUIVO", FieldType::WideString, 255);
    q.addField("CLIENTE", FieldType::WideString, 100);
    q.addField("INFO", FieldType::WideString, 255);
    q.addField("GRAFICO", FieldType::WideString, 255);
    q.addField("DETALHE", FieldType::WideMemo);
    q.addField("FORMATO", FieldType::WideString, 255);
    // The one field with no column behind it in the table; its value comes from onCalcFields.
    q.addField("Cliente_info", FieldType::WideString, 20, FieldKind::Calculated);
    q.addField("DATA", FieldType::DateTime);
    q.addField("VALIDADE", FieldType::SmallInt);
    // Fills the calculated field from the client, or with LOCAL between spaces when the client is
    // empty. The rows built above all have a client of 16 characters, which fits the field's 20,
    // so here the copying case is the one that runs.
    q.onCalcFields = [](DataSet &d) {
        const QString c = d.fieldByName("CLIENTE").asString();
        d.fieldByName("Cliente_info").setAsString(c.isEmpty() ? QStringLiteral(" LOCAL ") : c);
    };
    q.sql() = QStringList { "select * from clips order by codigo" };
    for (auto _ : state) {
        q.open();
        benchmark::DoNotOptimize(q.recordCount());
        // Closing is part of the measured time, and it lets the next iteration open the query
        // afresh.
        q.close();
    }
}
BENCHMARK(AbreClips_SqlQuery)->Unit(benchmark::kMillisecond);

// Shared by the dataset that writes the packet and those that load it, so that their fields agree.
// A field added here must also be considered in the fill below.
void defineRoteiros(ClientDataSet &ds)
{
    ds.addField("ID", FieldType::AutoInc);
    ds.addField("DATA", FieldType::DateTime);
    ds.addField("ORDEM", FieldType::Integer);
    ds.addField("CODIGO", FieldType::String, 8);
    ds.addField("DURACAO", FieldType::Float);
    ds.addField("TIPO", FieldType::String, 20);
    ds.addField("TITULO", FieldType::String, 50);
    ds.addField("CLIENTE", FieldType::String, 50);
    ds.addField("PROGRAMA", FieldType::String, 50);
    ds.addField("BREAK", FieldType::String, 20);
    ds.addField("ARQUIVO", FieldType::String, 50);
    ds.addField("INICIO", FieldType::String, 12);
    // Rows are ordered by ORDEM alone. It runs from 1 to 30 within each day, so rows of different
    // days share the same key.
    ds.setIndexFieldNames("ORDEM");
}

// Builds the 100,000 rows on the first call. The dataset is never deleted, so the reference stays
// valid for the whole run, and whatever one benchmark changes in it is seen by the next.
ClientDataSet &roteiros()
{
    static ClientDataSet *ds = [] {
        auto *d = new ClientDataSet;
        defineRoteiros(*d);
        d->createDataSet();
        // Paired with enableControls after the loop; the two enclose the whole fill.
        d->disableControls();
        for (int i = 0; i < 100000; ++i) {
            d->append();
            // Thirty rows per day, by integer division: row 100 falls on 4 January 2024 with ORDEM
            // 11 and a duration of 31.
            d->fieldByName("DATA").setAsDateTime(DataHora::deQDate(QDate(2024, 1, 1).addDays(i / 30)));
            d->fieldByName("ORDEM").setAsInteger(i % 30 + 1);
            d->fieldByName("CODIGO").setAsString(QString::number(i).rightJustified(8, u'0'));
            d->fieldByName("DURACAO").setAsFloat(30 + i % 7 * 0.5);
            d->fieldByName("TIPO").setAsString("CH");
            d->fieldByName("TITULO").setAsString(QString::fromUtf8("TÍTULO DO CLIPE %1").arg(i));
            d->fieldByName("CLIENTE").setAsString("CLIENTE DE TESTE");
            // Multiples of 3 are NOVELA and the rest JORNAL, so each day has 10 of the first and
            // 20 of the second.
            d->fieldByName("PROGRAMA").setAsString(i % 3 ? "JORNAL" : "NOVELA");
            d->fieldByName("BREAK").setAsString(QString::number(i % 5));
            d->fieldByName("ARQUIVO").setAsString(QStringLiteral("C:\\storage\\CH\\%1.mxf").arg(i));
            d->fieldByName("INICIO").setAsString("08:00:00");
            d->post();
        }
        d->enableControls();
        return d;
    }();
    return *ds;
}

// The packet that the save benchmarks write and the load benchmarks read; the side files add a
// suffix to this name.
QString arquivoPacote()
{
    return QDir(pasta().path()).filePath(QStringLiteral("roteiros.xml"));
}

void GravaPacote_UmaEscrita(benchmark::State &state)
{
    // The packet is turned into bytes before the loop, so only the writing is timed.
    const QByteArray bytes = roteiros().saveToBytes();
    for (auto _ : state) {
        // QSaveFile writes to a temporary file and puts it in place on commit, which is therefore
        // part of the cost. The suffix keeps this output apart from the packet itself.
        QSaveFile f(arquivoPacote() + QStringLiteral(".base"));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.commit();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(GravaPacote_UmaEscrita)->Unit(benchmark::kMillisecond);

// Saves the same unchanged rows again and again; the cost of a save straight after a load is
// measured separately below.
void GravaPacote_ClientDataSet(benchmark::State &state)
{
    for (auto _ : state)
        roteiros().saveToFile(arquivoPacote());
}
BENCHMARK(GravaPacote_ClientDataSet)->Unit(benchmark::kMillisecond);

// The first save after a load: no row has its element written yet.
void GravaPacote_ClientDataSetRecemCarregado(benchmark::State &state)
{
    // Makes sure there is a packet to load, even when this benchmark runs alone.
    roteiros().saveToFile(arquivoPacote());
    const QString copia = arquivoPacote() + QStringLiteral(".copia");
    ClientDataSet ds;
    defineRoteiros(ds);
    for (auto _ : state) {
        state.PauseTiming();
        // Loading again before every save, with the clock stopped, is what makes each timed save a
        // first one. The save goes to another file, so the packet being loaded is not rewritten.
        ds.loadFromFile(arquivoPacote());
        state.ResumeTiming();
        ds.saveToFile(copia);
    }
}
BENCHMARK(GravaPacote_ClientDataSetRecemCarregado)->Unit(benchmark::kMillisecond);

void LePacote_Pugixml(benchmark::State &state)
{
    roteiros().saveToFile(arquivoPacote());
    for (auto _ : state) {
        // Reading the file is timed together with the parsing, because the dataset's load also
        // starts from the file.
        QFile f(arquivoPacote());
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        pugi::xml_document doc;
        doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()));
        benchmark::DoNotOptimize(doc.first_child());
    }
}
BENCHMARK(LePacote_Pugixml)->Unit(benchmark::kMillisecond);

// The dataset is created and given its fields once; each iteration loads the whole packet into it
// again.
void LePacote_ClientDataSet(benchmark::State &state)
{
    roteiros().saveToFile(arquivoPacote());
    ClientDataSet ds;
    defineRoteiros(ds);
    for (auto _ : state) {
        ds.loadFromFile(arquivoPacote());
        benchmark::DoNotOptimize(ds.recordCount());
    }
}
BENCHMARK(LePacote_ClientDataSet)->Unit(benchmark::kMillisecond);

void Filtro_DuasCondicoes(benchmark::State &state)
{
    ClientDataSet &ds = roteiros();
    // Filtering is switched on before the loop, so each iteration pays for setting the text and
    // for the count that follows.
    ds.setFiltered(true);
    for (auto _ : state) {
        // The date is written day first. 16 February is 46 days after 1 January, so it covers rows
        // 1380 to 1409, of which 20 are JORNAL.
        ds.setFilter("Data='16/02/2024'and PROGRAMA = 'JORNAL'");
        benchmark::DoNotOptimize(ds.recordCount());
    }
    // The dataset is shared, so the filter is switched off again; left on, a later benchmark would
    // work on the filtered rows.
    ds.setFiltered(false);
}
BENCHMARK(Filtro_DuasCondicoes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The default locale is set before any benchmark runs, as the filter above spells its date in
    // the Brazilian order.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
