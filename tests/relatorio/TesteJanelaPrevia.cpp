/*
 * Drives the preview window over a report of 20 rows on three pages: page navigation, text search,
 * export and printing. One test opens it through mostra() and works inside its modal loop; the
 * others prepare the report first and build a JanelaPrevia on it directly. Dialogs are answered
 * and recorded by the test recorder, and printed output is checked by turning a PDF back into
 * text.
 */
#include "FixtureRelatorio.h"

#include "Ambiente.h"
#include "DialogosGravador.h"
#include "ExportaPdf.h"
#include "JanelaPrevia.h"

#include <QApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QTimer>

using relatorio::JanelaPrevia;

namespace {

class Previa : public FixtureRelatorio
{
protected:
    // Loads without preparing: the tests that build the window themselves call prepara(), while
    // mostra() does it on its own.
    void SetUp() override
    {
        FixtureRelatorio::SetUp();
        preencheDados(20);
        ASSERT_TRUE(m_relatorio.carrega(escreveArquivo(QStringLiteral("pequeno.fr3"), modeloPequeno())));
    }
};

} // namespace

// mostra() opens the real modal window; the test looks at it from inside its event loop and closes it.
TEST_F(Previa, MostraAbreAJanelaModalEm100PorCento)
{
    // Set once the window is found. Without it the test would pass if the timer never fired.
    bool vista = false;
    // Has to be queued before mostra(), which does not return until the window closes; the timer
    // fires once the modal event loop runs.
    QTimer::singleShot(0, [&] {
        auto *janela = qobject_cast<JanelaPrevia *>(QApplication::activeModalWidget());
        if (!janela) {
            ADD_FAILURE() << "sem janela modal";
            return;
        }
        vista = true;
        EXPECT_TRUE(janela->isModal());
        EXPECT_DOUBLE_EQ(janela->zoom(), 1.0);
        EXPECT_EQ(janela->totalPaginas(), 3);
        EXPECT_EQ(janela->paginaAtual(), 1);
        janela->proxima();
        EXPECT_EQ(janela->paginaAtual(), 2);
        janela->ultima();
        EXPECT_EQ(janela->paginaAtual(), 3);
        // Moving on from the last page stays there, and page 0 below is brought up to page 1.
        janela->proxima();
        EXPECT_EQ(janela->paginaAtual(), 3);
        janela->anterior();
        EXPECT_EQ(janela->paginaAtual(), 2);
        janela->primeira();
        EXPECT_EQ(janela->paginaAtual(), 1);
        janela->vaiParaPagina(0);
        EXPECT_EQ(janela->paginaAtual(), 1);
        janela->grab(); // paints the page once
        // Ends the modal loop. Without it mostra() would never return and the test would hang.
        janela->reject();
    });
    m_relatorio.mostra();
    EXPECT_TRUE(vista);
    EXPECT_EQ(paginas().size(), 3u);
}

TEST_F(Previa, LocalizaTextoNasPaginasSeguintes)
{
    m_relatorio.prepara();
    JanelaPrevia janela(m_relatorio);
    // Case is ignored: the page holds "CLIENTE 20". Pages one and two take 6 + 8 = 14 rows, so row
    // 20 is on page 3.
    EXPECT_TRUE(janela.localiza(QStringLiteral("cliente 20")));
    EXPECT_EQ(janela.paginaAtual(), 3);
    // Every page header in turn, then none further.
    janela.primeira();
    // A new window, because each one remembers where its last search stopped and this count has to
    // begin on page 1.
    JanelaPrevia outra(m_relatorio);
    for (int pagina = 1; pagina <= 3; ++pagina) {
        EXPECT_TRUE(outra.localiza(QStringLiteral("CABEÇALHO")));
        EXPECT_EQ(outra.paginaAtual(), pagina);
    }
    EXPECT_TRUE(teste::gravador().registros().isEmpty());
    // The fourth search finds nothing after page 3 and says so in one message; the search after it
    // wraps to page 1.
    EXPECT_FALSE(outra.localiza(QStringLiteral("CABEÇALHO")));
    EXPECT_EQ(teste::gravador().textos(), QStringList { QStringLiteral("Texto não encontrado: CABEÇALHO") });
    // Searching again starts from the beginning.
    EXPECT_TRUE(outra.localiza(QStringLiteral("CABEÇALHO")));
    EXPECT_EQ(outra.paginaAtual(), 1);
}

TEST_F(Previa, ExportaPeloDialogoComOsFiltrosPadrao)
{
    m_relatorio.prepara();
    JanelaPrevia janela(m_relatorio);
    QStringList descricoes;
    // No filter is registered in the report, so the window offers its own three. Their order
    // matters below, where index 1 is the CSV filter.
    for (relatorio::FiltroExportacao *filtro : janela.filtros())
        descricoes << filtro->descricao();
    EXPECT_EQ(descricoes, (QStringList { "Arquivo PDF", "Arquivo CSV", "Arquivo RTF" }));

    const QString destino = teste::pastaTeste() + QStringLiteral("/escolhido.csv");
    teste::gravador().enfileiraCaminho(destino);
    ASSERT_TRUE(janela.exportaCom(*janela.filtros()[1]));
    EXPECT_TRUE(QFileInfo(destino).size() > 0);
    ASSERT_EQ(teste::gravador().registros().size(), 1);
    EXPECT_EQ(teste::gravador().registros()[0].tipo, ui::DialogosGravador::Tipo::SalvaArquivo);
}

TEST_F(Previa, OfereceOsFiltrosDoRelatorioComSuasConfiguracoes)
{
    relatorio::ExportaPdf pdf;
    pdf.nomeArquivo = teste::pastaTeste() + QStringLiteral("/ultimo.pdf");
    pdf.mostraDialogo = false;
    pdf.mostraProgresso = false;
    pdf.confirmaSobrescrita = false;
    m_relatorio.registraFiltro(&pdf);
    m_relatorio.prepara();
    JanelaPrevia janela(m_relatorio);
    // A registered filter takes the place of the standard ones. Comparing addresses shows that the
    // window uses this very object, and so the settings made above.
    ASSERT_EQ(janela.filtros(), std::vector<relatorio::FiltroExportacao *> { &pdf });
    ASSERT_TRUE(janela.exportaCom(pdf));
    EXPECT_TRUE(QFileInfo::exists(pdf.nomeArquivo));
    EXPECT_TRUE(teste::gravador().registros().isEmpty());
}

// Printing draws the chosen pages on the printer; a PDF printer shows what reached it.
TEST_F(Previa, ImprimeAsPaginasDoIntervalo)
{
    m_relatorio.prepara();
    JanelaPrevia janela(m_relatorio);
    struct Caso
    {
        int de;
        int ate;
        QStringList rodapes;
    };
    // The range is cut to the pages that exist: 2 to 9 prints 2 and 3, and 0 to 1 prints page 1
    // alone.
    const Caso casos[] = {
        { 2, 2, { "Página 2 de 3" } },
        { 2, 9, { "Página 2 de 3", "Página 3 de 3" } },
        { 0, 1, { "Página 1 de 3" } },
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.de);
        const QString arquivo = teste::pastaTeste() + QStringLiteral("/impresso.pdf");
        QPrinter impressora(QPrinter::HighResolution);
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(arquivo);
        janela.imprimeEm(impressora, caso.de, caso.ate);
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), { arquivo, QStringLiteral("-") });
        ASSERT_TRUE(pdftotext.waitForFinished(30000));
        const QString texto = QString::fromUtf8(pdftotext.readAllStandardOutput());
        QStringList rodapes;
        // Only the footers are kept, one for each page, so the list tells which pages were printed
        // and in what order.
        for (const QString &linha : texto.split(u'\n'))
            if (linha.startsWith(QStringLiteral("Página ")))
                rodapes << linha.trimmed();
        EXPECT_EQ(rodapes, caso.rodapes) << qPrintable(texto);
    }
}
