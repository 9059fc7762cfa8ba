// The day's rundown in the real main window over a store of 300,000 and 1,000,000 rows: each action
// of the rundown grid with its handler, the first save after a load and a later one against one
// buffered write of the same bytes, and the memory a store row takes after a load and after saves.

#include "BancoDeTeste.h"
#include "Caminhos.h"
#include "DataHora.h"
#include "ProgramaBench.h"
#include "UDataModule.h"
#include "UFrmPrincipal.h"
#include "funcoes.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSaveFile>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kLinhasDoDia = 300;
const QDate kDia(2024, 6, 1);

QTemporaryDir &pasta()
{
    static QTemporaryDir p;
    return p;
}

QString pastaPrograma()
{
    return pasta().path() + QStringLiteral("/programa");
}

QString arquivoDeLinhas(int linhas)
{
    return pasta().path() + QStringLiteral("/roteiros_%1.xml").arg(linhas);
}

// A store file of that many rows, 300 a day up to kDia; each day a break every 10 rows.
// Made once per size with a dataset of the store's fields and no index (rows appended at the end).
QString arquivoDoStore(int linhas)
{
    static std::map<int, QString> feitos;
    if (const auto it = feitos.find(linhas); it != feitos.end())
        return it->second;
    TDM modelo;
    dados::ClientDataSet ds;
    for (int i = 0; i < modelo.sql_roteiros.fieldCount(); ++i) {
        const dados::Field &f = modelo.sql_roteiros.field(i);
        ds.addField(f.fieldName(), f.dataType(), f.size()).setReadOnly(f.readOnly());
    }
    ds.createDataSet();
    ds.disableControls();
    dados::Field *campos[12];
    for (int i = 0; i < 12; ++i)
        campos[i] = &ds.field(i);
    const int dias = (linhas + kLinhasDoDia - 1) / kLinhasDoDia;
    // The first day takes what does not divide: the last one, the day shown, is full.
    const int inicio = (kLinhasDoDia - linhas % kLinhasDoDia) % kLinhasDoDia;
    for (int n = 0; n < linhas; ++n) {
        const int d = (n + inicio) / kLinhasDoDia;
        const int i = (n + inicio) % kLinhasDoDia;
        const bool bloco = i % 10 == 0;
        ds.append();
        campos[1]->setAsDateTime(DataHora::deQDate(kDia.addDays(d - dias + 1)));
        campos[2]->setAsInteger(i + 1);
        campos[3]->setAsString(bloco ? QStringLiteral("BLOCO") : QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')));
        campos[4]->setAsFloat(bloco ? 0 : 15 + i % 45);
        campos[5]->setAsString(bloco ? QStringLiteral("BK") : QStringLiteral("CH"));
        campos[6]->setAsString(
            bloco ? QStringLiteral("JORNAL BREAK # %1").arg(i / 10 + 1) : QStringLiteral("TÍTULO DO CLIPE %1").arg(i));
        campos[7]->setAsString(bloco ? QStringLiteral("JORNAL") : QStringLiteral("CLIENTE %1").arg(i % 37));
        campos[8]->setAsString(QStringLiteral("JORNAL"));
        campos[9]->setAsString(QString::number(i / 10 + 1));
        if (!bloco)
            campos[10]->setAsString(QStringLiteral("/home/storage/clips/%1.mp4").arg(i, 8, 10, QLatin1Char('0')));
        campos[11]->setAsString(QStringLiteral("08:00:00"));
        ds.post();
    }
    ds.saveToFile(arquivoDeLinhas(linhas));
    return feitos[linhas] = arquivoDeLinhas(linhas);
}

// One buffered write of bytes into a file of the program folder, replaced as the store's file is.
double umaEscritaMs(const QByteArray &bytes)
{
    QElapsedTimer t;
    t.start();
    QSaveFile f(pastaPrograma() + QStringLiteral("/base.xml"));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        qFatal("the baseline write failed");
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

QByteArray conteudo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::unique_ptr<TDM> dm;
std::unique_ptr<TFrmPrincipal> janelaPrincipal;
int linhasCarregadas = 0;

// The program as it runs: data module and main window shown, the store of that size loaded from
// "roteiros.xml" as at start-up, the day kDia shown.
TFrmPrincipal &janela(int linhas)
{
    if (!janelaPrincipal) {
        QDir().mkpath(pastaPrograma());
        Caminhos::definePastaPrograma(pastaPrograma());
        const QString banco = pastaPrograma() + QStringLiteral("/kantro.mdb");
        BancoDeTeste::cria(banco);
        BancoDeTeste(banco).executa(
            QStringLiteral("insert into programas (ORDEM, PROGRAMA, MNPGM, DIASEMANA) values (1, 'JORNAL', 'JN', "
                           "'1234567'); insert into clips (CODIGO, TIPO, TITULO, CUE_IN, CUE_OUT, ARQUIVO, CLIENTE, "
                           "DATA, VALIDADE) values ('CH000001', 'CH', 'OFERTA', 0, 30, '/home/storage/CH000001.mp4', "
                           "'LOJA', '2024-03-05 00:00:00', 0)"));
        dm = std::make_unique<TDM>();
        DM = dm.get();
        janelaPrincipal = std::make_unique<TFrmPrincipal>();
        FrmPrincipal = janelaPrincipal.get();
        janelaPrincipal->show();
        QCoreApplication::processEvents();
    }
    if (linhasCarregadas != linhas) {
        QFile::remove(TDM::caminhoRoteiros());
        QFile::copy(arquivoDoStore(linhas), TDM::caminhoRoteiros());
        DM->CarregaRoteiros(TDM::caminhoRoteiros());
        janelaPrincipal->calendario->setDate(kDia);
        janelaPrincipal->calendarioChange(janelaPrincipal->calendario);
        linhasCarregadas = linhas;
        QCoreApplication::processEvents();
        if (DM->sql_roteiros.recordCount() != kLinhasDoDia)
            qFatal("the day shows %d rows", DM->sql_roteiros.recordCount());
    }
    return *janelaPrincipal;
}

// Runs the action timed, with preparar and desfazer around it untimed; reports the store's rows and
// one buffered write of the file's bytes as the baseline.
template<typename P, typename A, typename D> void acao(benchmark::State &state, P preparar, A acaoTimed, D desfazer)
{
    TFrmPrincipal &j = janela(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        preparar(j);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        acaoTimed(j);
        QCoreApplication::processEvents();
        state.PauseTiming();
        desfazer(j);
        state.ResumeTiming();
    }
    if (DM->sql_roteiros.recordCount() < kLinhasDoDia - 1 || DM->sql_roteiros.recordCount() > kLinhasDoDia + 1)
        state.SkipWithError("the day changed size");
    const QByteArray bytes = conteudo(TDM::caminhoRoteiros());
    std::vector<double> base;
    for (int i = 0; i < 3; ++i)
        base.push_back(umaEscritaMs(bytes));
    state.counters["linhas"] = DM->sql_roteiros.autoIncValue() - 1;
    state.counters["escrita_base_ms"] = mediana(base);
}

void nada(TFrmPrincipal &) { }

// The row appended or inserted by the last "Insere Vídeo", deleted again.
void apagaUltimoInserido(TFrmPrincipal &j)
{
    dados::ClientDataSet &r = DM->sql_roteiros;
    const int id = r.autoIncValue() - 1;
    if (r.locate(QStringLiteral("ID"), id))
        j.BtDeletarClick(j.BtDeletar);
}

void BM_InsereVideoNoFim(benchmark::State &state)
{
    acao(
        state, [](TFrmPrincipal &) { ordem_insercao = 0; },
        [](TFrmPrincipal &j) { j.BtInsereVideoClick(j.BtInsereVideo); }, apagaUltimoInserido);
}

void BM_InsereVideoNaLinhaClicada(benchmark::State &state)
{
    acao(
        state,
        [](TFrmPrincipal &j) {
            DM->sql_roteiros.setRecNo(152);
            j.DBGridProgramasCellClick(j.DBGridProgramas);
        },
        [](TFrmPrincipal &j) { j.BtInsereVideoClick(j.BtInsereVideo); }, apagaUltimoInserido);
}

void BM_Deletar(benchmark::State &state)
{
    acao(
        state,
        [](TFrmPrincipal &j) {
            ordem_insercao = 0;
            j.BtInsereVideoClick(j.BtInsereVideo);
            dados::ClientDataSet &r = DM->sql_roteiros;
            r.locate(QStringLiteral("ID"), r.autoIncValue() - 1);
        },
        [](TFrmPrincipal &j) { j.BtDeletarClick(j.BtDeletar); }, nada);
}

void BM_Seta(benchmark::State &state)
{
    acao(
        state, [](TFrmPrincipal &) { DM->sql_roteiros.setRecNo(152); },
        [](TFrmPrincipal &j) { j.BtDownClick(j.BtDown); }, nada);
}

void BM_Arrasto(benchmark::State &state)
{
    acao(
        state,
        [](TFrmPrincipal &) {
            DM->sql_roteiros.setRecNo(2);
            ordem_arrasto = DM->sql_roteiros.fieldByName(QStringLiteral("ORDEM")).asInteger();
        },
        [](TFrmPrincipal &j) {
            QTableView *grade = j.DBGridProgramas;
            const QPoint alvo
                = grade->viewport()->mapTo(grade, grade->visualRect(grade->model()->index(4, 3)).center());
            j.DBGridProgramasEndDrag(grade, grade, alvo.x(), alvo.y());
        },
        nada);
}

// The window's own start-time computation of the shown day.
void BM_InicioDeUmDia(benchmark::State &state)
{
    acao(
        state, nada, [](TFrmPrincipal &j) { j.CalculaInicio(); }, nada);
}

#define GRELHIX_ACAO(nome)                                                                                             \
    BENCHMARK(nome)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(15)->Repetitions(3)
GRELHIX_ACAO(BM_InsereVideoNoFim);
GRELHIX_ACAO(BM_InsereVideoNaLinhaClicada);
GRELHIX_ACAO(BM_Deletar);
GRELHIX_ACAO(BM_Seta);
GRELHIX_ACAO(BM_Arrasto);
GRELHIX_ACAO(BM_InicioDeUmDia);

// ---- saves and memory of a store loaded from its file ----

// Memory the process holds: the heap in use and the resident set.
struct Memoria
{
    double heap;
    double rss;
};

Memoria memoria()
{
    const struct mallinfo2 m = mallinfo2();
    long paginas = 0, residentes = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &paginas, &residentes) != 2)
            residentes = 0;
        std::fclose(f);
    }
    return { static_cast<double>(m.uordblks + m.hblkhd), static_cast<double>(residentes) * sysconf(_SC_PAGESIZE) };
}

// One edit of a row of the shown day, saved: what a later save writes after a change.
void editaUmaLinha(TDM &d)
{
    dados::ClientDataSet &r = d.sql_roteiros;
    r.first();
    r.edit();
    r.fieldByName(QStringLiteral("INICIO")).setAsString(QStringLiteral("09:00:00"));
    r.post();
}

// Each iteration runs antes() untimed, then times the store's save against one buffered write of the
// bytes it saved; the counters give the baseline and the ratio of their sums.
template<typename Antes> void medeGravacoes(benchmark::State &state, TDM &d, Antes antes)
{
    double base = 0, gravacao = 0;
    for (auto _ : state) {
        state.PauseTiming();
        antes();
        QElapsedTimer t;
        t.start();
        state.ResumeTiming();
        d.sql_roteiros.saveToFile(TDM::caminhoRoteiros());
        state.PauseTiming();
        gravacao += static_cast<double>(t.nsecsElapsed()) / 1e6;
        base += umaEscritaMs(conteudo(TDM::caminhoRoteiros()));
        state.ResumeTiming();
    }
    state.counters["escrita_base_ms"] = base / static_cast<double>(state.iterations());
    state.counters["razao"] = gravacao / base;
}

// The first save after a load.
void BM_PrimeiraGravacaoAposCarga(benchmark::State &state)
{
    const QString arquivo = arquivoDoStore(static_cast<int>(state.range(0)));
    dir_programa = pastaPrograma() + QDir::separator();
    QDir().mkpath(pastaPrograma());
    TDM d;
    medeGravacoes(state, d, [&] { d.CarregaRoteiros(arquivo); });
}

// A save after an edit, the store already saved since its load.
void BM_GravacaoSeguinte(benchmark::State &state)
{
    const QString arquivo = arquivoDoStore(static_cast<int>(state.range(0)));
    dir_programa = pastaPrograma() + QDir::separator();
    QDir().mkpath(pastaPrograma());
    TDM d;
    d.CarregaRoteiros(arquivo);
    d.sql_roteiros.setFilter(QStringLiteral("Data='01/06/2024'"));
    d.sql_roteiros.saveToFile(TDM::caminhoRoteiros());
    medeGravacoes(state, d, [&] {
        TDM::AdiaGravacao adia(d); // the edit without its own save
        editaUmaLinha(d);
        adia.conclui();
    });
}

// Bytes per store row: the heap and resident set a load adds to the empty store, and what they are
// after three saves with an edit before each.
void BM_MemoriaPorLinha(benchmark::State &state)
{
    const int linhas = static_cast<int>(state.range(0));
    const QString arquivo = arquivoDoStore(linhas);
    dir_programa = pastaPrograma() + QDir::separator();
    QDir().mkpath(pastaPrograma());
    malloc_trim(0);
    Memoria vazio {}, carregado {}, gravado {};
    for (auto _ : state) {
        TDM d;
        malloc_trim(0);
        vazio = memoria();
        d.CarregaRoteiros(arquivo);
        d.sql_roteiros.setFilter(QStringLiteral("Data='01/06/2024'"));
        carregado = memoria();
        for (int i = 0; i < 3; ++i) {
            editaUmaLinha(d);
        }
        gravado = memoria();
    }
    state.counters["heap_carga_por_linha"] = (carregado.heap - vazio.heap) / linhas;
    state.counters["rss_carga_por_linha"] = (carregado.rss - vazio.rss) / linhas;
    state.counters["heap_gravacoes_por_linha"] = (gravado.heap - vazio.heap) / linhas;
    state.counters["rss_gravacoes_por_linha"] = (gravado.rss - vazio.rss) / linhas;
    state.counters["arquivo_por_linha"] = static_cast<double>(QFileInfo(arquivo).size()) / linhas;
}

BENCHMARK(BM_PrimeiraGravacaoAposCarga)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GravacaoSeguinte)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MemoriaPorLinha)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // The window and the data module go before the application does.
    return executaBenchmarksComJanelas(argc, argv, pasta().path(), {}, [] {
        janelaPrincipal.reset();
        dm.reset();
    });
}
