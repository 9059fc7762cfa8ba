/*
 * Turns the printed data rows of a prepared report into CSV bytes and writes them to a file.
 * conteudo goes through the pages in order, keeps the bands of type Dados and builds one line from
 * each band's text items by way of campo. grava writes the result in one go, so progress is
 * reported once, with the full page count.
 */
#include "ExportaCsv.h"

#include "CodePage.h"
#include "Erro.h"
#include "PaginaPreparada.h"
#include "Relatorio.h"

#include <algorithm>

namespace relatorio {

namespace {

QString campo(QString texto, const QString &separador)
{
    if (!texto.contains(separador) && !texto.contains(u'"') && !texto.contains(u'\n') && !texto.contains(u'\r'))
        return texto;
    // Inner quotes are doubled before the outer ones are added: a"b becomes "a""b".
    texto.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + texto + u'"';
}

} // namespace

QByteArray ExportaCsv::conteudo(const Relatorio &relatorio) const
{
    QString texto;
    for (int p = 0; p < relatorio.totalPaginas(); ++p) {
        const PaginaPreparada pagina = relatorio.pagina(p);
        for (const PaginaPreparada::Faixa &faixa : pagina.faixas()) {
            if (faixa.tipo != TipoBanda::Dados)
                continue;
            std::vector<const ItemDesenhado *> itens;
            for (const ItemDesenhado &item : faixa.itens)
                if (item.tipo == ItemDesenhado::Tipo::Texto)
                    itens.push_back(&item);
            // Items with the same left edge keep their order within the band.
            std::stable_sort(itens.begin(), itens.end(),
                [](const ItemDesenhado *a, const ItemDesenhado *b) { return a->caixa.left() < b->caixa.left(); });
            QStringList linha;
            for (const ItemDesenhado *item : itens)
                linha << campo(item->texto, separador);
            texto += linha.join(separador) + QStringLiteral("\r\n");
        }
    }
    return CodePage::paraAnsi(texto);
}

void ExportaCsv::grava(const Relatorio &relatorio, const QString &caminho, const std::function<void(int)> &progresso)
{
    gravaArquivo(caminho, conteudo(relatorio));
    progresso(relatorio.totalPaginas());
}

} // namespace relatorio
