// The media copy as the copy tab runs it (the main window's own copy component, its progress bar
// handlers and the window shown), against cp copying the same file in the same run. Each iteration
// runs cp and the window's copy in turn onto an existing destination, so that a drift of the
// machine touches both; the figures are the medians and the spread of the pairs.

#include "BancoDeTeste.h"
#include "Caminhos.h"
#include "CopiaArquivo.h"
#include "ProgramaBench.h"
#include "UDataModule.h"
#include "UFrmPrincipal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

// Handed to posix_spawnp so that cp runs with this process's environment.
extern char **environ;

namespace {

// Created on first use and removed with its contents when the static is destroyed, after main has
// returned.
QTemporaryDir &pasta()
{
    static QTemporaryDir p;
    return p;
}

// These own the objects behind the globals DM and FrmPrincipal. Both are released in main's
// closing hook, the window before the data module.
std::unique_ptr<TDM> dm;
std::unique_ptr<TFrmPrincipal> janelaPrincipal;

// Builds the window on the first call and returns the same one afterwards. The program folder and
// its database come first, then the data module, then the window, and each global is set as soon
// as its object exists.
TFrmPrincipal &janela()
{
    if (janelaPrincipal)
        return *janelaPrincipal;
    const QString programa = pasta().path() + QStringLiteral("/programa");
    QDir().mkpath(programa);
    Caminhos::definePastaPrograma(programa);
    BancoDeTeste::cria(programa + QStringLiteral("/kantro.mdb"));
    dm = std::make_unique<TDM>();
    DM = dm.get();
    janelaPrincipal = std::make_unique<TFrmPrincipal>();
    FrmPrincipal = janelaPrincipal.get();
    janelaPrincipal->show();
    janelaPrincipal->ProgressCopy->setVisible(true);
    QCoreApplication::processEvents();
    return *janelaPrincipal;
}

// A file of the size with bytes that no file system can compress or share.
QString fonte(qint64 tamanho)
{
    // The size is part of the name, and a file already of that size is reused. A missing file
    // reports size 0 and so gets written.
    const QString caminho = pasta().path() + QStringLiteral("/origem-%1.mxf").arg(tamanho);
    if (QFileInfo(caminho).size() == tamanho)
        return caminho;
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(caminho));
    // The fixed seed makes every run copy the same bytes.
    std::mt19937_64 gerador(42);
    // 8,388,608 values of 8 bytes make blocks of 64 MiB.
    std::vector<quint64> bloco(8 << 20);
    for (qint64 escritos = 0; escritos < tamanho;) {
        for (auto &v : bloco)
            v = gerador();
        // The last block is cut to what remains: 200,000,000 bytes take two full blocks and then
        // 65,782,272 bytes.
        const qint64 n = std::min<qint64>(tamanho - escritos, static_cast<qint64>(bloco.size() * sizeof(quint64)));
        if (f.write(reinterpret_cast<const char *>(bloco.data()), n) != n)
            qFatal("cannot write %s", qPrintable(caminho));
        escritos += n;
    }
    return caminho;
}

double segundos(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

double cp(const QString &origem, const QString &destino)
{
    // The encoded names are held in locals because the argument array only points into them; they
    // must live until the spawn.
    const QByteArray o = QFile::encodeName(origem);
    const QByteArray d = QFile::encodeName(destino);
    char *argumentos[]
        = { const_cast<char *>("cp"), const_cast<char *>(o.constData()), const_cast<char *>(d.constData()), nullptr };
    // The time covers starting the process, the copy itself and waiting for the exit.
    const auto inicio = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "cp", nullptr, nullptr, argumentos, environ) != 0)
        qFatal("cp did not start");
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    const auto fim = std::chrono::steady_clock::now();
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
        qFatal("cp failed");
    return segundos(fim - inicio);
}

// Takes the vector by value, so sorting leaves the caller's order alone. Fifteen values give the
// one at index 7; an even count gives the mean of the middle two. The vector must not be empty.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_CopiaDaAbaContraCp(benchmark::State &state)
{
    const qint64 tamanho = state.range(0);
    TFrmPrincipal &j = janela();
    const QString origem = fonte(tamanho);
    const QString destinoCopia = pasta().path() + QStringLiteral("/destino-copia.mxf");
    const QString destinoCp = pasta().path() + QStringLiteral("/destino-cp.mxf");
    // Sources read once, destinations present: every measured copy replaces a file of the size.
    cp(origem, destinoCp);
    cp(origem, destinoCopia);
    int maximoBarra = 0;
    // Keeps the last position other than 0, so that a bar going back to zero does not hide how far
    // it got.
    int ultimaPosicao = 0;
    int movimentos = 0;
    // The handler holds references to locals of this function, so it has to be disconnected before
    // the function returns.
    QObject::connect(j.ProgressCopy, &QProgressBar::valueChanged, [&](int v) {
        ++movimentos;
        if (v != 0)
            ultimaPosicao = v;
    });
    std::vector<double> tempos;
    std::vector<double> temposCp;
    std::vector<double> razoes;
    for (auto _ : state) {
        const double tCp = cp(origem, destinoCp);
        j.VrCopyFile->defineOrigem(origem);
        j.VrCopyFile->defineDestino(destinoCopia);
        const auto inicio = std::chrono::steady_clock::now();
        j.VrCopyFile->copia();
        const double t = segundos(std::chrono::steady_clock::now() - inicio);
        // Only the window's copy is reported as the iteration's time; cp's time goes to the
        // counters alone.
        state.SetIterationTime(t);
        maximoBarra = j.ProgressCopy->maximum();
        tempos.push_back(t);
        temposCp.push_back(tCp);
        // The ratio is taken within each pair, so razao is the median of the ratios and not the
        // ratio of the two medians: 2.2 s against 2.0 s counts as 1.1.
        razoes.push_back(t / tCp);
    }
    // The copy is checked by size, not by content, and the bar must have ended on its maximum.
    if (QFileInfo(destinoCopia).size() != tamanho || ultimaPosicao != maximoBarra)
        state.SkipWithError("the copy or its bar went wrong");
    state.counters["copia_s"] = mediana(tempos);
    state.counters["cp_s"] = mediana(temposCp);
    state.counters["razao"] = mediana(razoes);
    state.counters["razao_min"] = *std::min_element(razoes.begin(), razoes.end());
    state.counters["razao_max"] = *std::max_element(razoes.begin(), razoes.end());
    state.counters["barra_max"] = maximoBarra;
    // Average number of value changes of the bar per copy.
    state.counters["movimentos"] = movimentos / static_cast<double>(tempos.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * tamanho);
    // With no receiver named, this drops every connection to the bar's valueChanged, not just the
    // handler above.
    QObject::disconnect(j.ProgressCopy, &QProgressBar::valueChanged, nullptr, nullptr);
    // Removing the files frees the disk before the next size, which then writes its own source.
    QFile::remove(destinoCopia);
    QFile::remove(destinoCp);
    QFile::remove(origem);
}

BENCHMARK(BM_CopiaDaAbaContraCp)->Arg(200'000'000)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
// 5 GiB is 5,368,709,120 bytes, too many for a 32-bit int, so the shift is done on a 64-bit
// literal.
BENCHMARK(BM_CopiaDaAbaContraCp)
    ->Arg(Q_INT64_C(5) << 30)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // No preparation is passed: the window is built by the first benchmark that asks for it.
    return executaBenchmarksComJanelas(argc, argv, pasta().path(), {}, [] {
        janelaPrincipal.reset();
        dm.reset();
    });
}
