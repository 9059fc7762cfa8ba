// The reports window's bulk work, each through the real window's handler with its grids shown:
// "Limpar o log" over 100,000 air-log rows (target: under 1 s), a 20,000-item playout rundown
// listed in "Espelho do roteiro" (target: under 300 ms), and the memory an air-log report of
// 100,000 and 1,000,000 rows takes from its button to its preview (pages are laid out as they are
// shown or written, so the growth must not follow the page count).

#include "BancoDeTeste.h"
#include "Caminhos.h"
#include "DataSet.h"
#include "DialogosGravador.h"
#include "ExportaPdf.h"
#include "ListaArquivos.h"
#include "ProgramaBench.h"
#include "Relatorio.h"
#include "UDataModule.h"
#include "UFrmPrincipal.h"
#include "UfrmRelatorio.h"
#include "funcoes.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

QTemporaryDir &pasta()
{
    static QTemporaryDir p;
    return p;
}

QString programa()
{
    return pasta().path() + QStringLiteral("/programa");
}

std::unique_ptr<BancoDeTeste> banco;
std::unique_ptr<TDM> dm;
std::unique_ptr<TFrmPrincipal> janelaPrincipal;

// A field of /proc/self/status, in bytes.
double memoria(const char *campo)
{
    std::ifstream status("/proc/self/status");
    std::string linha;
    const std::string procurado = std::string(campo) + ':';
    while (std::getline(status, linha))
        if (linha.rfind(procurado, 0) == 0)
            return std::stod(linha.substr(procurado.size())) * 1024;
    return 0;
}

// The peak resident size starts again from the current one.
void zeraPico()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The air log holds exactly n rows, written as the playout side writes them.
void preencheLog(int n)
{
    banco->executa(QStringLiteral("delete from log"));
    banco->executa(
        QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < %1) "
                       "insert into log (PROGRAMA, TITULO, DURACAO, EXIBIDO, HORARIO, CLIENTE, USUARIO) "
                       "select printf('%08d', i % 5000), 'COMERCIAL DO CLIENTE ' || (i % 37) || ' VERSÃO ' || (i % 9), "
                       "'00:00:' || printf('%02d', 15 + i % 45), 'SIM', "
                       "datetime('2025-01-01', '+' || (i * 30) || ' seconds'), 'CLIENTE ' || (i % 37), "
                       "'' || (1 + i % 2) from n")
            .arg(n - 1));
    DM->sql_log.close();
    DM->sql_log.open();
    if (DM->sql_log.recordCount() != n)
        qFatal("the air log has %d rows", DM->sql_log.recordCount());
}

// The dataset makes a row's values on their first read and keeps them: read them all once, so that
// what the report takes is measured apart from what the log takes.
void leTodoOLog()
{
    dados::DataSet &log = DM->sql_log;
    for (int i = 0; i < log.recordCount(); ++i)
        for (int c = 0; c < log.fieldCount(); ++c)
            benchmark::DoNotOptimize(log.valueAt(i, log.field(c)));
}

// The program as it runs: data module, main window, then "Relatórios" with its tab shown.
TFrmRelatorio &relatorios()
{
    if (FrmRelatorio)
        return *FrmRelatorio;
    QDir().mkpath(programa() + QStringLiteral("/Reports"));
    Caminhos::definePastaPrograma(programa());
    const QString modelos = QStringLiteral(GRELHIX_PASTA_FONTES "/resources/Reports");
    for (const QString &m : QDir(modelos).entryList({ QStringLiteral("*.fr3") }))
        QFile::copy(modelos + u'/' + m, programa() + QStringLiteral("/Reports/") + m);
    QImage logo(256, 256, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    logo.save(programa() + QStringLiteral("/logo_empresa.bmp"), "BMP");
    const QString caminho = programa() + QStringLiteral("/kantro.mdb");
    BancoDeTeste::cria(caminho);
    banco = std::make_unique<BancoDeTeste>(caminho);
    dm = std::make_unique<TDM>();
    DM = dm.get();
    janelaPrincipal = std::make_unique<TFrmPrincipal>();
    FrmPrincipal = janelaPrincipal.get();
    janelaPrincipal->show();
    QCoreApplication::processEvents();
    janelaPrincipal->findChild<QAction *>(QStringLiteral("R1"))->trigger();
    QCoreApplication::processEvents();
    if (!FrmRelatorio)
        qFatal("no reports window");
    return *FrmRelatorio;
}

void BM_LimparOLog(benchmark::State &state)
{
    TFrmRelatorio &f = relatorios();
    const int linhas = int(state.range(0));
    f.PageControl1->setCurrentWidget(f.TabSheet3);
    for (auto _ : state) {
        state.PauseTiming();
        preencheLog(linhas);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        // The confirmation answers with its first button, Sim.
        f.SpeedButton3Click(f.SpeedButton3);
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (banco->texto(QStringLiteral("select count(*) from log")) != u"0" || DM->sql_log.recordCount() != 0)
            state.SkipWithError("the log was not emptied");
        state.ResumeTiming();
    }
    state.counters["linhas"] = linhas;
    state.counters["alvo_s"] = 1;
}
BENCHMARK(BM_LimparOLog)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);

// A playout rundown of n items, as the playout writes it.
QString playlist(int n)
{
    const QString caminho = dir_playlist + QStringLiteral("/roteiro_%1.xml").arg(n);
    QFile f(caminho);
    if (f.exists())
        return caminho;
    f.open(QIODevice::WriteOnly);
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist>\n");
    for (int i = 0; i < n; ++i)
        f.write(QStringLiteral("  <item arquivo=\"/home/playout/storage/%1.mxf\" in=\"0\" out=\"%2\" idclip=\"%3\" "
                               "evento=\"BREAK %4\" idtipo=\"CH\" codigo=\"%1\" titulo=\"CLIPE NÚMERO %3 DO ROTEIRO\" "
                               "duracao=\"00:00:%2\" infoclip=\"\"/>\n")
                    .arg(i % 5000, 8, 10, QLatin1Char('0'))
                    .arg(15 + i % 45)
                    .arg(i)
                    .arg(i / 10)
                    .toUtf8());
    f.write("</playlist>\n");
    return caminho;
}

void BM_EspelhoDoRoteiro(benchmark::State &state)
{
    TFrmRelatorio &f = relatorios();
    const int itens = int(state.range(0));
    const QString arquivo = QFileInfo(playlist(itens)).fileName();
    f.PlayListBox->update();
    const auto achados = f.PlayListBox->findItems(arquivo, Qt::MatchExactly);
    if (achados.size() != 1) {
        state.SkipWithError("playlist not listed");
        return;
    }
    f.PageControl1->setCurrentWidget(f.PreviewPL);
    f.PlayListBox->setCurrentItem(achados.first());
    f.PlayListBoxClick(f.PlayListBox);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        f.BtSelecionaPlaylistClick(f.BtSelecionaPlaylist);
        QCoreApplication::processEvents();
    }
    if (f.TbPlayList.recordCount() != itens)
        state.SkipWithError("playlist not listed in full");
    state.counters["itens"] = itens;
    state.counters["alvo_ms"] = 300;
}
BENCHMARK(BM_EspelhoDoRoteiro)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);

// "Imprime Log": from the click to the open preview, which lays out its first and last pages. The
// counters give the pages, the peak memory above what the loaded (and once read) log already took,
// and that growth per page. Run each size in a process of its own for a clean peak.
void BM_PreviaDoLog(benchmark::State &state)
{
    TFrmRelatorio &f = relatorios();
    const int linhas = int(state.range(0));
    preencheLog(linhas);
    leTodoOLog();
    int paginas = 0;
    double pico = 0;
    auto anterior = relatorio::Relatorio::defineApresentador([&](relatorio::Relatorio &r, QWidget *) {
        paginas = r.totalPaginas();
        benchmark::DoNotOptimize(r.pagina(0));
        benchmark::DoNotOptimize(r.pagina(paginas - 1));
        pico = memoria("VmHWM");
    });
    double crescimento = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QCoreApplication::processEvents();
        zeraPico();
        const double antes = memoria("VmRSS");
        state.ResumeTiming();
        f.BtImpLogClick(f.BtImpLog);
        state.PauseTiming();
        crescimento = std::max(crescimento, pico - antes);
        state.ResumeTiming();
    }
    relatorio::Relatorio::defineApresentador(std::move(anterior));
    if (paginas < linhas / 60)
        state.SkipWithError("too few pages");
    state.counters["paginas"] = paginas;
    state.counters["pico_MB"] = crescimento / 1e6;
    state.counters["bytes_por_pagina"] = crescimento / std::max(1, paginas);
}
BENCHMARK(BM_PreviaDoLog)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The same report written to PDF page after page, as its export writes it.
void BM_PdfDoLog(benchmark::State &state)
{
    TFrmRelatorio &f = relatorios();
    const int linhas = int(state.range(0));
    preencheLog(linhas);
    leTodoOLog();
    auto anterior = relatorio::Relatorio::defineApresentador([](relatorio::Relatorio &, QWidget *) {});
    f.BtImpLogClick(f.BtImpLog);
    relatorio::Relatorio::defineApresentador(std::move(anterior));
    relatorio::ExportaPdf pdf;
    pdf.nomeArquivo = pasta().path() + QStringLiteral("/log.pdf");
    pdf.mostraDialogo = false;
    pdf.mostraProgresso = false;
    pdf.confirmaSobrescrita = false;
    double crescimento = 0;
    for (auto _ : state) {
        state.PauseTiming();
        zeraPico();
        const double antes = memoria("VmRSS");
        state.ResumeTiming();
        if (!f.FastReport.exporta(pdf))
            state.SkipWithError("not written");
        state.PauseTiming();
        crescimento = std::max(crescimento, memoria("VmHWM") - antes);
        state.ResumeTiming();
    }
    state.counters["paginas"] = f.FastReport.totalPaginas();
    state.counters["pico_MB"] = crescimento / 1e6;
    state.counters["bytes_por_pagina"] = crescimento / std::max(1, f.FastReport.totalPaginas());
}
BENCHMARK(BM_PdfDoLog)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    // Message boxes answer with their first button (Sim) without opening.
    return executaBenchmarksComJanelas(
        argc, argv, pasta().path(), [] { ui::instalaDialogos(std::make_unique<ui::DialogosGravador>()); },
        [] {
            // The windows and the data module go before the application does.
            delete FrmRelatorio;
            janelaPrincipal.reset();
            dm.reset();
            banco.reset();
        });
}
