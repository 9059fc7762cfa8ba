/*
 * Turns the XML of a template into a ModeloRelatorio, or throws an Erro at the first fault.
 * ModeloRelatorio::le reads the bytes and hands them to a Leitor, whose modelo walks the
 * variables, the page and its bands; banda builds a band and calls objeto for the elements inside
 * it. Attributes go through small typed readers that share one way to fail. The finished model
 * owns its bands, and the lookups at the end return plain pointers into it.
 */
#include "ModeloRelatorio.h"

#include "Erro.h"
#include "ImagemRelatorio.h"
#include "LinhaRelatorio.h"
#include "MemoRelatorio.h"

#include <QColor>
#include <QFile>

#include <pugixml.hpp>

#include <cstring>

namespace relatorio {

namespace {

struct NomeBanda
{
    const char *nome;
    TipoBanda tipo;
};

// Spelling of each kind in the template's "tipo" attribute, compared with case. A kind without a
// row here is refused by Leitor::banda.
constexpr NomeBanda kBandas[] = {
    { "titulo", TipoBanda::Titulo },
    { "cabecalhoPagina", TipoBanda::CabecalhoPagina },
    { "cabecalhoGrupo", TipoBanda::CabecalhoGrupo },
    { "dados", TipoBanda::Dados },
    { "rodapeGrupo", TipoBanda::RodapeGrupo },
    { "sumario", TipoBanda::Sumario },
    { "rodapePagina", TipoBanda::RodapePagina },
};

// Reads one template; every fault names the file and what is wrong.
class Leitor
{
public:
    explicit Leitor(const QString &arquivo)
        : m_arquivo(arquivo)
    { }

    // Being noreturn, it lets simNao and objeto end on a call to it without a return value. Both
    // arguments go into one arg call, so a "%1" inside motivo is left as it is.
    [[noreturn]] void falha(const QString &motivo) const
    {
        throw Erro(QStringLiteral("O arquivo de relatório %1 não é um modelo válido: %2").arg(m_arquivo, motivo));
    }

    // The default stands in for a missing attribute only; one that is present but empty gives an
    // empty string.
    QString texto(const pugi::xml_node &no, const char *atributo, const QString &padrao = {}) const
    {
        const pugi::xml_attribute a = no.attribute(atributo);
        return a ? QString::fromUtf8(a.value()) : padrao;
    }

    // Reads with a decimal point whatever the system's language, so "2.5" passes while "2,5", "-1"
    // and an empty value fail. Zero is allowed, as a horizontal rule has no height.
    double numero(const pugi::xml_node &no, const char *atributo, double padrao) const
    {
        const pugi::xml_attribute a = no.attribute(atributo);
        if (!a)
            return padrao;
        bool ok = false;
        const double valor = QString::fromUtf8(a.value()).toDouble(&ok);
        if (!ok || valor < 0)
            falha(QStringLiteral("valor \"%1\" de %2 em <%3>")
                      .arg(QString::fromUtf8(a.value()), QString::fromUtf8(atributo), QString::fromUtf8(no.name())));
        return valor;
    }

    // The default comes back unchecked, so callers pass an invalid QColor to mean "no colour";
    // Preparador tests corLinhaPar that way before shading.
    QColor cor(const pugi::xml_node &no, const char *atributo, const QColor &padrao) const
    {
        const pugi::xml_attribute a = no.attribute(atributo);
        if (!a)
            return padrao;
        const QColor c = QColor::fromString(QString::fromUtf8(a.value()));
        if (!c.isValid())
            falha(QStringLiteral("cor \"%1\"").arg(QString::fromUtf8(a.value())));
        return c;
    }

    // A missing attribute counts as "nao". Case matters, so "Sim" fails instead of being taken for
    // no.
    bool simNao(const pugi::xml_node &no, const char *atributo) const
    {
        const QString v = texto(no, atributo, QStringLiteral("nao"));
        if (v == u"sim")
            return true;
        if (v == u"nao" || v == u"não")
            return false;
        falha(QStringLiteral("valor \"%1\" de %2").arg(v, QString::fromUtf8(atributo)));
    }

    QRectF caixa(const pugi::xml_node &no) const
    {
        return { numero(no, "x", 0), numero(no, "y", 0), numero(no, "largura", 0), numero(no, "altura", 0) };
    }

    // Each axis has its own attribute and default: alinhamento="centro" alone gives AlignHCenter
    // with AlignTop.
    Qt::Alignment alinhamento(const pugi::xml_node &no) const
    {
        Qt::Alignment horizontal = Qt::AlignLeft;
        const QString h = texto(no, "alinhamento", QStringLiteral("esquerda"));
        if (h == u"centro")
            horizontal = Qt::AlignHCenter;
        else if (h == u"direita")
            horizontal = Qt::AlignRight;
        else if (h != u"esquerda")
            falha(QStringLiteral("alinhamento \"%1\"").arg(h));
        Qt::Alignment vertical = Qt::AlignTop;
        const QString v = texto(no, "vertical", QStringLiteral("topo"));
        if (v == u"centro")
            vertical = Qt::AlignVCenter;
        else if (v == u"base")
            vertical = Qt::AlignBottom;
        else if (v != u"topo")
            falha(QStringLiteral("alinhamento vertical \"%1\"").arg(v));
        return horizontal | vertical;
    }

    std::unique_ptr<ObjetoRelatorio> objeto(const pugi::xml_node &no) const
    {
        const QString nome = texto(no, "nome");
        if (std::strcmp(no.name(), "texto") == 0) {
            // child_value gives the first text child of the element, so text following a nested
            // element is not read.
            auto memo = std::make_unique<MemoRelatorio>(nome, caixa(no), QString::fromUtf8(no.child_value()));
            // A reference into the memo itself, so the assignments below change its style
            // directly.
            ItemDesenhado &e = memo->estilo();
            e.fonte = texto(no, "fonte", QStringLiteral("Arial"));
            e.tamanho = numero(no, "tamanho", 10);
            e.negrito = simNao(no, "negrito");
            e.cor = cor(no, "cor", Qt::black);
            e.fundo = cor(no, "fundo", QColor());
            e.alinhamento = alinhamento(no);
            memo->defineCresce(simNao(no, "cresce"));
            return memo;
        }
        if (std::strcmp(no.name(), "linha") == 0)
            return std::make_unique<LinhaRelatorio>(
                nome, caixa(no), numero(no, "espessura", 1), cor(no, "cor", Qt::black));
        if (std::strcmp(no.name(), "imagem") == 0) {
            const QString ajuste = texto(no, "ajuste", QStringLiteral("estica"));
            ImagemRelatorio::Ajuste tipo = ImagemRelatorio::Ajuste::Estica;
            if (ajuste == u"tamanhoDaImagem")
                tipo = ImagemRelatorio::Ajuste::TamanhoDaImagem;
            else if (ajuste == u"proporcional")
                tipo = ImagemRelatorio::Ajuste::Proporcional;
            else if (ajuste != u"estica")
                falha(QStringLiteral("ajuste de imagem \"%1\"").arg(ajuste));
            return std::make_unique<ImagemRelatorio>(nome, caixa(no), tipo);
        }
        // An unknown element fails the whole template instead of being dropped from the report
        // unnoticed.
        falha(QStringLiteral("objeto <%1>").arg(QString::fromUtf8(no.name())));
    }

    std::unique_ptr<BandaRelatorio> banda(const pugi::xml_node &no) const
    {
        const QString nomeTipo = texto(no, "tipo");
        const NomeBanda *achado = nullptr;
        for (const NomeBanda &b : kBandas)
            if (nomeTipo == QLatin1String(b.nome))
                achado = &b;
        // A missing "tipo" ends here too, since the empty name matches no row of kBandas.
        if (!achado)
            falha(QStringLiteral("banda do tipo \"%1\"").arg(nomeTipo));
        auto banda = std::make_unique<BandaRelatorio>(achado->tipo, numero(no, "altura", 0));
        banda->dados = texto(no, "dados");
        banda->condicao = texto(no, "condicao");
        banda->repete = simNao(no, "repete");
        banda->corLinhaPar = cor(no, "corLinhaPar", QColor());
        // "CLIENTE, CODIGO," gives the two fields CLIENTE and CODIGO: the empty last part is
        // skipped and the blank after the comma trimmed.
        banda->ordem = texto(no, "ordem").split(u',', Qt::SkipEmptyParts);
        for (QString &campo : banda->ordem)
            campo = campo.trimmed();
        banda->duracao = texto(no, "duracao");
        // Preparador evaluates the condition on each row to find where groups change, so a header
        // without one is refused at reading.
        if (banda->tipo() == TipoBanda::CabecalhoGrupo && banda->condicao.isEmpty())
            falha(QStringLiteral("cabeçalho de grupo sem condição"));
        // Text between the elements is passed over. Objects keep the order of the file, which is
        // also the order Preparador draws them in.
        for (const pugi::xml_node &filho : no.children())
            if (filho.type() == pugi::node_element)
                banda->objetos().push_back(objeto(filho));
        return banda;
    }

    std::unique_ptr<ModeloRelatorio> modelo(const QByteArray &conteudo) const
    {
        pugi::xml_document documento;
        // The parsed document lives only inside this method; what the model keeps is copied out of
        // it into Qt values.
        const pugi::xml_parse_result lido = documento.load_buffer(conteudo.constData(), conteudo.size());
        if (!lido)
            falha(QStringLiteral("%1 (posição %2)").arg(QString::fromUtf8(lido.description())).arg(lido.offset));
        const pugi::xml_node raiz = documento.child("relatorio");
        if (!raiz)
            falha(QStringLiteral("falta o elemento <relatorio>"));
        auto modelo = std::make_unique<ModeloRelatorio>();
        // Without <variaveis> the null node has no children and the loop does not run. Repeated
        // names are kept as separate entries.
        for (const pugi::xml_node &v : raiz.child("variaveis").children("variavel")) {
            const QString nome = texto(v, "nome");
            if (nome.isEmpty())
                falha(QStringLiteral("variável sem nome"));
            modelo->variaveis.emplace_back(nome, texto(v, "valor"));
        }
        const pugi::xml_node pagina = raiz.child("pagina");
        if (!pagina)
            falha(QStringLiteral("falta o elemento <pagina>"));
        modelo->tamanhoPagina = QSizeF(numero(pagina, "largura", 210), numero(pagina, "altura", 297));
        const QStringList margens
            = texto(pagina, "margens", QStringLiteral("10 10 10 10")).split(u' ', Qt::SkipEmptyParts);
        // The loop stops at the first part that is not a number, so ok holds only when there are
        // four parts and each one was read; "10 10 10" fails.
        bool ok = margens.size() == 4;
        double m[4] = {};
        for (int i = 0; ok && i < 4; ++i)
            m[i] = margens[i].toDouble(&ok);
        if (!ok)
            falha(QStringLiteral("margens da página"));
        modelo->margens = QMarginsF(m[0], m[1], m[2], m[3]);
        // Bands of the same kind are all kept, but ModeloRelatorio::banda finds just the first.
        for (const pugi::xml_node &b : pagina.children("banda"))
            modelo->bandas().push_back(banda(b));
        return modelo;
    }

private:
    QString m_arquivo;
};

} // namespace

std::unique_ptr<ModeloRelatorio> ModeloRelatorio::le(const QString &arquivo)
{
    QFile arquivoModelo(arquivo);
    if (!arquivoModelo.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível ler o arquivo de relatório %1: %2")
                       .arg(arquivo, arquivoModelo.errorString()));
    // The path serves as the name shown in error messages.
    return le(arquivoModelo.readAll(), arquivo);
}

std::unique_ptr<ModeloRelatorio> ModeloRelatorio::le(const QByteArray &conteudo, const QString &nomeArquivo)
{
    return Leitor(nomeArquivo).modelo(conteudo);
}

// The model keeps ownership; the pointer holds as long as the band stays in m_bandas.
const BandaRelatorio *ModeloRelatorio::banda(TipoBanda tipo) const
{
    for (const auto &b : m_bandas)
        if (b->tipo() == tipo)
            return b.get();
    return nullptr;
}

ObjetoRelatorio *ModeloRelatorio::objeto(const QString &nome) const
{
    for (const auto &b : m_bandas)
        for (const auto &o : b->objetos())
            if (!nome.isEmpty() && o->nome().compare(nome, Qt::CaseInsensitive) == 0)
                return o.get();
    return nullptr;
}

} // namespace relatorio
