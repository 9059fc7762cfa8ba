// The clip library's incremental search: one keystroke's walk over 50,000 clips, with the library
// grid attached and shown, its updates suspended during the walk.

#include "BancoDeTeste.h"
#include "Caminhos.h"
#include "ProgramaBench.h"
#include "UDataModule.h"
#include "UFrmPrincipal.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QSettings>
#include <QSignalBlocker>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kClipes = 50000;

QTemporaryDir &pasta()
{
    static QTemporaryDir p;
    return p;
}

// 50,000 clips numbered from 0, made by the database itself.
void criaBanco(const QString &caminho)
{
    BancoDeTeste::cria(caminho);
    BancoDeTeste(caminho).executa(
        QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < ")
        + QString::number(kClipes - 1)
        + QStringLiteral(") "
                         "insert into clips (CODIGO, TIPO, TITULO, CUE_IN, CUE_OUT, ARQUIVO, CLIENTE, DETALHE, DATA, "
                         "VALIDADE) select printf('%08d', i), 'CH', 'TÍTULO DO CLIPE ' || i, 1.5, 15 + i % 45, "
                         "'/home/storage/clips/' || printf('%08d', i) || '.mp4', 'CLIENTE ' || (i % 37), 'detalhe', "
                         "'2024-03-05 00:00:00', 0 from n"));
}

std::unique_ptr<TDM> dm;
std::unique_ptr<TFrmPrincipal> janelaPrincipal;

// The program as it runs: data module, main window shown on the database of 50,000 clips.
TFrmPrincipal &janela()
{
    std::unique_ptr<TFrmPrincipal> &janela = janelaPrincipal;
    if (janela)
        return *janela;
    const QString programa = pasta().path() + QStringLiteral("/programa");
    QDir().mkpath(programa);
    Caminhos::definePastaPrograma(programa);
    criaBanco(programa + QStringLiteral("/kantro.mdb"));
    dm = std::make_unique<TDM>();
    DM = dm.get();
    janela = std::make_unique<TFrmPrincipal>();
    FrmPrincipal = janela.get();
    janela->show();
    QCoreApplication::processEvents();
    if (DM->sql_clips_pesquisa.recordCount() != kClipes)
        qFatal("the search list has %d clips", DM->sql_clips_pesquisa.recordCount());
    return *janela;
}

// One keystroke: the box's text changes, the search goes through the list, the grid is updated
// and painted. listaMudou: the list was read again since the previous keystroke.
void pesquisa(benchmark::State &state, const QString &texto, bool achado, bool listaMudou)
{
    TFrmPrincipal &j = janela();
    for (auto _ : state) {
        state.PauseTiming();
        {
            const QSignalBlocker bloqueio(j.Edpesquisa);
            j.Edpesquisa->setText(texto);
        }
        DM->sql_clips_pesquisa.first();
        if (listaMudou)
            DM->sql_clips_pesquisa.refresh();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        j.EdpesquisaChange(j.Edpesquisa);
        QCoreApplication::processEvents();
    }
    const bool achou = DM->sql_clips_pesquisa.recNo() > 1;
    if (achou != achado)
        state.SkipWithError("unexpected search result");
    state.counters["linha"] = DM->sql_clips_pesquisa.recNo();
}

const QString kPertoDoFim = QStringLiteral("49990TÍTULO DO CLIPE 49990");
const QString kAusente = QStringLiteral("NADA DISSO");

void BM_PesquisaIncrementalAchadaPertoDoFim(benchmark::State &state)
{
    pesquisa(state, kPertoDoFim, true, false);
}
void BM_PesquisaIncrementalNaoAchada(benchmark::State &state)
{
    pesquisa(state, kAusente, false, false);
}
// The first keystroke after the list was read again (after a move or save of the editor's clip).
void BM_PrimeiraTeclaAposReleituraAchadaPertoDoFim(benchmark::State &state)
{
    pesquisa(state, kPertoDoFim, true, true);
}
void BM_PrimeiraTeclaAposReleituraNaoAchada(benchmark::State &state)
{
    pesquisa(state, kAusente, false, true);
}

#define GRELHIX_TECLA(nome)                                                                                            \
    BENCHMARK(nome)->Unit(benchmark::kMillisecond)->MinTime(1)->Repetitions(7)->ReportAggregatesOnly(true)
GRELHIX_TECLA(BM_PesquisaIncrementalAchadaPertoDoFim);
GRELHIX_TECLA(BM_PesquisaIncrementalNaoAchada);
GRELHIX_TECLA(BM_PrimeiraTeclaAposReleituraAchadaPertoDoFim);
GRELHIX_TECLA(BM_PrimeiraTeclaAposReleituraNaoAchada);

} // namespace

int main(int argc, char **argv)
{
    // The window and the data module go before the application does.
    return executaBenchmarksComJanelas(argc, argv, pasta().path(), [] {
        janelaPrincipal.reset();
        dm.reset();
    });
}
