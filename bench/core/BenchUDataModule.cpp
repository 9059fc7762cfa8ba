/*
 * Measures the data module on a large rundown store and a large clip table, next to pugixml and
 * sqlite3 handling the same data. Two fixtures, each built on first use, carry the state:
 * dmComRoteiros fills the store whose file the load and parse benchmarks read, and bancoDeClipes
 * creates the database that both clip benchmarks query. Each benchmark asks for its fixture before
 * its timed loop, so it can be run alone and the building is not measured.
 */
#include "UDataModule.h"

#include "BancoDeTeste.h"
#include "DataHora.h"
#include "LeituraSqlite.h"
#include "Localidade.h"
#include "UFrmPrincipal.h"
#include "funcoes.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <sqlite3.h>

#include <memory>

// The data module's costs that the program feels: saving and loading "roteiros.xml" of a large
// rundown store, and re-reading the clip search list. The start-time computation of a day is measured
// with the main window's own handler (BenchRoteiro).
namespace {

// The total includes the full day: 300 rows go to that day and 99,700 are shared by the other 499
// dates.
constexpr int kLinhasDoStore = 100000;
constexpr int kDatas = 500;
constexpr int kLinhasDoDia = 300;
constexpr int kClipes = 50000;

// One directory for the whole run, holding both the program folder and the clip database.
QTemporaryDir &pasta()
{
    static QTemporaryDir p;
    return p;
}

// The last of the dates; the others are the 499 days before it.
const TDateTime kDiaCheio = DataHora::deQDate(QDate(2024, 6, 1));

// 100,000 rows over 500 dates, one of them (kDiaCheio) with 300 rows; written to roteiros.xml.
TDM &dmComRoteiros()
{
    // Filled once and shared by the benchmarks, which must therefore leave its rows as they are.
    static std::unique_ptr<TDM> dm;
    if (dm)
        return *dm;
    // The program folder is pointed at the temporary directory before the module is built.
    dir_programa = pasta().path() + QDir::separator();
    dm = std::make_unique<TDM>();
    auto &rot = dm->sql_roteiros;
    // Holds back the file writing while the rows are posted; without it the 100,000 posts could
    // each write the store. conclui() ends the delay.
    TDM::AdiaGravacao adia(*dm);
    // The rows of the other dates spread as evenly as they divide.
    const int outras = kLinhasDoStore - kLinhasDoDia;
    for (int d = 0; d < kDatas; ++d) {
        // d = 0 gives the day 499 days before kDiaCheio, and d = 499 gives kDiaCheio itself.
        const TDateTime data = kDiaCheio - (kDatas - 1) + d;
        // 99,700 over 499 dates is 199 with 399 left over, so the first 399 dates get 200 rows and
        // the next 100 get 199.
        const int n = d == kDatas - 1 ? kLinhasDoDia : outras / (kDatas - 1) + (d < outras % (kDatas - 1) ? 1 : 0);
        // The loop below never sets a date on the row: the day is given only through this global
        // and the filter, so both must change before the day's first append.
        data_roteiro = data;
        rot.setFilter(QStringLiteral("Data='%1'").arg(Localidade::dataCurta(DataHora::paraQDate(data))));
        for (int i = 0; i < n; ++i) {
            rot.append();
            // Every tenth row, from row 0, is a block header: 30 of them in the full day. Row 20
            // gets code BLOCO and type BK; row 21 gets 00000021, CH and break 3.
            const bool bloco = i % 10 == 0;
            rot.fieldByName("CODIGO").setAsString(
                bloco ? QStringLiteral("BLOCO") : QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')));
            rot.fieldByName("TIPO").setAsString(bloco ? QStringLiteral("BK") : QStringLiteral("CH"));
            rot.fieldByName("TITULO").setAsString(QStringLiteral("TÍTULO DO CLIPE %1").arg(i));
            rot.fieldByName("CLIENTE").setAsString(QStringLiteral("CLIENTE %1").arg(i % 37));
            rot.fieldByName("PROGRAMA").setAsString(QStringLiteral("PROGRAMA %1").arg(i / 30));
            rot.fieldByName("BREAK").setAsString(QString::number(i / 10 + 1));
            rot.fieldByName("ARQUIVO").setAsString(QStringLiteral("/home/storage/clips/%1.mp4").arg(i));
            rot.fieldByName("DURACAO").setAsFloat(15 + i % 45);
            rot.post();
        }
    }
    adia.conclui();
    // The filter still selects the last date, so the count expected here is 300 and not the whole
    // store.
    if (rot.recordCount() != kLinhasDoDia)
        qFatal("the full day has %d rows", rot.recordCount());
    return *dm;
}

// What each post would cost if it wrote the file itself.
void BM_UmaGravacaoDoStore(benchmark::State &state)
{
    TDM &dm = dmComRoteiros();
    for (auto _ : state)
        dm.sql_roteiros.saveToFile(TDM::caminhoRoteiros());
}
BENCHMARK(BM_UmaGravacaoDoStore)->Unit(benchmark::kMillisecond)->MinTime(2);

// Loads into a second module, so the shared one keeps its rows. The fixture is called first
// because the file must exist.
void BM_CarregaRoteiros(benchmark::State &state)
{
    dmComRoteiros();
    TDM outro;
    for (auto _ : state)
        outro.CarregaRoteiros(TDM::caminhoRoteiros());
    state.counters["linhas"] = outro.sql_roteiros.recordCount();
}
BENCHMARK(BM_CarregaRoteiros)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_PugixmlDoMesmoArquivo(benchmark::State &state)
{
    dmComRoteiros();
    const QByteArray caminho = QFile::encodeName(TDM::caminhoRoteiros());
    for (auto _ : state) {
        // The document is built and freed inside the loop, so both are part of the measured time.
        pugi::xml_document doc;
        const pugi::xml_parse_result r = doc.load_file(caminho.constData());
        if (!r) {
            state.SkipWithError(r.description());
            // SkipWithError only marks the run as failed; the loop has to be left explicitly.
            break;
        }
        benchmark::DoNotOptimize(doc.first_child());
    }
    state.counters["bytes"] = static_cast<double>(QFileInfo(TDM::caminhoRoteiros()).size());
}
BENCHMARK(BM_PugixmlDoMesmoArquivo)->Unit(benchmark::kMillisecond)->MinTime(2);

QString bancoDeClipes()
{
    static QString caminho;
    if (!caminho.isEmpty())
        return caminho;
    caminho = pasta().path() + QStringLiteral("/kantro.mdb");
    BancoDeTeste::cria(caminho);
    BancoDeTeste banco(caminho);
    // One transaction holds all the inserts; without it each of the 50,000 would commit
    // separately.
    QString sql = QStringLiteral("BEGIN;");
    // The padded code fills both places marked %1, the code and the file name. Clip 40 gets
    // 00000040, CUE_OUT 55 and client 3.
    for (int i = 0; i < kClipes; ++i)
        sql += QStringLiteral("insert into clips (CODIGO, TIPO, TITULO, CUE_IN, CUE_OUT, ARQUIVO, CLIENTE, INFO, "
                              "GRAFICO, DETALHE, FORMATO, DATA, VALIDADE) values ('%1', 'CH', 'TÍTULO %2', 1.5, "
                              "%3, '/home/storage/clips/%1.mp4', 'CLIENTE %4', '', 'CG NÃO VINCULADO', "
                              "'detalhe', '', '2024-03-05 00:00:00', 0);")
                   .arg(i, 8, 10, QLatin1Char('0'))
                   .arg(i)
                   .arg(15 + i % 45)
                   .arg(i % 37);
    banco.executa(sql + QStringLiteral("COMMIT;"));
    return caminho;
}

void BM_ReabrePesquisa(benchmark::State &state)
{
    const QString banco = bancoDeClipes();
    TDM dm;
    dm.FDConnection1.params() << QStringLiteral("Database=") + banco << QStringLiteral("DriverID=MSAcc");
    dm.FDConnection1.setConnected(true);
    dm.sql_tipos.open();
    dm.sql_clips_pesquisa.open();
    // Another program's commit before each reopening: over an unchanged database the rows would be
    // taken again without a read.
    BancoDeTeste outro(banco);
    // The counter makes each update write a different text.
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        outro.executa(QStringLiteral("update clips set INFO = '%1' where ID = 1").arg(++n));
        state.ResumeTiming();
        dm.sql_clips_pesquisa.close();
        dm.sql_clips_pesquisa.open();
    }
    state.counters["linhas"] = dm.sql_clips_pesquisa.recordCount();
    // The total as it stands at the end, not divided by the iterations, so it grows with the
    // length of the run.
    state.counters["leituras"] = static_cast<double>(dm.sql_clips_pesquisa.reads());
}
BENCHMARK(BM_ReabrePesquisa)->Unit(benchmark::kMillisecond)->MinTime(2);

// The same query stepped through the sqlite3 C API, every column read by its type and the texts
// copied, as the dataset reads them.
void BM_Sqlite3DaMesmaConsulta(benchmark::State &state)
{
    const QByteArray banco = QFile::encodeName(bancoDeClipes());
    sqlite3 *db = nullptr;
    // The connection is opened once, outside the timing; each iteration prepares, steps and
    // finalizes the query.
    sqlite3_open_v2(banco.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::leComApiC(db, "select * from clips order by codigo "));
    sqlite3_close(db);
}
BENCHMARK(BM_Sqlite3DaMesmaConsulta)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Set before any benchmark runs, and so before the fixture writes dates into its filters.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
