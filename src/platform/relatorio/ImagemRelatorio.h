#pragma once

#include "ObjetoRelatorio.h"

#include <QImage>

namespace relatorio {

// A picture object, such as the company logo "logo".
class ImagemRelatorio final : public ObjetoRelatorio
{
public:
    // TamanhoDaImagem: the box takes the picture's size (its pixels at 96 dpi) from its top left
    // corner; Estica: the picture is stretched into the box; Proporcional: the picture is scaled to
    // fit the box keeping its proportions, from the box's top left corner.
    enum class Ajuste { TamanhoDaImagem, Estica, Proporcional };

    ImagemRelatorio(const QString &nome, const QRectF &caixa, Ajuste ajuste);

    Ajuste ajuste() const { return m_ajuste; }
    const QImage &imagem() const { return m_imagem; }

    // Reads the picture in the kind its extension names. Fails with Erro when the file is missing
    // or is not a readable picture of that kind; the object then keeps its previous picture.
    void carregaImagem(const QString &arquivo);

    void desenha(const QPointF &origem, const Expansor &expande, std::vector<ItemDesenhado> &saida) const override;

private:
    Ajuste m_ajuste;
    QImage m_imagem;
};

} // namespace relatorio
