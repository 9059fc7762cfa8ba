#pragma once

#include "BandaRelatorio.h"

#include <QMarginsF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace relatorio {

class ObjetoRelatorio;

// A report's design as read from a template file (XML, extension .fr3):
//
//   <relatorio>
//     <variaveis><variavel nome="TITULO" valor="'Sumário'"/></variaveis>
//     <pagina largura="210" altura="297" margens="10 10 10 10">       (mm; left top right bottom)
//       <banda tipo="titulo" altura="40">
//         <imagem nome="logo" x="0" y="0" largura="45" altura="18" ajuste="proporcional"/>
//         <texto x="0" y="20" largura="190" altura="8" fonte="Arial" tamanho="12" negrito="sim"
//                cor="#FFFFFF" fundo="#808080" alinhamento="centro" cresce="sim">[TITULO]</texto>
//         <linha x="0" y="0" largura="190" altura="0" espessura="2"/>
//       </banda>
//       <banda tipo="cabecalhoGrupo" altura="7" condicao='DataClipes."CLIENTE"' repete="sim">...</banda>
//       <banda tipo="dados" altura="6" dados="DataClipes" corLinhaPar="#DFDFDF" ordem="CLIENTE,CODIGO"
//              duracao="DURACAO">...</banda>
//       <banda tipo="sumario" altura="8"><texto ...>[TotalLinhas#] [TotalDuracao#]</texto></banda>
//     </pagina>
//   </relatorio>
//
// Band kinds: titulo, cabecalhoPagina, cabecalhoGrupo, dados, rodapeGrupo, sumario, rodapePagina.
// Sizes of fonts are points. Picture fits: estica (stretched into the box), proporcional (scaled into
// the box keeping its proportions), tamanhoDaImagem (the box takes the picture's size). A memo that
// "cresce" wraps its text and grows its band; the others keep to their box and end what does not
// fit in an ellipsis. A group header that "repete" is printed again on a page its group goes on to.
// The data band's "ordem" prints its rows by those fields; its "duracao" names
// the field the summary's [TotalDuracao#] adds up, beside [TotalLinhas#], the rows printed.
class ModeloRelatorio final
{
public:
    ModeloRelatorio() = default;
    Q_DISABLE_COPY_MOVE(ModeloRelatorio)

    // Reads a template file. Fails with Erro when it cannot be read or is not a template.
    static std::unique_ptr<ModeloRelatorio> le(const QString &arquivo);
    static std::unique_ptr<ModeloRelatorio> le(const QByteArray &conteudo, const QString &nomeArquivo);

    QSizeF tamanhoPagina { 210, 297 };
    QMarginsF margens { 10, 10, 10, 10 };
    // Variables in the template's order: name and expression.
    std::vector<std::pair<QString, QString>> variaveis;

    std::vector<std::unique_ptr<BandaRelatorio>> &bandas() { return m_bandas; }
    const std::vector<std::unique_ptr<BandaRelatorio>> &bandas() const { return m_bandas; }
    // The first band of that kind, or none.
    const BandaRelatorio *banda(TipoBanda tipo) const;
    ObjetoRelatorio *objeto(const QString &nome) const;

private:
    std::vector<std::unique_ptr<BandaRelatorio>> m_bandas;
};

} // namespace relatorio
