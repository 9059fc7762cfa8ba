#pragma once

#include "BibliotecaClipes.h"
#include "DataHora.h"

#include <QDate>
#include <QString>

// Rules of the day's rundown in the main window, apart from the window: the filter texts, the
// break title, the start-time clock, the swap's break numbers and the grid's colours.
namespace RegrasRoteiro {

// CODIGO and TIPO of a break row.
inline const QString codigoBreak = QStringLiteral("BLOCO");
inline const QString tipoBreak = QStringLiteral("BK");
bool ehBreak(const QString &codigo);

// The weekday of a date as one digit, "1" Sunday to "7" Saturday.
QString digitoDiaSemana(const QDate &data);
// Day, month and four-digit year joined by the system's date separator ("15/09/2024").
QString dataFiltro(const QDate &data);
// The rundown store's filters: the day (Data='15/09/2024'), or the day and one programme
// (Data='15/09/2024'and PROGRAMA = 'JORNAL').
QString filtroDia(const QDate &data);
QString filtroDiaPrograma(const QDate &data, const QString &programa);
// The programme list's filter for the weekday of a date (DIASEMANA like '%1%').
QString filtroDiasSemana(const QDate &data);

// The break title: the programme, " BREAK # " and the break number.
QString tituloBreak(const QString &programa, const QString &numero);
// The number box's text after a click: read as a whole number (0 when it is not one) plus 1.
QString numeroSeguinte(const QString &numero);
// A break row's number as the swap writes it: read as a whole number (1 when it is not one) minus 1.
QString numeroAnterior(const QString &numero);

// A clip row's DURACAO at insertion: the length in whole seconds, rounded down.
double duracaoClipe(double cueIn, double cueOut);
// Seconds rounded to a whole number, a half going to the even neighbour (30.5 gives 30).
qint64 segundosArredondados(double segundos);
// The start-time clock moved on by a row's DURACAO (rounded as above).
TDateTime avancaRelogio(TDateTime relogio, double duracao);
// The clock's time of day as the system's long time text; past midnight it starts again at 00:00:00.
QString textoInicio(TDateTime relogio);

// Colours of a cell of the rundown grid, by the row's position in the view (from 1), whether it is
// the current row and whether it is a break row; the later rule wins.
using Cores = BibliotecaClipes::Cores;
Cores coresLinha(int recNo, bool selecionada, bool linhaBreak);

} // namespace RegrasRoteiro
