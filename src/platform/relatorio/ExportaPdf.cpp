/*
 * Draws each prepared page into a PDF and then appends an update that gives the file a fuller
 * information dictionary. grava first checks that the file can be written, then lets QPdfWriter
 * and QPainter produce the pages, reporting progress after each one. Only when the writer is gone
 * does completaInformacao reopen the file, read the end of it and add a new object,
 * cross-reference section and trailer. Failures are thrown as Erro, and a failure after the first
 * check can leave a file behind.
 */
#include "ExportaPdf.h"

#include "Erro.h"
#include "PaginaPreparada.h"
#include "Relatorio.h"

#include <QDateTime>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <algorithm>

namespace relatorio {

namespace {

QString escapaXml(QString texto)
{
    return texto.toHtmlEscaped();
}

// Author, subject and title also travel in the document's XMP metadata.
QByteArray metadados(const QString &autor, const QString &assunto, const QString &titulo)
{
    // The three values go into one arg call, which replaces the markers in a single pass; with
    // chained calls a title holding "%1" would itself be filled in.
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

// A PDF string of any text: UTF-16 big-endian behind its byte order mark, in hexadecimal.
QByteArray textoPdf(const QString &texto)
{
    // For example, "A" becomes <feff0041>. The hexadecimal form needs no escaping of parentheses
    // or backslashes.
    QByteArray bytes("\xFE\xFF", 2);
    for (const QChar c : texto) {
        bytes += static_cast<char>(c.unicode() >> 8);
        bytes += static_cast<char>(c.unicode() & 0xFF);
    }
    return '<' + bytes.toHex() + '>';
}

// Finds the key followed by a number and returns the digits of its last occurrence, with fim set
// to the end of that match. Without a match the result is empty and fim keeps its value.
QByteArray numeroDepois(const QByteArray &texto, const QByteArray &chave, qsizetype &fim)
{
    const QRegularExpression padrao(
        QRegularExpression::escape(QString::fromLatin1(chave)) + QStringLiteral("\\s+(\\d+)"));
    QRegularExpressionMatchIterator i = padrao.globalMatch(QString::fromLatin1(texto));
    QByteArray ultimo;
    while (i.hasNext()) {
        const QRegularExpressionMatch m = i.next();
        ultimo = m.captured(1).toLatin1();
        fim = m.capturedEnd();
    }
    return ultimo;
}

// The writer puts only the title and the creator in the document information; an update appended to
// the file gives it a new information dictionary with the author and the subject too, as viewers
// show them.
void completaInformacao(const QString &caminho, const QString &autor, const QString &assunto, const QString &titulo)
{
    const auto falha = [&caminho](const QString &motivo) {
        return Erro(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, motivo));
    };
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadWrite))
        throw falha(arquivo.errorString());
    // The update goes behind the existing bytes, so this size is the base of the file offsets
    // computed below.
    const qint64 tamanho = arquivo.size();
    arquivo.seek(std::max<qint64>(0, tamanho - 4096));
    const QByteArray cauda = arquivo.read(4096);
    // Only a classic trailer can be extended here; a file whose last 4096 bytes lack the keyword
    // is refused rather than changed.
    const qsizetype inicioTrailer = cauda.lastIndexOf("trailer");
    if (inicioTrailer < 0)
        throw falha(QStringLiteral("fim do PDF não reconhecido"));
    const QByteArray trailer = cauda.mid(inicioTrailer);
    qsizetype fim = 0;
    // /Size is one above the highest object number in use, so it serves as the number of the new
    // object: with /Size 42 the dictionary becomes object 42 and the new trailer says 43.
    const QByteArray objetos = numeroDepois(trailer, "/Size", fim);
    const QRegularExpression raiz(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
    const QRegularExpressionMatch achadaRaiz = raiz.match(QString::fromLatin1(trailer));
    // Goes into /Prev, through which readers reach the objects of the original table.
    const QByteArray xrefAnterior = numeroDepois(trailer, "startxref", fim);
    if (objetos.isEmpty() || !achadaRaiz.hasMatch() || xrefAnterior.isEmpty())
        throw falha(QStringLiteral("fim do PDF não reconhecido"));
    const QByteArray numero = objetos;
    const QByteArray data = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    QByteArray atualizacao = "\n";
    // Taken after the leading line break and before the object's text, so that it points at the
    // object number itself: in a file of 1000 bytes, 1001.
    const qint64 posicaoObjeto = tamanho + atualizacao.size();
    atualizacao += numero + " 0 obj\n<<\n/Title " + textoPdf(titulo) + "\n/Author " + textoPdf(autor) + "\n/Subject "
        + textoPdf(assunto) + "\n/Creator " + textoPdf(autor) + "\n/Producer " + textoPdf(autor)
        + "\n/CreationDate (D:" + data + ")\n>>\nendobj\n";
    // In the same way this must be taken right before the "xref" keyword is added.
    const qint64 posicaoXref = tamanho + atualizacao.size();
    // A cross-reference entry has to be exactly 20 bytes, hence the ten padded digits and the
    // blank before the line break.
    atualizacao += "xref\n" + numero + " 1\n" + QByteArray::number(posicaoObjeto).rightJustified(10, '0')
        + " 00000 n \ntrailer\n<<\n/Size " + QByteArray::number(numero.toLongLong() + 1) + "\n/Root "
        + achadaRaiz.captured(1).toLatin1() + "\n/Info " + numero + " 0 R\n/Prev " + xrefAnterior + "\n>>\nstartxref\n"
        + QByteArray::number(posicaoXref) + "\n%%EOF\n";
    // Reading moved the file position, so it is set back to the end. The flush brings out write
    // errors while they can still be reported.
    if (!arquivo.seek(tamanho) || arquivo.write(atualizacao) != atualizacao.size() || !arquivo.flush())
        throw falha(arquivo.errorString());
}

} // namespace

void ExportaPdf::grava(const Relatorio &relatorio, const QString &caminho, const std::function<void(int)> &progresso)
{
    const int total = relatorio.totalPaginas();
    // Page 0 is needed below for the first layout, before the loop starts.
    if (total == 0)
        throw Erro(QStringLiteral("O relatório não tem páginas para exportar."));
    // The writer truncates the file only once it can open it; test first so that a failure is told.
    {
        QFile teste(caminho);
        if (!teste.open(QIODevice::WriteOnly))
            throw Erro(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, teste.errorString()));
    }
    {
        QPdfWriter escritor(caminho);
        escritor.setResolution(resolucao);
        escritor.setCreator(autor);
        escritor.setTitle(titulo);
        escritor.setDocumentXmpMetadata(metadados(autor, assunto, titulo));
        // The page's own width and height carry its orientation, so Portrait leaves them
        // unswapped; a landscape page is simply wider than high.
        const auto layout = [](const PaginaPreparada &p) {
            return QPageLayout(QPageSize(p.tamanho(), QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF());
        };
        PaginaPreparada pagina = relatorio.pagina(0);
        // The layout has to be in place before begin opens the first page; for later pages it is
        // set before newPage for the same reason.
        escritor.setPageLayout(layout(pagina));
        // Declared after the writer, so it is destroyed first, also when an exception leaves this
        // block.
        QPainter pintor;
        if (!pintor.begin(&escritor))
            throw Erro(QStringLiteral("Não foi possível gravar o arquivo %1").arg(caminho));
        // Must use the writer's resolution, or the pages would come out at the wrong scale: 300
        // dpi gives about 11.8 dots per millimetre.
        const double pontosPorMm = resolucao / 25.4;
        for (int feitas = 0; feitas < total; ++feitas) {
            if (feitas > 0) {
                pagina = relatorio.pagina(feitas);
                escritor.setPageLayout(layout(pagina));
                escritor.newPage();
            }
            pagina.pinta(pintor, pontosPorMm);
            progresso(feitas + 1);
        }
        if (!pintor.end())
            throw Erro(QStringLiteral("Não foi possível gravar o arquivo %1").arg(caminho));
    }
    // The writer has closed the file by now.
    completaInformacao(caminho, autor, assunto, titulo);
}

} // namespace relatorio
