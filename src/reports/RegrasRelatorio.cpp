/*
 * Builds the reports window's query texts: a dataset filter over the air log and the SQL that
 * counts plays per client and title. Both carry dates as text, in different forms: quoted in the
 * filter, between # marks in the SQL.
 */
#include "RegrasRelatorio.h"

#include "Localidade.h"
#include "RegrasRoteiro.h"
#include "TextoCitado.h"

namespace RegrasRelatorio {

QString filtroLog(const FiltroLog &filtro)
{
    using TextoCitado::citado;
    QString texto;
    if (filtro.cliente)
        texto += QStringLiteral(" cliente= ") + citado(*filtro.cliente);
    // The joining word is needed only after a client: client and code give cliente, and, programa,
    // while a code alone begins the text itself.
    if (!texto.isEmpty() && filtro.codigo)
        texto += QStringLiteral("  and ");
    if (filtro.codigo)
        texto += QStringLiteral(" programa=") + citado(*filtro.codigo);
    if (!texto.isEmpty())
        texto += QStringLiteral(" and  ");
    texto += QStringLiteral("  horario >=") + citado(RegrasRoteiro::dataFiltro(filtro.inicio))
        + QStringLiteral(" and horario <=") + citado(RegrasRoteiro::dataFiltro(filtro.fim));
    if (filtro.canal == 1 || filtro.canal == 2)
        texto += QStringLiteral(" and usuario =") + citado(QString::number(filtro.canal));
    return texto;
}

QString dataAccess(const QDate &data)
{
    return Localidade::dataNumerica(data, true);
}

QString sqlSumario(const QDate &inicio, const QDate &fim)
{
    return QStringLiteral("select count(*)as qtd , cliente, titulo  from log WHERE horario BETWEEN(#")
        + dataAccess(inicio) + QStringLiteral("#) AND (#") + dataAccess(fim) + QStringLiteral("#)")
        + QStringLiteral("group by cliente , titulo  order by count(*)  desc ");
}

} // namespace RegrasRelatorio
