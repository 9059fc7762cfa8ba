/*
 * Rebuilds the prepared pages as an RTF document in which each page is a section and each drawn
 * item a paragraph framed at its place on the paper. Escritor produces the body first, collecting
 * fonts and colours as it meets them, and then puts the finished tables in front. Page header and
 * footer bands take another path: their texts become the section's header and footer groups, as
 * running text. conteudo returns the bytes, and grava writes them and reports progress once, at
 * the end.
 */
#include "ExportaRtf.h"

#include "CodePage.h"
#include "Erro.h"
#include "PaginaPreparada.h"
#include "Relatorio.h"

#include <QBuffer>
#include <QHash>

#include <cmath>

namespace relatorio {

namespace {

constexpr double kTwipsPorMm = 1440.0 / 25.4;

// For example, a width of 210 mm gives 11906 twips.
int twips(double mm)
{
    return static_cast<int>(std::lround(mm * kTwipsPorMm));
}

// RTF text: ASCII as it is (control characters escaped), everything else as \uN followed by the
// Windows-1252 byte a reader without Unicode shows instead (\'xx), or "?" where the code page has none.
QByteArray textoRtf(const QString &texto)
{
    QByteArray saida;
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        // These three have a meaning in RTF and would otherwise start a command or open or close a
        // group.
        if (u == u'\\' || u == u'{' || u == u'}') {
            saida += '\\';
            saida += static_cast<char>(u);
        } else if (u == u'\n') {
            // The blank ends the control word and is swallowed by the reader, so it adds no space
            // to the text. Control characters other than line feed and tab match no branch and are
            // left out.
            saida += "\\line ";
        } else if (u == u'\t') {
            saida += "\\tab ";
        } else if (u >= 0x20 && u < 0x80) {
            saida += static_cast<char>(u);
        } else if (u >= 0x20) {
            saida += "\\u" + QByteArray::number(static_cast<qint16>(u));
            const QByteArray ansi = CodePage::paraAnsi(QString(c));
            // A "?" can only be a substitute here, since the character itself is above 0x7F.
            if (ansi.size() == 1 && ansi[0] != '?')
                saida += "\\'" + ansi.toHex();
            else
                saida += '?';
        }
    }
    return saida;
}

// Holds the font and colour tables of one document while it is built. The body refers to them by
// index, so entries may be added but not removed or reordered.
class Escritor
{
public:
    QByteArray documento(const Relatorio &relatorio)
    {
        // Built before the tables although it follows them in the output, because fonte and cor
        // fill them as a side effect of formatting the items.
        QByteArray corpo;
        bool primeira = true;
        for (int p = 0; p < relatorio.totalPaginas(); ++p) {
            const PaginaPreparada pagina = relatorio.pagina(p);
            // Closes the section before it, so it stands between pages and not ahead of the first.
            if (!primeira)
                corpo += "\\sect";
            primeira = false;
            corpo += "\\sectd\\pgwsxn" + QByteArray::number(twips(pagina.tamanho().width())) + "\\pghsxn"
                + QByteArray::number(twips(pagina.tamanho().height()))
                + "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0\n";
            corpo += cabecalhoRodape("\\header", pagina, TipoBanda::CabecalhoPagina);
            corpo += cabecalhoRodape("\\footer", pagina, TipoBanda::RodapePagina);
            for (const PaginaPreparada::Faixa &faixa : pagina.faixas())
                if (faixa.tipo != TipoBanda::CabecalhoPagina && faixa.tipo != TipoBanda::RodapePagina)
                    for (const ItemDesenhado &item : faixa.itens)
                        corpo += quadro(item);
        }
        QByteArray fontes = "{\\fonttbl";
        for (int i = 0; i < m_fontes.size(); ++i)
            fontes += "{\\f" + QByteArray::number(i) + "\\fnil " + textoRtf(m_fontes[i]) + ";}";
        fontes += "}\n";
        // The lone semicolon is entry 0, the default colour, so the first colour in m_cores has
        // index 1.
        QByteArray cores = "{\\colortbl;";
        for (const QColor &c : m_cores)
            cores += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
                + QByteArray::number(c.blue()) + ';';
        cores += "}\n";
        return "{\\rtf1\\ansi\\ansicpg1252\\deff0\n" + fontes + cores + corpo + "}\n";
    }

private:
    int fonte(const QString &nome)
    {
        qsizetype i = m_fontes.indexOf(nome);
        if (i < 0) {
            m_fontes << nome;
            i = m_fontes.size() - 1;
        }
        return static_cast<int>(i);
    }

    // Index in the colour table (0 is the default colour).
    int cor(const QColor &c)
    {
        // The key leaves out transparency, so colours that differ only in it share one entry.
        const QRgb chave = c.rgb();
        const auto achada = m_indiceCor.constFind(chave);
        if (achada != m_indiceCor.constEnd())
            return *achada;
        m_cores.push_back(c);
        // Taken after the push, which makes it one more than the position in m_cores and so
        // accounts for entry 0.
        const int indice = static_cast<int>(m_cores.size());
        m_indiceCor.insert(chave, indice);
        return indice;
    }

    QByteArray formato(const ItemDesenhado &item)
    {
        // RTF gives font sizes in half points: 10.5 points become \fs21.
        QByteArray f = "\\f" + QByteArray::number(fonte(item.fonte)) + "\\fs"
            + QByteArray::number(static_cast<int>(std::lround(item.tamanho * 2))) + "\\cf"
            + QByteArray::number(cor(item.cor));
        if (item.negrito)
            f += "\\b";
        if (item.fundo.isValid())
            f += "\\highlight" + QByteArray::number(cor(item.fundo));
        // The blank ends the last control word; without it a text starting with a digit would be
        // read as part of its number.
        return f + ' ';
    }

    static QByteArray alinhamento(const ItemDesenhado &item)
    {
        if (item.alinhamento & Qt::AlignHCenter)
            return "\\qc";
        if (item.alinhamento & Qt::AlignRight)
            return "\\qr";
        return "\\ql";
    }

    // Collects the bands of one type into a header or footer group, one paragraph per band with
    // its texts parted by tabs. Their positions on the page are not kept. A page without such
    // texts gets no group at all.
    QByteArray cabecalhoRodape(const char *grupo, const PaginaPreparada &pagina, TipoBanda tipo)
    {
        QByteArray saida;
        for (const PaginaPreparada::Faixa &faixa : pagina.faixas()) {
            if (faixa.tipo != tipo)
                continue;
            QList<QByteArray> textos;
            for (const ItemDesenhado &item : faixa.itens)
                if (item.tipo == ItemDesenhado::Tipo::Texto)
                    textos << "{" + formato(item) + textoRtf(item.texto) + "}";
            if (!textos.isEmpty())
                saida += "\\pard\\plain " + textos.join("\\tab ") + "\\par\n";
        }
        if (saida.isEmpty())
            return {};
        return "{" + QByteArray(grupo) + ' ' + saida + "}\n";
    }

    static QByteArray posicao(const QRectF &caixa)
    {
        // Positions count from the edges of the page. The minus sign makes the height exact
        // instead of a minimum, and the lower limit of 1 matters because 0 would mean automatic
        // size.
        return "\\pard\\plain\\pvpg\\phpg\\posx" + QByteArray::number(twips(caixa.left())) + "\\posy"
            + QByteArray::number(twips(caixa.top())) + "\\absw" + QByteArray::number(std::max(1, twips(caixa.width())))
            + "\\absh-" + QByteArray::number(std::max(1, twips(caixa.height())));
    }

    QByteArray quadro(const ItemDesenhado &item)
    {
        switch (item.tipo) {
        case ItemDesenhado::Tipo::Texto:
            return posicao(item.caixa) + alinhamento(item) + (item.fundo.isValid() ? sombreamento(item.fundo) : "")
                + "{" + formato(item) + textoRtf(item.texto) + "}\\par\n";
        case ItemDesenhado::Tipo::Retangulo:
            // An empty paragraph whose shading is the rectangle; without a valid fill the item's
            // own colour is used.
            return posicao(item.caixa) + sombreamento(item.fundo.isValid() ? item.fundo : item.cor) + "\\par\n";
        case ItemDesenhado::Tipo::Linha:
            // Drawn as the bottom border of an empty frame, whose height is set to 0.5 mm whatever
            // the item's box says.
            return posicao(QRectF(item.caixa.topLeft(), QSizeF(item.caixa.width(), 0.5))) + "\\brdrb\\brdrs\\brdrw"
                + QByteArray::number(static_cast<int>(std::lround(item.espessura * 15))) + "\\par\n";
        case ItemDesenhado::Tipo::Imagem:
            return posicao(item.caixa) + imagem(item) + "\\par\n";
        }
        return {};
    }

    QByteArray sombreamento(const QColor &c) { return "\\cbpat" + QByteArray::number(cor(c)); }

    static QByteArray imagem(const ItemDesenhado &item)
    {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // An image that can't be encoded, such as a null one, leaves an empty frame in its place.
        if (!item.imagem.save(&buffer, "PNG"))
            return {};
        // The first pair of sizes is in the image's pixels, the goal pair in twips on paper, so
        // the picture is scaled to its box.
        return "{\\pict\\pngblip\\picw" + QByteArray::number(item.imagem.width()) + "\\pich"
            + QByteArray::number(item.imagem.height()) + "\\picwgoal" + QByteArray::number(twips(item.caixa.width()))
            + "\\pichgoal" + QByteArray::number(twips(item.caixa.height())) + "\n" + png.toHex() + "}";
    }

    QStringList m_fontes;
    std::vector<QColor> m_cores;
    QHash<QRgb, int> m_indiceCor;
};

} // namespace

QByteArray ExportaRtf::conteudo(const Relatorio &relatorio) const
{
    // A new Escritor for each call starts with empty tables, so one document's fonts and colours
    // don't reach the next.
    return Escritor().documento(relatorio);
}

void ExportaRtf::grava(const Relatorio &relatorio, const QString &caminho, const std::function<void(int)> &progresso)
{
    // The whole document is built in memory before gravaArquivo is called.
    gravaArquivo(caminho, conteudo(relatorio));
    progresso(relatorio.totalPaginas());
}

} // namespace relatorio
