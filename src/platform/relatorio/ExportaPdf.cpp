/*
 * Draws the prepared pages into a PDF with one QPainter on a QPdfWriter. grava depends on its
 * order: it refuses an empty report, tests the file, sets the metadata and the first page's
 * layout, and then begins painting. Each page is drawn by its own pinta and reported afterwards.
 */
#include "ExportaPdf.h"

#include "Erro.h"
#include "PaginaPreparada.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace relatorio {

namespace {

// The texts go inside XML elements, where an author such as R&D would otherwise break the packet.
QString escapaXml(QString texto)
{
    return texto.toHtmlEscaped();
}

// Author and subject travel in the document's XMP metadata (the writer has no Info entries for them).
QByteArray metadados(const QString &autor, const QString &assunto, const QString &titulo)
{
    // The three-argument arg() fills the places in one pass, so a %2 inside the author's text
    // stays as typed; chained calls would replace it.
    const QString xmp
        = QStringLiteral("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
                         "<x:xmpmeta xmlns:x='adobe:ns:meta/'>"
                         "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                         "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
                         "xmlns:pdf='http://ns.adobe.com/pdf/1.3/' xmlns:xmp='http://ns.adobe.com/xap/1.0/'>"
                         "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>%3</rdf:li></rdf:Alt></dc:title>"
                         "<dc:creator><rdf:Seq><rdf:li>%1</rdf:li></rdf:Seq></dc:creator>"
                         "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>%2</rdf:li></rdf:Alt></dc:description>"
                         "<xmp:CreatorTool>%1</xmp:CreatorTool>"
                         "<pdf:Producer>%1</pdf:Producer>"
                         "</rdf:Description></rdf:RDF></x:xmpmeta>"
                         "<?xpacket end='w'?>")
              .arg(escapaXml(autor), escapaXml(assunto), escapaXml(titulo));
    return xmp.toUtf8();
}

} // namespace

void ExportaPdf::grava(
    const std::vector<PaginaPreparada> &paginas, const QString &caminho, const std::function<void(int)> &progresso)
{
    if (paginas.empty())
        throw Erro(QStringLiteral("O relatório não tem páginas para exportar."));
    // The writer truncates the file only once it can open it; test first so that a failure is told.
    {
        // The inner block closes this handle before the writer opens the same path. Opening for
        // writing already empties an existing file.
        QFile teste(caminho);
        if (!teste.open(QIODevice::WriteOnly))
            throw Erro(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, teste.errorString()));
    }
    QPdfWriter escritor(caminho);
    escritor.setResolution(resolucao);
    escritor.setCreator(autor);
    escritor.setTitle(titulo);
    escritor.setDocumentXmpMetadata(metadados(autor, assunto, titulo));
    const auto layout = [](const PaginaPreparada &p) {
        // The size carries the page's real width and height, so Portrait leaves a 297 x 210 page
        // wide. Without margins, drawing starts at the sheet's edge.
        return QPageLayout(QPageSize(p.tamanho(), QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF());
    };
    escritor.setPageLayout(layout(paginas.front()));
    // Declared after the writer, so that if a page throws, the painter is destroyed while its
    // device still exists.
    QPainter pintor;
    if (!pintor.begin(&escritor))
        throw Erro(QStringLiteral("Não foi possível gravar o arquivo %1").arg(caminho));
    // At 300 dpi this is about 11.81 dots per millimetre, so 210 mm span about 2480 dots.
    const double pontosPorMm = resolucao / 25.4;
    int feitas = 0;
    for (const PaginaPreparada &pagina : paginas) {
        // begin() has already opened the first page. For later ones the layout must be set before
        // newPage() to apply to the page it starts.
        if (feitas > 0) {
            escritor.setPageLayout(layout(pagina));
            escritor.newPage();
        }
        pagina.pinta(pintor, pontosPorMm);
        progresso(++feitas);
    }
    if (!pintor.end())
        throw Erro(QStringLiteral("Não foi possível gravar o arquivo %1").arg(caminho));
}

} // namespace relatorio
