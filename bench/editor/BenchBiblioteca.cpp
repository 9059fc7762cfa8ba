// A station's whole library in the real main window, shown offscreen: 150,000 clips, 3,000 of them
// with their media file present. Each benchmark runs the window's own handler and prints its time
// per action ("ms", manual time around the handler and the painting that follows) and, where it
// has one, its ratio ("razao") to a baseline measured in the same run:
//   - start-up: data module, main window and its first show, on 150,000 clips against the empty
//     database ("diferenca_ms"), with the resident memory after it;
//   - the library's actions (grid row click, click into the search box, type tab, "Todos", the
//     clip navigator) on an unchanged database, and the first keystroke after each;
//   - the same actions after another program committed a change, against stepping the search
//     query through the sqlite3 C API;
//   - "Limpar" over 150,000 clips whose files are all missing, file checks included.

#include "BancoDeTeste.h"
#include "Caminhos.h"
#include "DBNavigator.h"
#include "DialogosGravador.h"
#include "LeituraSqlite.h"
#include "ProgramaBench.h"
#include "UDataModule.h"
#include "UFrmPrincipal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QSettings>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <memory>

namespace {

constexpr int kClipes = 150000;
constexpr int kPresentes = 3000;
const char *const kConsulta = "select * from clips order by codigo";

QTemporaryDir &pasta()
{
    static QTemporaryDir p;
    return p;
}

QString pastaMidia()
{
    return pasta().path() + QStringLiteral("/midia");
}

// The clips numbered from 0 over the six types; the first `presentes` have a file in the media
// folder, the others name files that do not exist.
void criaBanco(const QString &caminho, int clipes, int presentes)
{
    BancoDeTeste::cria(caminho);
    if (clipes == 0)
        return;
    BancoDeTeste(caminho).executa(bench::sqlDeClipes(clipes, presentes, pastaMidia()));
}

// A program folder with its database.
QString programa(const QString &nome, int clipes, int presentes)
{
    const QString p = pasta().path() + u'/' + nome;
    if (!QFileInfo::exists(p + QStringLiteral("/kantro.mdb"))) {
        QDir().mkpath(p);
        criaBanco(p + QStringLiteral("/kantro.mdb"), clipes, presentes);
    }
    return p;
}

void criaMidia()
{
    QDir().mkpath(pastaMidia());
    for (int i = 0; i < kPresentes; ++i) {
        QFile f(pastaMidia() + QStringLiteral("/%1.mp4").arg(i, 8, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write the media files");
    }
}

// The program as it starts: data module, then the main window, shown.
struct Programa
{
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TFrmPrincipal> janela;

    explicit Programa(const QString &pastaPrograma)
    {
        Caminhos::definePastaPrograma(pastaPrograma);
        dm = std::make_unique<TDM>();
        DM = dm.get();
        janela = std::make_unique<TFrmPrincipal>();
        FrmPrincipal = janela.get();
        janela->show();
        QCoreApplication::processEvents();
        janela->TimerAgenda->stop();
    }
    ~Programa()
    {
        janela.reset();
        dm.reset();
        FrmPrincipal = nullptr;
        DM = nullptr;
    }
    Programa(const Programa &) = delete;
    Programa &operator=(const Programa &) = delete;
};

std::unique_ptr<Programa> biblioteca;

TFrmPrincipal &janela()
{
    if (!biblioteca) {
        biblioteca = std::make_unique<Programa>(programa(QStringLiteral("biblioteca"), kClipes, kPresentes));
        if (DM->sql_clips_pesquisa.recordCount() != kClipes)
            qFatal("the search list has %d clips", DM->sql_clips_pesquisa.recordCount());
    }
    return *biblioteca->janela;
}

using Relogio = std::chrono::steady_clock;

// One read of the search query through the C API, on a connection of its own kept for the run.
double baseApiC()
{
    static sqlite3 *db = [] {
        sqlite3 *d = nullptr;
        sqlite3_open_v2(QFile::encodeName(
                            programa(QStringLiteral("biblioteca"), kClipes, kPresentes) + QStringLiteral("/kantro.mdb"))
                            .constData(),
            &d, SQLITE_OPEN_READONLY, nullptr);
        return d;
    }();
    return bench::medianaMs([] { bench::leComApiC(db, kConsulta); }, 1);
}

// Times acao (and the events it leaves, painting included) once per iteration after preparo, which
// is not timed. The counters: "ms" per action, "leituras" of the search list per action, and,
// with comBase, "razao" to the C API's reads made (untimed) beside the same iterations.
void mede(benchmark::State &state, const std::function<void()> &preparo, const std::function<void()> &acao,
    bool comBase = false)
{
    janela();
    double total = 0, base = 0;
    const quint64 leituras = DM->sql_clips_pesquisa.reads();
    quint64 leiturasPreparo = 0;
    for (auto _ : state) {
        const quint64 antes = DM->sql_clips_pesquisa.reads();
        if (comBase)
            base += baseApiC();
        preparo();
        QCoreApplication::processEvents();
        leiturasPreparo += DM->sql_clips_pesquisa.reads() - antes;
        const auto inicio = Relogio::now();
        acao();
        QCoreApplication::processEvents();
        const double s = std::chrono::duration<double>(Relogio::now() - inicio).count();
        state.SetIterationTime(s);
        total += s;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms"] = total * 1000 / n;
    state.counters["leituras"] = static_cast<double>(DM->sql_clips_pesquisa.reads() - leituras - leiturasPreparo) / n;
    if (comBase) {
        state.counters["base_ms"] = base / n;
        state.counters["razao"] = total * 1000 / base;
    }
}

void nada() { }

// The library's actions, each through the window's handler.
void cliqueNaLinha()
{
    static int linha = 3;
    linha = linha == 3 ? 4 : 3;
    TFrmPrincipal &j = janela();
    j.DBGrid1CellClick(j.DBGrid1->model()->index(linha, 0));
}
void cliqueNaPesquisa()
{
    janela().EdpesquisaClick(janela().Edpesquisa);
}
// The tab's change runs TabTiposClick, as the operator's click does.
void abaDeTipo()
{
    QTabBar *abas = janela().TabTipos;
    abas->setCurrentIndex(abas->currentIndex() == 2 ? 3 : 2);
}
void todos()
{
    janela().SpeedButton4Click(nullptr);
}
void navega()
{
    static bool proximo = true;
    proximo = !proximo;
    janela().DBNavigator4->click(proximo ? dados::DBNavigator::Button::Next : dados::DBNavigator::Button::Prior);
}

void BM_CliqueNaLinha(benchmark::State &state)
{
    mede(state, nada, cliqueNaLinha);
}
void BM_CliqueNaPesquisa(benchmark::State &state)
{
    mede(state, nada, cliqueNaPesquisa);
}
void BM_AbaDeTipo(benchmark::State &state)
{
    mede(state, nada, abaDeTipo);
}
void BM_Todos(benchmark::State &state)
{
    mede(state, abaDeTipo, todos);
}
void BM_NavegaClipe(benchmark::State &state)
{
    mede(state, nada, navega);
}

#define GRELHIX_ACAO(nome)                                                                                             \
    BENCHMARK(nome)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20)->Repetitions(5)
GRELHIX_ACAO(BM_CliqueNaLinha);
GRELHIX_ACAO(BM_CliqueNaPesquisa);
GRELHIX_ACAO(BM_AbaDeTipo);
GRELHIX_ACAO(BM_Todos);
GRELHIX_ACAO(BM_NavegaClipe);

// The first keystroke after an action: a text found near the end of the list, or none (the whole
// list walked).
void tecla(const QString &texto)
{
    TFrmPrincipal &j = janela();
    {
        const QSignalBlocker bloqueio(j.Edpesquisa);
        j.Edpesquisa->setText(texto);
    }
    j.EdpesquisaChange(j.Edpesquisa);
}
const QString kPertoDoFim = QStringLiteral("149990TÍTULO DO CLIPE 149990");
const QString kAusente = QStringLiteral("NADA DISSO");

void BM_PrimeiraTecla(benchmark::State &state, void (*acao)(), const QString &texto)
{
    mede(state, acao, [&texto] { tecla(texto); });
}
#define GRELHIX_TECLA(nome, acao, texto)                                                                               \
    BENCHMARK_CAPTURE(BM_PrimeiraTecla, nome, acao, texto)                                                             \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->UseManualTime()                                                                                              \
        ->Iterations(20)                                                                                               \
        ->Repetitions(5)
GRELHIX_TECLA(AposCliqueNaLinha_Ausente, cliqueNaLinha, kAusente);
GRELHIX_TECLA(AposCliqueNaLinha_PertoDoFim, cliqueNaLinha, kPertoDoFim);
GRELHIX_TECLA(AposCliqueNaPesquisa_Ausente, cliqueNaPesquisa, kAusente);
GRELHIX_TECLA(AposNavegar_Ausente, navega, kAusente);
GRELHIX_TECLA(AposAbaDeTipo_Ausente, abaDeTipo, kAusente);
GRELHIX_TECLA(AposTodos_Ausente, todos, kAusente);
GRELHIX_TECLA(AposTodos_PertoDoFim, todos, kPertoDoFim);

// One clip changed by another connection, as the playout side or another station would.
void outroProgramaMuda()
{
    static sqlite3 *outro = [] {
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(
                         programa(QStringLiteral("biblioteca"), kClipes, kPresentes) + QStringLiteral("/kantro.mdb"))
                         .constData(),
            &db);
        return db;
    }();
    static int n = 0;
    const QByteArray sql = "update clips set INFO = 'mudou " + QByteArray::number(++n) + "' where CODIGO = '00000007'";
    sqlite3_exec(outro, sql.constData(), nullptr, nullptr, nullptr);
}

// The first keystroke after a read that another program's change made real: the texts of the rows
// are made again as the search reaches them.
void mudaECliqueNaPesquisa()
{
    outroProgramaMuda();
    cliqueNaPesquisa();
}
GRELHIX_TECLA(AposReleituraComMudanca_Ausente, mudaECliqueNaPesquisa, kAusente);
GRELHIX_TECLA(AposReleituraComMudanca_PertoDoFim, mudaECliqueNaPesquisa, kPertoDoFim);
GRELHIX_TECLA(AposReleituraComMudanca_PrimeiraLetra, mudaECliqueNaPesquisa, QStringLiteral("T"));

// After another program's commit the search list is read again: against the C API's read.
void BM_ReleituraAposMudanca(benchmark::State &state, void (*acao)())
{
    janela();
    mede(state, outroProgramaMuda, acao, true);
}
BENCHMARK_CAPTURE(BM_ReleituraAposMudanca, CliqueNaPesquisa, cliqueNaPesquisa)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10)
    ->Repetitions(5);
BENCHMARK_CAPTURE(BM_ReleituraAposMudanca, NavegaClipe, navega)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10)
    ->Repetitions(5);

// Start-up: the program made and its main window shown, on 150,000 clips and on the empty database.
double inicioMs(const QString &pastaPrograma, double *memoria = nullptr)
{
    const auto inicio = Relogio::now();
    Programa p(pastaPrograma);
    const double ms = std::chrono::duration<double, std::milli>(Relogio::now() - inicio).count();
    if (memoria)
        *memoria = bench::memoriaResidenteMiB();
    return ms;
}

void BM_Inicio(benchmark::State &state)
{
    biblioteca.reset();
    const QString vazio = programa(QStringLiteral("vazio"), 0, 0);
    const QString cheio = programa(QStringLiteral("biblioteca"), kClipes, kPresentes);
    const double vazioMs = bench::medianaMs([&] { inicioMs(vazio); }, 5);
    double total = 0, memoria = 0;
    for (auto _ : state) {
        const double ms = inicioMs(cheio, &memoria);
        state.SetIterationTime(ms / 1000);
        total += ms;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms"] = total / n;
    state.counters["vazio_ms"] = vazioMs;
    state.counters["diferenca_ms"] = total / n - vazioMs;
    state.counters["memoria_MiB"] = memoria;
}
BENCHMARK(BM_Inicio)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Repetitions(3);

// Resident memory of the program shown on each database, alone in the process: run it with
// --benchmark_filter=BM_MemoriaAposInicio/<clips>.
void BM_MemoriaAposInicio(benchmark::State &state)
{
    biblioteca.reset();
    const QString p = state.range(0) == 0 ? programa(QStringLiteral("vazio"), 0, 0)
                                          : programa(QStringLiteral("biblioteca"), kClipes, kPresentes);
    std::unique_ptr<Programa> programa;
    for (auto _ : state)
        programa = std::make_unique<Programa>(p);
    state.counters["memoria_MiB"] = bench::memoriaResidenteMiB();
}
BENCHMARK(BM_MemoriaAposInicio)->Arg(0)->Arg(kClipes)->Unit(benchmark::kMillisecond)->Iterations(1);

// "Limpar" over 150,000 clips whose files are all missing, answered yes; the database is copied
// afresh for each run.
void BM_Limpar(benchmark::State &state)
{
    biblioteca.reset();
    const QString modelo = programa(QStringLiteral("ausentes"), kClipes, 0) + QStringLiteral("/kantro.mdb");
    const QString pastaLimpar = pasta().path() + QStringLiteral("/limpar");
    QDir().mkpath(pastaLimpar);
    auto *gravador = new ui::DialogosGravador;
    auto anterior = ui::instalaDialogos(std::unique_ptr<ui::Dialogos>(gravador));
    double total = 0;
    int restantes = -1;
    for (auto _ : state) {
        QFile::remove(pastaLimpar + QStringLiteral("/kantro.mdb"));
        QFile::copy(modelo, pastaLimpar + QStringLiteral("/kantro.mdb"));
        Programa p(pastaLimpar);
        gravador->enfileiraResposta(ui::Resposta::Sim);
        const auto inicio = Relogio::now();
        p.janela->BtDeletarAusentesClick(nullptr);
        QCoreApplication::processEvents();
        const double s = std::chrono::duration<double>(Relogio::now() - inicio).count();
        state.SetIterationTime(s);
        total += s;
        restantes = DM->Sql_Clips.recordCount();
    }
    ui::instalaDialogos(std::move(anterior));
    if (restantes != 0)
        state.SkipWithError("clips left after Limpar");
    state.counters["ms"] = total * 1000 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Limpar)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    // The window and the data module go before the application does.
    return executaBenchmarksComJanelas(argc, argv, pasta().path(), criaMidia, [] { biblioteca.reset(); });
}
