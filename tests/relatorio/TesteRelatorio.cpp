/*
 * Takes reports from template to laid-out pages and checks what stands on them. The usual path is
 * to write a template to the test folder, load it, set variables or a logo, prepare, and read the
 * bands back with textosDasFaixas(). Loading resets variables and objects, so definitions come
 * after it, while faulty expressions and unregistered data sets come to light in prepara(). The
 * fixture's small template serves the layout rules; tests over the installed templates build their
 * own reports and data sets.
 */
#include "FixtureRelatorio.h"

#include "Ambiente.h"
#include "BancoDeTeste.h"
#include "Erro.h"
#include "ImagemRelatorio.h"
#include "Localidade.h"
#include "SqlConnection.h"
#include "SqlQuery.h"

#include <QDate>
#include <QFile>

using relatorio::ImagemRelatorio;
using relatorio::ItemDesenhado;
using relatorio::PaginaPreparada;
using relatorio::TipoBanda;

namespace {

// Gives the texts in item order, which follows the template and not the position on paper, and
// passes over pictures, lines and shading. In the small template's data band, index 0 is therefore
// TITULO and index 1 CLIENTE.
QStringList textosDaFaixa(const PaginaPreparada::Faixa &faixa)
{
    QStringList textos;
    for (const ItemDesenhado &item : faixa.itens)
        if (item.tipo == ItemDesenhado::Tipo::Texto)
            textos << item.texto;
    return textos;
}

// The texts of the bands of one kind on a page, band by band.
QList<QStringList> textosDasFaixas(const PaginaPreparada &pagina, TipoBanda tipo)
{
    // Each band adds one inner list even when it prints no text, so the outer size counts the
    // bands of that kind.
    QList<QStringList> faixas;
    for (const PaginaPreparada::Faixa &faixa : pagina.faixas())
        if (faixa.tipo == tipo)
            faixas << textosDaFaixa(faixa);
    return faixas;
}

} // namespace

TEST_F(FixtureRelatorio, ModeloAusenteDeixaORelatorioVazioSemFalhar)
{
    // A good template is loaded and prepared first, so that anything left of it after the failed
    // load would show.
    ASSERT_TRUE(m_relatorio.carrega(escreveArquivo(QStringLiteral("bom.fr3"), modeloPequeno())));
    m_relatorio.prepara();
    ASSERT_FALSE(paginas().empty());

    // A missing file is an ordinary outcome, reported by false. A file that exists but can't be
    // understood throws instead, as the next test shows.
    EXPECT_FALSE(m_relatorio.carrega(teste::pastaTeste() + QStringLiteral("/nao-existe.fr3")));
    EXPECT_TRUE(m_relatorio.vazio());
    EXPECT_EQ(m_relatorio.objeto(QStringLiteral("logo")), nullptr);
    EXPECT_TRUE(m_relatorio.variaveis().isEmpty());
    EXPECT_TRUE(paginas().empty());
    // Preparing an empty report is allowed and simply gives no pages.
    m_relatorio.prepara();
    EXPECT_TRUE(paginas().empty());
}

TEST_F(FixtureRelatorio, ModeloIlegivelFalhaComMensagemEDeixaVazio)
{
    struct Caso
    {
        const char *nome;
        QByteArray conteudo;
    };
    // Each content breaks one rule of the template, from no XML at all through a wrong root or a
    // missing page to a single bad attribute or an unknown element.
    const Caso casos[] = {
        { "vazio", QByteArray() },
        { "não é XML", QByteArrayLiteral("object frxReport: TfrxReport\n  Version = '6.0'\n") },
        { "outra raiz", QByteArrayLiteral("<?xml version=\"1.0\"?><TfrxReport/>") },
        { "sem página", QByteArrayLiteral("<relatorio/>") },
        { "banda desconhecida",
            QByteArrayLiteral("<relatorio><pagina><banda tipo=\"lateral\" altura=\"5\"/></pagina></relatorio>") },
        { "cor inválida",
            QByteArrayLiteral("<relatorio><pagina><banda tipo=\"dados\" altura=\"5\" corLinhaPar=\"cinza-claro\"/>"
                              "</pagina></relatorio>") },
        { "grupo sem condição",
            QByteArrayLiteral(
                "<relatorio><pagina><banda tipo=\"cabecalhoGrupo\" altura=\"5\"/></pagina></relatorio>") },
        { "altura não numérica",
            QByteArrayLiteral("<relatorio><pagina><banda tipo=\"dados\" altura=\"alta\"/></pagina></relatorio>") },
        { "objeto desconhecido",
            QByteArrayLiteral("<relatorio><pagina><banda tipo=\"dados\" altura=\"5\"><grafico/></banda></pagina>"
                              "</relatorio>") },
    };
    for (const Caso &caso : casos) {
        // Loaded anew on each pass: the previous case emptied the report, and the checks below
        // mean something only if there was content to lose.
        ASSERT_TRUE(m_relatorio.carrega(escreveArquivo(QStringLiteral("bom.fr3"), modeloPequeno())));
        const QString arquivo = escreveArquivo(QStringLiteral("ruim.fr3"), caso.conteudo);
        try {
            // Expected to throw; the next line is reached only if the bad template was accepted,
            // and then names the case.
            m_relatorio.carrega(arquivo);
            ADD_FAILURE() << caso.nome;
        } catch (const Erro &erro) {
            EXPECT_TRUE(erro.mensagem().startsWith(
                QStringLiteral("O arquivo de relatório ") + arquivo + QStringLiteral(" não é um modelo válido: ")))
                << caso.nome << ": " << erro.mensagem().toStdString();
        }
        // The error must not leave a half-read template behind: the report is empty again and the
        // old logo can't be found.
        EXPECT_TRUE(m_relatorio.vazio()) << caso.nome;
        EXPECT_EQ(m_relatorio.objeto(QStringLiteral("logo")), nullptr) << caso.nome;
    }
}

TEST_F(FixtureRelatorio, VariaveisSaoExpressoesDoScript)
{
    struct Caso
    {
        const char *nome;
        // Name and expression pairs, applied in this order after loading. The expressions are
        // script source, so a literal text carries its own single quotes.
        std::vector<std::pair<QString, QString>> definidas;
        QString titulo; // what [TITULO] prints
        QString fixa; // what [FIXA] prints
    };
    const Caso casos[] = {
        { "valores do modelo quando nada é definido", {}, QStringLiteral("Guardado"), QStringLiteral("do modelo") },
        { "aspas dobradas imprimem uma", { { QStringLiteral("TITULO"), QStringLiteral("'Cliente: D''ÁVILA'") } },
            QStringLiteral("Cliente: D'ÁVILA"), QStringLiteral("do modelo") },
        { "nome sem distinção de caixa", { { QStringLiteral("titulo"), QStringLiteral("'minúsculo'") } },
            QStringLiteral("minúsculo"), QStringLiteral("do modelo") },
        { "uma variável lê outra", { { QStringLiteral("TITULO"), QStringLiteral("FIXA + ' e mais'") } },
            QStringLiteral("do modelo e mais"), QStringLiteral("do modelo") },
        { "espaço final guardado", { { QStringLiteral("FIXA"), QStringLiteral("'Playlist: Todos '") } },
            QStringLiteral("Guardado"), QStringLiteral("Playlist: Todos ") },
        { "a última definição vale",
            { { QStringLiteral("TITULO"), QStringLiteral("'primeira'") },
                { QStringLiteral("TITULO"), QStringLiteral("'segunda'") } },
            QStringLiteral("segunda"), QStringLiteral("do modelo") },
    };
    const QString arquivo = escreveArquivo(QStringLiteral("pequeno.fr3"), modeloPequeno());
    for (const Caso &caso : casos) {
        // Loading again puts back the template's values, so definitions from one case don't reach
        // the next.
        ASSERT_TRUE(m_relatorio.carrega(arquivo));
        for (const auto &[nome, expressao] : caso.definidas)
            m_relatorio.defineVariavel(nome, expressao);
        m_relatorio.prepara();
        ASSERT_FALSE(paginas().empty()) << caso.nome;
        const QList<QStringList> titulo = textosDasFaixas(paginas().front(), TipoBanda::Titulo);
        ASSERT_EQ(titulo.size(), 1) << caso.nome;
        // One comparison covers both memos of the title band, so a case that sets TITULO also
        // proves that FIXA kept its value. With TITULO set to FIXA + ' e mais', FIXA gives "do
        // modelo" and the title prints "do modelo e mais".
        EXPECT_EQ(titulo[0], (QStringList { caso.titulo, caso.fixa })) << caso.nome;
    }
}

TEST_F(FixtureRelatorio, VariavelAusenteDoModeloEAcrescentadaENaoSobraDoAnterior)
{
    const QString arquivo = escreveArquivo(QStringLiteral("pequeno.fr3"), modeloPequeno());
    ASSERT_TRUE(m_relatorio.carrega(arquivo));
    // Names come in template order, and a newly defined one goes to the end.
    EXPECT_EQ(m_relatorio.variaveis(), (QStringList { QStringLiteral("TITULO"), QStringLiteral("FIXA") }));
    m_relatorio.defineVariavel(QStringLiteral("EMPRESA_USUARIA"), QStringLiteral("'PLAYOUT GRELHIX'"));
    EXPECT_EQ(m_relatorio.variaveis(),
        (QStringList { QStringLiteral("TITULO"), QStringLiteral("FIXA"), QStringLiteral("EMPRESA_USUARIA") }));
    // Lookup ignores case and returns the expression as stored, quotes included, not the value it
    // would print.
    EXPECT_EQ(m_relatorio.variavel(QStringLiteral("empresa_usuaria")), QStringLiteral("'PLAYOUT GRELHIX'"));

    // A new load replaces the variables with the template's own.
    ASSERT_TRUE(m_relatorio.carrega(arquivo));
    // An unknown name gives an empty optional, which tells it apart from a variable that holds an
    // empty expression.
    EXPECT_FALSE(m_relatorio.variavel(QStringLiteral("EMPRESA_USUARIA")).has_value());
    EXPECT_EQ(m_relatorio.variavel(QStringLiteral("TITULO")), QStringLiteral("'Guardado'"));
}

TEST_F(FixtureRelatorio, ValorSemAspasFalhaAoPrepararSemDeixarPaginas)
{
    ASSERT_TRUE(m_relatorio.carrega(escreveArquivo(QStringLiteral("pequeno.fr3"), modeloPequeno())));
    // The first run succeeds so that there are pages to lose: the failed second run must not leave
    // the old ones in place.
    m_relatorio.prepara();
    ASSERT_FALSE(paginas().empty());
    // Without quotes around it, the text is read as script, which it is not. The definition itself
    // is accepted and the error comes in prepara().
    m_relatorio.defineVariavel(QStringLiteral("TITULO"), QStringLiteral("Cliente: D'ÁVILA"));
    EXPECT_THROW(m_relatorio.prepara(), Erro);
    EXPECT_TRUE(paginas().empty());
}

TEST_F(FixtureRelatorio, VariavelQueSeLeASiMesmaFalha)
{
    ASSERT_TRUE(m_relatorio.carrega(escreveArquivo(QStringLiteral("pequeno.fr3"), modeloPequeno())));
    // The two variables form a circle, TITULO to FIXA and back. Evaluation has to notice it and
    // throw, since following the references would never end.
    m_relatorio.defineVariavel(QStringLiteral("TITULO"), QStringLiteral("FIXA"));
    m_relatorio.defineVariavel(QStringLiteral("FIXA"), QStringLiteral("TITULO"));
    EXPECT_THROW(m_relatorio.prepara(), Erro);
}

TEST_F(FixtureRelatorio, QuebraDePaginaRepeteCabecalhoERodape)
{
    preencheDados(20);
    ASSERT_TRUE(m_relatorio.carrega(escreveArquivo(QStringLiteral("pequeno.fr3"), modeloPequeno())));
    m_relatorio.prepara();
    const auto todas = paginas();
    ASSERT_EQ(todas.size(), 3u);

    // Rows expected on each page: 6 + 8 leave 6 of the 20 for the last one.
    const int linhasPorPagina[] = { 6, 8, 6 };
    // Runs on across the pages, so a row lost or printed twice at a page break puts the following
    // comparisons out of step.
    int proxima = 1;
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        const PaginaPreparada &pagina = todas[p];
        EXPECT_EQ(pagina.numero(), p + 1);
        EXPECT_EQ(pagina.tamanho(), QSizeF(100, 60));
        EXPECT_EQ(textosDasFaixas(pagina, TipoBanda::Titulo).size(), p == 0 ? 1 : 0);
        EXPECT_EQ(textosDasFaixas(pagina, TipoBanda::CabecalhoPagina), QList<QStringList> { { "CABEÇALHO" } });
        // The total is already right on page 1, so the number of pages must be known before the
        // first one is drawn.
        EXPECT_EQ(textosDasFaixas(pagina, TipoBanda::RodapePagina),
            QList<QStringList> { { QStringLiteral("Página %1 de 3").arg(p + 1) } });
        const QList<QStringList> linhas = textosDasFaixas(pagina, TipoBanda::Dados);
        ASSERT_EQ(linhas.size(), linhasPorPagina[p]);
        for (const QStringList &linha : linhas) {
            // Title before client, the order of the memos in the template.
            EXPECT_EQ(linha,
                (QStringList { QStringLiteral("TITULO %1").arg(proxima), QStringLiteral("CLIENTE %1").arg(proxima) }));
            ++proxima;
        }
        // Every band stays inside the page's margins, the footer at the bottom one.
        for (const PaginaPreparada::Faixa &faixa : pagina.faixas()) {
            // The small tolerance allows for rounding when band heights are added up. The limits
            // are the 5 mm margins of a page 60 mm high.
            EXPECT_GE(faixa.caixa.top(), 5.0 - 1e-9);
            EXPECT_LE(faixa.caixa.bottom(), 55.0 + 1e-9);
            if (faixa.tipo == TipoBanda::RodapePagina) {
                // The footer does not follow the last row. On page 3 the rows end at 5 + 5 + 6 × 5
                // = 40 mm, yet the footer still takes 50 to 55.
                EXPECT_DOUBLE_EQ(faixa.caixa.bottom(), 55.0);
            }
        }
    }
}

TEST_F(FixtureRelatorio, RelatorioSemLinhasTemUmaPagina)
{
    ASSERT_TRUE(m_relatorio.carrega(escreveArquivo(QStringLiteral("pequeno.fr3"), modeloPequeno())));
    // The data set exists but holds no rows. Title, header and footer are still printed, and the
    // page total counts that one page.
    m_relatorio.prepara();
    ASSERT_EQ(paginas().size(), 1u);
    EXPECT_TRUE(textosDasFaixas(paginas()[0], TipoBanda::Dados).isEmpty());
    EXPECT_EQ(textosDasFaixas(paginas()[0], TipoBanda::RodapePagina),
        QList<QStringList> { { QStringLiteral("Página 1 de 1") } });
}

TEST_F(FixtureRelatorio, CabecalhoDeGrupoACadaMudancaDeCliente)
{
    preencheDados({ { "ANA", "A1" }, { "ANA", "A2" }, { "BETO", "B1" }, { "CAIO", "C1" }, { "CAIO", "C2" } });
    // The condition is in single quotes because the field expression inside it needs the double
    // ones.
    const QString grupo = QStringLiteral(R"(<banda tipo="cabecalhoGrupo" altura="5" condicao='Dados."CLIENTE"'>
      <texto x="0" y="0" largura="90" altura="5">Cliente: [Dados."CLIENTE"]</texto></banda>
    <banda tipo="rodapeGrupo" altura="5"><texto x="0" y="0" largura="90" altura="5">fim de [Dados."CLIENTE"]</texto></banda>)");
    ASSERT_TRUE(m_relatorio.carrega(escreveArquivo(QStringLiteral("grupo.fr3"), modeloPequeno(grupo))));
    m_relatorio.prepara();
    // Group bands print their text, data bands their title (the first memo of the band).
    QStringList sequencia;
    // The three headers, five rows and three footers make 11 bands, more than the six places of
    // page 1, so the sequence is gathered over all pages.
    for (const PaginaPreparada &pagina : paginas())
        for (const PaginaPreparada::Faixa &faixa : pagina.faixas()) {
            const QStringList textos = textosDaFaixa(faixa);
            if (faixa.tipo == TipoBanda::Dados)
                sequencia << textos.value(0);
            else if (faixa.tipo == TipoBanda::CabecalhoGrupo || faixa.tipo == TipoBanda::RodapeGrupo)
                sequencia << textos.join(u'|');
        }
    // A group footer prints the client of the group it closes, "fim de ANA", although the next row
    // already belongs to BETO. The last group gets its footer too, with no change of client after
    // it.
    EXPECT_EQ(sequencia,
        (QStringList { "Cliente: ANA", "A1", "A2", "fim de ANA", "Cliente: BETO", "B1", "fim de BETO", "Cliente: CAIO",
            "C1", "C2", "fim de CAIO" }));
}

TEST_F(FixtureRelatorio, LinhasParesSombreadas)
{
    preencheDados(5);
    ASSERT_TRUE(m_relatorio.carrega(escreveArquivo(QStringLiteral("pequeno.fr3"), modeloPequeno())));
    m_relatorio.prepara();
    int linha = 0;
    // A copy that lives through the loop: paginas() returns a temporary vector, whose pages would
    // be gone while their bands are still being read.
    const PaginaPreparada primeira = paginas().front();
    for (const PaginaPreparada::Faixa &faixa : primeira.faixas()) {
        if (faixa.tipo != TipoBanda::Dados)
            continue;
        // Counts data bands only, so that the title and page header don't shift which rows are
        // even.
        ++linha;
        SCOPED_TRACE(linha);
        // Shading is a rectangle placed before the texts in the band's items, so that they are
        // drawn over it. Rows 2 and 4 of the five have it.
        const bool sombreada = !faixa.itens.empty() && faixa.itens.front().tipo == ItemDesenhado::Tipo::Retangulo;
        EXPECT_EQ(sombreada, linha % 2 == 0);
        if (sombreada) {
            EXPECT_EQ(faixa.itens.front().fundo, QColor(0xDF, 0xDF, 0xDF));
            // The shade covers the whole band and not just the boxes of its texts.
            EXPECT_EQ(faixa.itens.front().caixa, faixa.caixa);
        }
    }
    // Without this count the test would also pass if no data band were printed.
    EXPECT_EQ(linha, 5);
}

TEST_F(FixtureRelatorio, LogoCarregadoDesenhadoNaSuaCaixa)
{
    ASSERT_TRUE(m_relatorio.carrega(escreveArquivo(QStringLiteral("pequeno.fr3"), modeloPequeno())));
    // The template calls it "logo": object names are found whatever their case.
    auto *logo = dynamic_cast<ImagemRelatorio *>(m_relatorio.objeto(QStringLiteral("LOGO")));
    ASSERT_NE(logo, nullptr);
    logo->carregaImagem(criaImagem(QStringLiteral("logo_empresa.bmp"), "BMP", 32));
    m_relatorio.prepara();
    std::vector<const ItemDesenhado *> imagens;
    // The pointers gathered below refer to items inside this copy, so it has to outlive the
    // vector's use.
    const PaginaPreparada primeira = paginas().front();
    for (const PaginaPreparada::Faixa &faixa : primeira.faixas())
        for (const ItemDesenhado &item : faixa.itens)
            if (item.tipo == ItemDesenhado::Tipo::Imagem)
                imagens.push_back(&item);
    ASSERT_EQ(imagens.size(), 1u);
    // The item carries the picture with its own pixels; fitting it to the box is left to the
    // drawing.
    EXPECT_EQ(imagens[0]->imagem.size(), QSize(32, 32));
    // Stretched into its box (8 mm) at the page's margins.
    EXPECT_EQ(imagens[0]->caixa, QRectF(5, 5, 8, 8));
}

// The installed templates fit the logo into its box (45 × 18 mm at the page's margins) keeping its
// proportions, whatever the picture's size, and no text of the title band stands over it.
TEST_F(FixtureRelatorio, LogoDosModelosCabeNaCaixaMantendoAProporcao)
{
    struct Caso
    {
        const char *nome;
        QSize pixels;
        QSizeF mm; // drawn
    };
    // The scale is the smaller of 45 / width and 18 / height. For 400 × 100 that is 0.1125 against
    // 0.18, which gives 45 × 11.25 mm. Small pictures are enlarged by the same rule: 32 × 32 also
    // comes to 18 × 18.
    const Caso casos[] = {
        { "quadrado grande", { 256, 256 }, { 18, 18 } },
        { "quadrado pequeno", { 32, 32 }, { 18, 18 } },
        { "largo", { 400, 100 }, { 45, 11.25 } },
        { "alto", { 100, 400 }, { 4.5, 18 } },
    };
    for (const char *modelo : { "exibicao.fr3", "sumario.fr3", "inventario.fr3", "log.fr3", "Playlist_Preview.fr3" })
        for (const Caso &caso : casos) {
            SCOPED_TRACE(std::string(modelo) + " / " + caso.nome);
            QFile instalado(pastaModelos() + QLatin1Char('/') + QLatin1String(modelo));
            ASSERT_TRUE(instalado.open(QIODevice::ReadOnly));
            // The text is cut just before the page header band and its open elements are closed by
            // hand to keep it well-formed. That works only while the title band comes before the
            // page header in each template.
            const QByteArray conteudo = instalado.readAll();
            // The template's title band alone: the other bands read data sets.
            const QByteArray soTitulo
                = conteudo.left(conteudo.indexOf("<banda tipo=\"cabecalhoPagina\"")) + "</pagina></relatorio>";
            QImage imagem(caso.pixels, QImage::Format_RGB32);
            imagem.fill(Qt::red);
            const QString arquivo = teste::pastaTeste() + QStringLiteral("/logo.png");
            ASSERT_TRUE(imagem.save(arquivo, "PNG"));
            // A new report for each case, with no data set registered, which is possible because
            // the shortened template has no data band.
            relatorio::Relatorio semDados;
            ASSERT_TRUE(semDados.carrega(escreveArquivo(QStringLiteral("titulo.fr3"), soTitulo)));
            auto *logoTitulo = dynamic_cast<ImagemRelatorio *>(semDados.objeto(QStringLiteral("logo")));
            ASSERT_NE(logoTitulo, nullptr);
            logoTitulo->carregaImagem(arquivo);
            semDados.prepara();
            ASSERT_EQ(semDados.totalPaginas(), 1);
            // Held in a local because the pointers collected below refer to items inside it.
            const PaginaPreparada pagina = semDados.pagina(0);
            const ItemDesenhado *desenhada = nullptr;
            std::vector<const ItemDesenhado *> textos;
            for (const PaginaPreparada::Faixa &faixa : pagina.faixas())
                for (const ItemDesenhado &item : faixa.itens) {
                    if (item.tipo == ItemDesenhado::Tipo::Imagem)
                        desenhada = &item;
                    else if (item.tipo == ItemDesenhado::Tipo::Texto)
                        textos.push_back(&item);
                }
            ASSERT_NE(desenhada, nullptr);
            // The installed templates have 10 mm margins and the logo stands in the corner they
            // form. The picture is not centred in its box, so this corner is the same for every
            // shape.
            EXPECT_NEAR(desenhada->caixa.left(), 10, 1e-9);
            EXPECT_NEAR(desenhada->caixa.top(), 10, 1e-9);
            EXPECT_NEAR(desenhada->caixa.width(), caso.mm.width(), 1e-6);
            EXPECT_NEAR(desenhada->caixa.height(), caso.mm.height(), 1e-6);
            // Compared with the area the picture really covers, which for narrow or flat pictures
            // is smaller than the 45 × 18 mm box.
            for (const ItemDesenhado *texto : textos)
                EXPECT_FALSE(texto->caixa.intersects(desenhada->caixa)) << texto->texto.toStdString();
        }
}

TEST_F(FixtureRelatorio, LogoAusenteOuIlegivelFalha)
{
    struct Caso
    {
        const char *nome;
        QString arquivo;
    };
    // The ending of the name has to agree with the content: PNG data is refused under a .bmp name
    // and under an unknown ending. The first case needs a test folder that holds no
    // logo_empresa.bmp.
    const Caso casos[] = {
        { "ausente", teste::pastaTeste() + QStringLiteral("/logo_empresa.bmp") },
        { "texto com extensão de imagem", escreveArquivo(QStringLiteral("texto.bmp"), "não é uma imagem") },
        { "PNG com extensão bmp", criaImagem(QStringLiteral("png.bmp"), "PNG") },
        { "extensão desconhecida", criaImagem(QStringLiteral("logo.xyz"), "PNG") },
        { "pasta", teste::pastaTeste() },
    };
    ASSERT_TRUE(m_relatorio.carrega(escreveArquivo(QStringLiteral("pequeno.fr3"), modeloPequeno())));
    auto *logo = dynamic_cast<ImagemRelatorio *>(m_relatorio.objeto(QStringLiteral("logo")));
    ASSERT_NE(logo, nullptr);
    for (const Caso &caso : casos) {
        try {
            logo->carregaImagem(caso.arquivo);
            ADD_FAILURE() << caso.nome;
        } catch (const Erro &erro) {
            // The message must name the file, so that a user can tell which picture is at fault.
            EXPECT_TRUE(erro.mensagem().contains(caso.arquivo)) << caso.nome;
        }
        // A failed load leaves the object without a picture, and the same object is then used for
        // the next case.
        EXPECT_TRUE(logo->imagem().isNull()) << caso.nome;
    }
}

TEST_F(FixtureRelatorio, DadosFechadosSaoAbertosEFicamAbertos)
{
    preencheDados(3);
    m_dados.close(); // the in-memory rows stay
    ASSERT_TRUE(m_relatorio.carrega(escreveArquivo(QStringLiteral("pequeno.fr3"), modeloPequeno())));
    m_relatorio.prepara();
    // prepara() opens a closed data set by itself and does not close it afterwards.
    EXPECT_TRUE(m_dados.active());
    EXPECT_EQ(textosDasFaixas(paginas().front(), TipoBanda::Dados).size(), 3);
}

TEST_F(FixtureRelatorio, LinhaAtualDosDadosNaoSeMove)
{
    preencheDados(4);
    // The pages need all four rows, so the report has to read through the data and then put the
    // current row back. Otherwise a grid showing the same data set would jump.
    m_dados.setRecNo(3);
    ASSERT_TRUE(m_relatorio.carrega(escreveArquivo(QStringLiteral("pequeno.fr3"), modeloPequeno())));
    m_relatorio.prepara();
    EXPECT_EQ(m_dados.recNo(), 3);
}

TEST_F(FixtureRelatorio, DadosNaoRegistradosFalham)
{
    relatorio::Relatorio semDados;
    // Loading does not look for the data set; the missing name is noticed only when preparing.
    ASSERT_TRUE(semDados.carrega(escreveArquivo(QStringLiteral("pequeno.fr3"), modeloPequeno())));
    try {
        semDados.prepara();
        ADD_FAILURE();
    } catch (const Erro &erro) {
        // The message gives the name used in the template's dados attribute, which is the one
        // registraDados() must be called with.
        EXPECT_EQ(erro.mensagem(), QStringLiteral("Conjunto de dados do relatório não registrado: Dados"));
    }
}

TEST_F(FixtureRelatorio, ApresentadorRecebeAsPaginasPreparadas)
{
    preencheDados(2);
    ASSERT_TRUE(m_relatorio.carrega(escreveArquivo(QStringLiteral("pequeno.fr3"), modeloPequeno())));
    QStringList vistos;
    // The presenter is shared by all reports, being set through a static method that returns the
    // previous one. It replaces the preview window, so mostra() returns without anyone having to
    // close anything.
    auto anterior = relatorio::Relatorio::defineApresentador([&vistos](relatorio::Relatorio &r, QWidget *) {
        for (const PaginaPreparada &p : paginasDe(r))
            vistos << p.textos();
    });
    // No call to prepara() comes before this: mostra() prepares the pages before handing the
    // report over.
    m_relatorio.mostra();
    // Put back before the test ends, because the lambda refers to the local vistos and a later
    // mostra() would write to a list that no longer exists.
    relatorio::Relatorio::defineApresentador(std::move(anterior));
    EXPECT_TRUE(vistos.contains(QStringLiteral("CLIENTE 2")));
    EXPECT_EQ(vistos, textos());
}

// The installed templates: each reads its data set by its user name, holds "logo" and the variables
// its reports set.
TEST(ModelosInstalados, CadaUmLeSeusDadosEGuardaLogoEVariaveis)
{
    struct Caso
    {
        const char *arquivo;
        // The name under which the template looks for its data set; registering under another one
        // makes prepara() throw.
        const char *usuario;
        QStringList campos;
        QStringList variaveis;
        QStringList titulos; // column titles of the page header
        // The default values here and below let most rows of the table leave these two out.
        QStringList outros = {}; // fields printed outside the data band
        QString grupo = {}; // what the group header prints
    };
    const Caso casos[] = {
        { "exibicao.fr3", "Data_Relatorio",
            { "CLIENTE", "TITULO", "USUARIO", "PROGRAMA", "DURACAO", "EXIBIDO", "HORARIO" },
            { "EXIBIDORA", "EMPRESA", "PLAYLIST", "TITULO", "EMPRESA_USUARIA" },
            { "CLIENTE", "TITULO", "PL", "CÓDIGO", "DURACAO", "ST", "TÉRMINO" } },
        { "sumario.fr3", "DataSumario", { "qtd", "cliente", "titulo" }, { "EXIBIDORA", "EMPRESA", "TITULO" },
            { "QTD", "CLIENTE", "TÍTULO" } },
        { "inventario.fr3", "DataClipes", { "CODIGO", "TITULO", "TIPO", "ARQUIVO", "PRESENTE" },
            { "EXIBIDORA", "EMPRESA", "TITULO" }, { "CÓDIGO", "TÍTULO", "TIPO", "ARQUIVO", "PRESENTE" }, { "CLIENTE" },
            "Cliente: CLIENTE de DataClipes" },
        { "log.fr3", "Data_Log", { "ID", "USUARIO", "PROGRAMA", "TITULO", "DURACAO", "EXIBIDO", "HORARIO", "CLIENTE" },
            { "EXIBIDORA", "EMPRESA", "TITULO" },
            { "ID", "PLAYLIST", "CÓDIGO", "TÍTULO", "DURAÇÃO", "EXIBIDO", "HORÁRIO", "CLIENTE" } },
        { "Playlist_Preview.fr3", "Data_PlayList", { "ID", "Codigo", "Titulo", "Duracao", "Presente" },
            { "TITULO", "DURATION", "EMPRESA_USUARIA" }, { "ID", "CÓDIGO", "TÍTULO", "DURAÇÃO", "PRESENTE" } },
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.arquivo);
        dados::ClientDataSet tabela;
        QStringList linha;
        // Fields used outside the data band are created as well, since the group condition reads
        // them while preparing.
        for (const QString &campo : caso.campos + caso.outros)
            tabela.addField(campo, dados::FieldType::WideString, 100);
        tabela.createDataSet();
        tabela.append();
        // Each value names its field and data set, "CLIENTE de DataClipes" for example, so a memo
        // bound to the wrong field prints a text that gives it away.
        for (int i = 0; i < tabela.fieldCount(); ++i)
            tabela.field(i).setAsString(
                QStringLiteral("%1 de %2").arg(tabela.field(i).fieldName(), QString::fromLatin1(caso.usuario)));
        tabela.post();
        // Only the fields of the data band go into the expected row; those in outros are checked
        // through the group header.
        for (const QString &campo : caso.campos)
            linha << QStringLiteral("%1 de %2").arg(campo, QString::fromLatin1(caso.usuario));

        relatorio::Relatorio r;
        r.registraDados(QString::fromLatin1(caso.usuario), &tabela);
        ASSERT_TRUE(r.carrega(FixtureRelatorio::pastaModelos() + QLatin1Char('/') + QLatin1String(caso.arquivo)));
        EXPECT_NE(dynamic_cast<ImagemRelatorio *>(r.objeto(QStringLiteral("logo"))), nullptr);
        // The whole list is compared, so a variable added to a template, removed or moved has to
        // be changed in the table too.
        EXPECT_EQ(r.variaveis(), caso.variaveis);
        // Quotes are added because the value is an expression: TITULO becomes 'valor de TITULO'
        // and prints without them.
        for (const QString &v : caso.variaveis)
            r.defineVariavel(v, QStringLiteral("'valor de ") + v + u'\'');
        r.prepara();
        ASSERT_EQ(r.totalPaginas(), 1);
        const PaginaPreparada pagina = r.pagina(0);
        EXPECT_EQ(pagina.tamanho(), QSizeF(210, 297));
        QList<QStringList> dadosImpressos = textosDasFaixas(pagina, TipoBanda::Dados);
        // One row was added, so one data band is expected. Fatal, since the next loop reads the
        // first entry.
        ASSERT_EQ(dadosImpressos.size(), 1);
        for (const QString &valor : linha)
            EXPECT_TRUE(dadosImpressos[0].contains(valor)) << valor.toStdString();
        EXPECT_EQ(textosDasFaixas(pagina, TipoBanda::CabecalhoPagina), QList<QStringList> { caso.titulos });
        // A template without a group must have no group header at all, not an empty one.
        EXPECT_EQ(textosDasFaixas(pagina, TipoBanda::CabecalhoGrupo),
            caso.grupo.isEmpty() ? QList<QStringList> {} : QList<QStringList> { { caso.grupo } });
        const QString hoje = Localidade::dataCurta(QDate::currentDate());
        // value(0) gives an empty list if the band is missing, so the checks below fail instead of
        // reading past the end.
        const QStringList titulo = textosDasFaixas(pagina, TipoBanda::Titulo).value(0);
        EXPECT_TRUE(titulo.contains(hoje));
        EXPECT_TRUE(titulo.contains(QStringLiteral("valor de TITULO")));
        const QStringList rodape = textosDasFaixas(pagina, TipoBanda::RodapePagina).value(0);
        ASSERT_EQ(rodape.size(), 2);
        EXPECT_TRUE(rodape[0].startsWith(hoje + u' ')) << rodape[0].toStdString();
        // The first footer text must be a full date and time that the locale helper can read back,
        // not merely begin with today's date.
        EXPECT_TRUE(Localidade::leDataHora(rodape[0]).has_value()) << rodape[0].toStdString();
        EXPECT_EQ(rodape[1], QStringLiteral("Página 1 de 1"));
    }
}

// The synthetic report over the air log of a real SQLite file: date-times print in the short date
// and long time forms, the stored design's title texts come out right aligned above the centred title.
TEST(ModelosInstalados, ExibicaoSobreOLogDeUmBancoSqlite)
{
    const QString caminho = teste::pastaTeste() + QStringLiteral("/kantro.mdb");
    BancoDeTeste::cria(caminho);
    {
        // The inner scope destroys this writer before the report's own connection opens the same
        // file.
        BancoDeTeste banco(caminho);
        banco.executa(
            QStringLiteral("insert into log (PROGRAMA, TITULO, DURACAO, EXIBIDO, HORARIO, CLIENTE, USUARIO) values "
                           "('00001234', 'JORNAL DA NOITE', '00:00:30', 'SIM', '2024-12-20 21:05:07', 'D''ÁVILA', '2'),"
                           "('00001235', 'VINHETA', '00:00:05', 'SIM', '2024-12-20 21:05:37', 'ACME', '1')"));
    }
    dados::SqlConnection conexao;
    conexao.params() << QStringLiteral("Database=") + caminho << QStringLiteral("DriverID=MSAcc");
    conexao.open();
    dados::SqlQuery log;
    log.setConnection(&conexao);
    // The explicit order fixes which row comes first, on which the comparisons by index below
    // depend.
    log.sql() = QStringList { QStringLiteral("select * from log order by ID") };
    log.addField(QStringLiteral("ID"), dados::FieldType::AutoInc);
    log.addField(QStringLiteral("PROGRAMA"), dados::FieldType::WideString, 45);
    log.addField(QStringLiteral("TITULO"), dados::FieldType::WideString, 50);
    log.addField(QStringLiteral("DURACAO"), dados::FieldType::WideString, 20);
    log.addField(QStringLiteral("EXIBIDO"), dados::FieldType::WideString, 20);
    // Declared as a date-time and not as text: this is what turns the stored 2024-12-20 21:05:07
    // into 20/12/2024 21:05:07 on the page.
    log.addField(QStringLiteral("HORARIO"), dados::FieldType::DateTime);
    log.addField(QStringLiteral("CLIENTE"), dados::FieldType::WideString, 45);
    log.addField(QStringLiteral("USUARIO"), dados::FieldType::WideString, 20);

    relatorio::Relatorio r;
    r.registraDados(QStringLiteral("Data_Relatorio"), &log);
    ASSERT_TRUE(r.carrega(FixtureRelatorio::pastaModelos() + QStringLiteral("/exibicao.fr3")));
    r.defineVariavel(QStringLiteral("EMPRESA"), QStringLiteral("'Cliente: D''ÁVILA'"));
    r.prepara();
    // The query was never opened here, so it was prepara() that ran it.
    EXPECT_TRUE(log.active());
    ASSERT_EQ(r.totalPaginas(), 1);
    const PaginaPreparada pagina = r.pagina(0);
    const QList<QStringList> linhas = textosDasFaixas(pagina, TipoBanda::Dados);
    ASSERT_EQ(linhas.size(), 2);
    // Values come in the column order of the template, beginning with the client, and not in the
    // order of the fields above.
    EXPECT_EQ(linhas[0],
        (QStringList { "D'ÁVILA", "JORNAL DA NOITE", "2", "00001234", "00:00:30", "SIM", "20/12/2024 21:05:07" }));
    EXPECT_EQ(linhas[1][0], QStringLiteral("ACME"));

    // The reference points into pagina, which must stay alive while titulo and tituloCentrado are
    // used.
    const PaginaPreparada::Faixa &titulo = pagina.faixas().front();
    ASSERT_EQ(titulo.tipo, TipoBanda::Titulo);
    QStringList direita;
    const ItemDesenhado *tituloCentrado = nullptr;
    for (const ItemDesenhado &item : titulo.itens) {
        if (item.tipo != ItemDesenhado::Tipo::Texto)
            continue;
        // Alignment is a set of flags that may also hold a vertical part, hence the bit test and
        // not a comparison for equality.
        if (item.alinhamento & Qt::AlignRight)
            direita << item.texto;
        if (item.alinhamento & Qt::AlignHCenter)
            tituloCentrado = &item;
    }
    // Memos that print nothing still count as items, so the two empty strings hold their places in
    // the order.
    EXPECT_EQ(direita, (QStringList { Localidade::dataCurta(QDate::currentDate()), "", "Cliente: D'ÁVILA", "" }));
    ASSERT_NE(tituloCentrado, nullptr);
    EXPECT_TRUE(tituloCentrado->negrito);
    EXPECT_EQ(tituloCentrado->tamanho, 12);
    EXPECT_EQ(tituloCentrado->cor, QColor(Qt::white));
    // The full width between the margins: 210 − 2 × 10 mm.
    EXPECT_DOUBLE_EQ(tituloCentrado->caixa.width(), 190);
}

// Rows printed by client then title whatever the data set's order, a header for each client (again
// atop a page its rows go on to), a footer at each change, and a summary that counts the rows and
// adds up their durations. Each page is laid out on its own from where it starts: drawn out of
// order, the pages are the same.
TEST_F(FixtureRelatorio, GruposOrdenadosAtravessamPaginasESumarioTotaliza)
{
    // 3 clients, 7 rows each, given in code order (clients interleaved); durations of 1 min to 1 min 50 s.
    std::vector<std::pair<QString, QString>> linhas;
    const QString clientes[] = { QStringLiteral("CAIO"), QStringLiteral("ÁGUA"), QStringLiteral("BETO") };
    // The remainder by 3 picks the client and the one by 6 the seconds, padded to two digits. CAIO
    // gets i = 0, 3, 6 and so on, hence 00 and 30 in turn; ÁGUA gets 10 and 40, BETO 20 and 50.
    for (int i = 0; i < 21; ++i)
        linhas.emplace_back(clientes[i % 3], QStringLiteral("00:01:%1").arg(i % 6 * 10, 2, 10, QLatin1Char('0')));
    preencheDados(linhas);
    const QString grupo
        = QStringLiteral(R"(<banda tipo="cabecalhoGrupo" altura="5" condicao='Dados."CLIENTE"' repete="sim">
      <texto x="0" y="0" largura="90" altura="5">Cliente: [Dados."CLIENTE"]</texto></banda>
    <banda tipo="rodapeGrupo" altura="5"><texto x="0" y="0" largura="90" altura="5">fim de [Dados."CLIENTE"]</texto></banda>)");
    QByteArray modelo = modeloPequeno(grupo);
    // replace() does nothing when the text is not found, so this pattern and the next must match
    // modeloPequeno() to the letter. The order sorts by client and then title, and the TITULO
    // field doubles as the duration to add up.
    modelo.replace(R"(<banda tipo="dados" altura="5" dados="Dados")",
        R"(<banda tipo="dados" altura="5" dados="Dados" ordem="CLIENTE,TITULO" duracao="TITULO")");
    modelo.replace(R"(<banda tipo="rodapePagina")",
        R"(<banda tipo="sumario" altura="5"><texto x="0" y="0" largura="90" altura="5">[TotalLinhas#] em [TotalDuracao#]</texto></banda>
    <banda tipo="rodapePagina")");
    ASSERT_TRUE(m_relatorio.carrega(escreveArquivo(QStringLiteral("grupos.fr3"), modelo)));
    m_relatorio.prepara();

    // What the pages print, band by band ("--" starts a page).
    QStringList sequencia;
    // Kept for the comparison at the end, where single pages are drawn again out of order.
    const std::vector<PaginaPreparada> emOrdem = paginas();
    for (const PaginaPreparada &pagina : emOrdem) {
        sequencia << QStringLiteral("--");
        for (const PaginaPreparada::Faixa &faixa : pagina.faixas()) {
            const QStringList textos = textosDaFaixa(faixa);
            // Client first, then title, the reverse of the item order, to match the "client title"
            // texts built below.
            if (faixa.tipo == TipoBanda::Dados)
                sequencia << textos.value(1) + u' ' + textos.value(0);
            else if (faixa.tipo != TipoBanda::Titulo && faixa.tipo != TipoBanda::CabecalhoPagina)
                sequencia << textos.join(u'|');
        }
    }

    // The bands in print order, then laid on pages: the first has room for 6 bands below its title,
    // the others for 8; a header needs its first row on its page; a page that a group's rows go on
    // to begins with the group's header.
    enum class Tipo { Cabecalho, Linha, Rodape, Sumario };
    std::vector<std::pair<Tipo, QString>> bandas;
    // The expected print order puts ÁGUA before BETO. Sorting by character code would place the
    // accented letter after CAIO.
    for (const QString &cliente : { QStringLiteral("ÁGUA"), QStringLiteral("BETO"), QStringLiteral("CAIO") }) {
        bandas.emplace_back(Tipo::Cabecalho, QStringLiteral("Cliente: ") + cliente);
        QStringList titulos;
        for (const auto &[c, t] : linhas)
            if (c == cliente)
                titulos << t;
        // The titles have the same length with padded digits, so sorting them as text also sorts
        // them by duration.
        titulos.sort();
        for (const QString &t : titulos)
            bandas.emplace_back(Tipo::Linha, cliente + u' ' + t);
        bandas.emplace_back(Tipo::Rodape, QStringLiteral("fim de ") + cliente);
    }
    // 21 rows of one minute each plus their seconds: 90 for CAIO, 160 for ÁGUA and 230 for BETO
    // make 480 s, or 8 minutes, 29 in all.
    bandas.emplace_back(Tipo::Sumario, QStringLiteral("21 em 00:29:00"));
    // Taken from the report for the footer texts, and checked further down against the pages
    // counted here.
    const int total = m_relatorio.totalPaginas();
    QStringList esperada { QStringLiteral("--") };
    int pagina = 0;
    int lugar = 0;
    QString cabecalhoAtual;
    for (const auto &[tipo, texto] : bandas) {
        const int cabe = pagina == 0 ? 6 : 8;
        // lugar counts the places already used. A header asks for two, its own and its first
        // row's, so that it is never left alone at the foot of a page. Page 1 holds ÁGUA's header
        // and five rows; the sixth row would need place 7 of 6 and opens page 2.
        if (lugar + (tipo == Tipo::Cabecalho ? 2 : 1) > cabe) {
            esperada << QStringLiteral("Página %1 de %2").arg(pagina + 1).arg(total) << QStringLiteral("--");
            ++pagina;
            lugar = 0;
            // Only a row carries the group over and repeats its header, which then uses a place
            // itself. A group footer or the summary may begin a page without one: here the summary
            // stands alone on page 5, since CAIO's footer fills the eighth place of page 4.
            if (tipo == Tipo::Linha) {
                esperada << cabecalhoAtual;
                ++lugar;
            }
        }
        if (tipo == Tipo::Cabecalho)
            cabecalhoAtual = texto;
        esperada << texto;
        ++lugar;
    }
    // The loop writes a page's footer when the next page begins, so the last page still lacks its
    // own.
    esperada << QStringLiteral("Página %1 de %2").arg(pagina + 1).arg(total);
    EXPECT_EQ(sequencia, esperada);
    EXPECT_EQ(total, pagina + 1);
    // With four pages or more, the numbers 2, 0, total - 1 and 1 used below are four different,
    // existing pages.
    EXPECT_GE(total, 4);

    // Out of order, each page comes out the same.
    for (int p : { 2, 0, total - 1, 1 }) {
        SCOPED_TRACE(p);
        const PaginaPreparada avulsa = m_relatorio.pagina(p);
        EXPECT_EQ(avulsa.numero(), p + 1);
        // Page 2 is asked for before page 0, so a page that relied on state left by the one before
        // it would differ here.
        EXPECT_EQ(avulsa.textos(), emOrdem[size_t(p)].textos());
    }
}
