// The clip catalogue's reads at a station's scale, 150,000 clips, each beside the sqlite3 C API's
// read of the same query measured in the same run ("razao" = the program's time over it):
//   - opening Sql_Clips as the first show does (its scroll event reopens the search list, which
//     stands on the same read);
//   - reopening the search list after another program committed a change (a real read);
//   - reopening it over an unchanged database (the rows taken again).
// Each also prints the resident memory after it ("memoria_MiB").

#include "BancoDeTeste.h"
#include "LeituraSqlite.h"
#include "UDataModule.h"
#include "UFrmPrincipal.h"
#include "funcoes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>

namespace {

constexpr int kClipes = 150000;
const char *const kConsulta = "select * from clips\norder by codigo ";

QTemporaryDir &pasta()
{
    static QTemporaryDir p;
    return p;
}

QString banco()
{
    static const QString caminho = [] {
        const QString c = pasta().path() + QStringLiteral("/kantro.mdb");
        BancoDeTeste::cria(c);
        BancoDeTeste(c).executa(bench::sqlDeClipes(kClipes));
        return c;
    }();
    return caminho;
}

// One read of the same query through the C API, on a connection of its own kept for the run.
double baseApiC()
{
    static sqlite3 *db = [] {
        sqlite3 *d = nullptr;
        sqlite3_open_v2(QFile::encodeName(banco()).constData(), &d, SQLITE_OPEN_READONLY, nullptr);
        return d;
    }();
    return bench::medianaMs([] { bench::leComApiC(db, kConsulta); }, 1);
}

// Another program's commit.
void outroProgramaMuda()
{
    static sqlite3 *outro = [] {
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(banco()).constData(), &db);
        return db;
    }();
    static int n = 0;
    const QByteArray sql = "update clips set INFO = 'mudou " + QByteArray::number(++n) + "' where CODIGO = '00000007'";
    sqlite3_exec(outro, sql.constData(), nullptr, nullptr, nullptr);
}

std::unique_ptr<TDM> dataModule()
{
    auto dm = std::make_unique<TDM>();
    dm->FDConnection1.params() << QStringLiteral("Database=") + banco() << QStringLiteral("DriverID=MSAcc");
    dm->FDConnection1.setConnected(true);
    dm->sql_tipos.open();
    return dm;
}

using Relogio = std::chrono::steady_clock;

// Times acao after preparo (neither the preparation nor the baseline read beside each action is
// timed); "ms", "razao" to the C API's reads of the same iterations, "leituras" of the database
// per action and the resident memory at the end.
template<typename Preparo, typename Acao> void mede(benchmark::State &state, TDM &dm, Preparo preparo, Acao acao)
{
    double base = 0;
    double total = 0;
    const quint64 leituras = dm.Sql_Clips.reads() + dm.sql_clips_pesquisa.reads();
    for (auto _ : state) {
        base += baseApiC();
        preparo();
        const auto inicio = Relogio::now();
        acao();
        const double s = std::chrono::duration<double>(Relogio::now() - inicio).count();
        state.SetIterationTime(s);
        total += s;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms"] = total * 1000 / n;
    state.counters["base_ms"] = base / n;
    state.counters["razao"] = total * 1000 / base;
    state.counters["leituras"]
        = static_cast<double>(dm.Sql_Clips.reads() + dm.sql_clips_pesquisa.reads() - leituras) / n;
    state.counters["memoria_MiB"] = bench::memoriaResidenteMiB();
}

// The first show's open of the clip record: the database is read once, the search list stands on
// that read.
void BM_AbreSqlClips(benchmark::State &state)
{
    std::unique_ptr<TDM> dm = dataModule();
    mede(
        state, *dm,
        [&] {
            dm->Sql_Clips.close();
            dm->sql_clips_pesquisa.close();
            outroProgramaMuda();
        },
        [&] { dm->Sql_Clips.open(); });
    if (dm->sql_clips_pesquisa.recordCount() != kClipes)
        state.SkipWithError("the search list is not open on every clip");
}
BENCHMARK(BM_AbreSqlClips)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Repetitions(5);

// The search list read again after another program's change, as every library action does then.
void BM_ReleituraDaPesquisa(benchmark::State &state)
{
    std::unique_ptr<TDM> dm = dataModule();
    dm->Sql_Clips.open();
    mede(state, *dm, outroProgramaMuda, [&] {
        dm->sql_clips_pesquisa.close();
        dm->sql_clips_pesquisa.open();
    });
}
BENCHMARK(BM_ReleituraDaPesquisa)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Repetitions(5);

// The same over an unchanged database.
void BM_ReaberturaSemMudanca(benchmark::State &state)
{
    std::unique_ptr<TDM> dm = dataModule();
    dm->Sql_Clips.open();
    mede(
        state, *dm, [] {},
        [&] {
            dm->sql_clips_pesquisa.close();
            dm->sql_clips_pesquisa.open();
        });
}
BENCHMARK(BM_ReaberturaSemMudanca)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    dir_programa = pasta().path() + QDir::separator();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
