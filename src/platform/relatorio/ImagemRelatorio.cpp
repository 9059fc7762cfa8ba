/*
 * Loads a picture from disk and turns it into one drawable item for the page. The fitting mode
 * acts at two moments: taking the picture's size changes the object's own box at load time, while
 * proportional scaling is worked out on each draw and leaves the box alone.
 */
#include "ImagemRelatorio.h"

#include "Erro.h"

#include <QFileInfo>
#include <QImageReader>

namespace relatorio {

namespace {

// 96 pixels make 25.4 mm, so a picture 192 pixels wide takes 50.8 mm.
constexpr double kMmPorPixel = 25.4 / 96.0;

} // namespace

ImagemRelatorio::ImagemRelatorio(const QString &nome, const QRectF &caixa, Ajuste ajuste)
    : ObjetoRelatorio(nome, caixa)
    , m_ajuste(ajuste)
{ }

void ImagemRelatorio::carregaImagem(const QString &arquivo)
{
    const QFileInfo info(arquivo);
    if (!info.isFile())
        throw Erro(QStringLiteral("Arquivo de imagem não encontrado: %1").arg(arquivo));
    const QByteArray tipo = info.suffix().toLower().toLatin1();
    if (!QImageReader::supportedImageFormats().contains(tipo))
        throw Erro(QStringLiteral("Tipo de imagem desconhecido: %1").arg(arquivo));
    QImageReader leitor(arquivo, tipo);
    // The extension alone picks the decoder, so a PNG file named .jpg is refused instead of being
    // recognised by its content.
    leitor.setDecideFormatFromContent(false);
    QImage imagem = leitor.read();
    if (imagem.isNull())
        throw Erro(QStringLiteral("Imagem inválida: %1 (%2)").arg(arquivo, leitor.errorString()));
    // Every failure throws before this assignment, which is what keeps the previous picture and
    // box intact.
    m_imagem = std::move(imagem);
    if (m_ajuste == Ajuste::TamanhoDaImagem)
        defineCaixa(QRectF(caixa().topLeft(), QSizeF(m_imagem.width() * kMmPorPixel, m_imagem.height() * kMmPorPixel)));
}

void ImagemRelatorio::desenha(const QPointF &origem, const Expansor &, std::vector<ItemDesenhado> &saida) const
{
    if (m_imagem.isNull())
        return;
    ItemDesenhado item;
    item.tipo = ItemDesenhado::Tipo::Imagem;
    item.caixa = caixa().translated(origem);
    if (m_ajuste == Ajuste::Proporcional) {
        // A 200 x 100 pixel picture in a 50 x 50 mm box becomes 50 x 25 mm.
        const QSizeF ajustado = QSizeF(m_imagem.size()).scaled(item.caixa.size(), Qt::KeepAspectRatio);
        item.caixa.setSize(ajustado);
    }
    item.imagem = m_imagem;
    saida.push_back(std::move(item));
}

} // namespace relatorio
