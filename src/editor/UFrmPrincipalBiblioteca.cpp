// The page "Biblioteca de vídeos": type tabs, search box and the clip library grid.

#include "UFrmPrincipal.h"

#include "Estilo.h"

#include "BibliotecaClipes.h"
#include "BuscaIncremental.h"
#include "UDataModule.h"

#include <QLineEdit>
#include <QModelIndex>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabBar>

namespace {

// The query is closed before its SQL is replaced as a whole, then opened again. No filter is
// touched here, so callers that want another one must set it themselves.
void reabre(dados::SqlQuery &pesquisa, const QString &sql)
{
    pesquisa.close();
    pesquisa.sql() = QStringList { sql };
    pesquisa.open();
}

// The same colours must give the same text, because EdpesquisaChange compares this string with the
// box's current style sheet.
QString folhaDeCores(const BibliotecaClipes::Cores &cores)
{
    return QStringLiteral("QLineEdit { color: %1; background-color: %2; }").arg(cores.texto.name(), cores.fundo.name());
}

} // namespace

void TFrmPrincipal::montaFiltro()
{
    dados::DataSet &tipos = DM->sql_tipos;
    tipos.first();
    {
        // The tabs are built without a selection; selecting the first one below is the change.
        const QSignalBlocker bloqueio(TabTipos);
        // Emptying the bar first lets a second call rebuild the tabs without duplicates.
        while (TabTipos->count() > 0)
            TabTipos->removeTab(0);
        // Must stay at index 0: TabTiposClick and SpeedButton4Click take that position to mean no
        // type filter.
        TabTipos->addTab(QStringLiteral("TODOS"));
        const dados::Field &tipo = tipos.fieldByName(QStringLiteral("TIPO"));
        while (!tipos.eof()) {
            TabTipos->addTab(tipo.asString());
            tipos.next();
        }
        TabTipos->setCurrentIndex(0);
    }
    // With the signals blocked above, this direct call is what loads the list.
    TabTiposClick(TabTipos);
}

void TFrmPrincipal::TabTiposClick(QObject *)
{
    dados::SqlQuery &pesquisa = DM->sql_clips_pesquisa;
    reabre(pesquisa, BibliotecaClipes::sqlTodos());
    const int aba = TabTipos->currentIndex();
    pesquisa.setFilter(aba <= 0 ? QString() : BibliotecaClipes::filtroTipo(TabTipos->tabText(aba)));
    pesquisa.setFiltered(true);
}

void TFrmPrincipal::SpeedButton4Click(QObject *)
{
    TabTipos->setCurrentIndex(0);
    dados::SqlQuery &pesquisa = DM->sql_clips_pesquisa;
    // If the first tab was already current, selecting it again signals no change, so filter and
    // list are reset here explicitly.
    pesquisa.setFilter(QString());
    pesquisa.setFiltered(false);
    reabre(pesquisa, BibliotecaClipes::sqlTodos());
}

void TFrmPrincipal::EdpesquisaChange(QObject *)
{
    const bool achou = m_buscaIncremental->procura(Edpesquisa->text());
    const QString folha = folhaDeCores(BibliotecaClipes::coresPesquisa(achou));
    // Skips restyling while the outcome, and so the colours, stay the same between keystrokes.
    if (Edpesquisa->styleSheet() != folha)
        ui::folhaPropria(Edpesquisa, folha);
}

void TFrmPrincipal::EdpesquisaClick(QObject *)
{
    Edpesquisa->clear();
    reabre(DM->sql_clips_pesquisa, BibliotecaClipes::sqlTodos());
}

void TFrmPrincipal::EdpesquisaInvokeSearch(QObject *)
{
    reabre(DM->sql_clips_pesquisa, BibliotecaClipes::sqlPesquisa(Edpesquisa->text()));
}

void TFrmPrincipal::DBGrid1CellClick(const QModelIndex &celula)
{
    dados::SqlQuery &pesquisa = DM->sql_clips_pesquisa;
    // ID and INFO are taken from the clicked row before the editor moves, since that move can read
    // this list again.
    const QVariant id = pesquisa.valueAt(celula.row(), pesquisa.fieldByName(QStringLiteral("ID")));
    const QString info = pesquisa.valueAt(celula.row(), pesquisa.fieldByName(QStringLiteral("INFO"))).toString();
    // Moving the editor's clip stores its pending edit first; a failed save ends the click here.
    DM->Sql_Clips.locate(QStringLiteral("ID"), id);
    StatusBar->showMessage(info);
    // Uses the ID the editor really stands on, which differs from the clicked one if the clip was
    // not found there.
    pesquisa.locate(QStringLiteral("ID"), DM->Sql_Clips.fieldByName(QStringLiteral("ID")).value());
}

void TFrmPrincipal::DBGrid1DrawColumnCell(dados::DataSetModel::Cell &celula)
{
    const dados::DataSet &linha = *celula.dataSet;
    const bool falta = BibliotecaClipes::arquivoFaltando(linha.fieldByName(QStringLiteral("CODIGO")).asString(),
        linha.fieldByName(QStringLiteral("TIPO")).asString(), linha.fieldByName(QStringLiteral("ARQUIVO")).asString());
    // Rows count from 0 in the cell but from 1 here: the top row passes 1.
    const BibliotecaClipes::Cores cores = BibliotecaClipes::coresLinha(celula.row + 1, celula.selected, falta);
    celula.text = cores.texto;
    celula.background = cores.fundo;
}
