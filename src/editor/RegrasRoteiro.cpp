#include "RegrasRoteiro.h"

#include "Localidade.h"
#include "TextoCitado.h"

#include <QTime>

#include <cmath>
#include <limits>

namespace {

constexpr qint64 kMsPorDia = 86400000;

// A date-time as milliseconds on one line from the epoch, and back. Before the epoch the class
// library keeps the day negative and the time of day as a positive fraction (-1.25 is 29/12/1899
// 06:00), so the fraction always counts forward from the day's start.
qint64 paraMilissegundos(TDateTime valor)
{
    const double dias = std::trunc(valor);
    const double fracao = std::fabs(valor - dias);
    return static_cast<qint64>(dias) * kMsPorDia + std::llround(fracao * kMsPorDia);
}

TDateTime deMilissegundos(qint64 ms)
{
    qint64 dias = ms / kMsPorDia;
    qint64 resto = ms % kMsPorDia;
    if (resto < 0) {
        --dias;
        resto += kMsPorDia;
    }
    const double fracao = static_cast<double>(resto) / kMsPorDia;
    return dias >= 0 ? static_cast<double>(dias) + fracao : static_cast<double>(dias) - fracao;
}

// A whole number as the class library's StrToIntDef reads it (32 bits; blanks around allowed).
qint64 inteiroOu(const QString &texto, qint64 padrao)
{
    bool ok = false;
    const qint32 valor = texto.trimmed().toInt(&ok);
    return ok ? valor : padrao;
}

} // namespace

namespace RegrasRoteiro {

bool ehBreak(const QString &codigo)
{
    return codigo == codigoBreak;
}

QString digitoDiaSemana(const QDate &data)
{
    // Qt counts Monday 1 to Sunday 7.
    return QString::number(data.dayOfWeek() % 7 + 1);
}

QString dataFiltro(const QDate &data)
{
    return Localidade::dataNumerica(data);
}

QString filtroDia(const QDate &data)
{
    return QStringLiteral("Data=") + TextoCitado::citado(dataFiltro(data));
}

QString filtroDiaPrograma(const QDate &data, const QString &programa)
{
    return filtroDia(data) + QStringLiteral("and PROGRAMA = ") + TextoCitado::citado(programa);
}

QString filtroDiasSemana(const QDate &data)
{
    return QStringLiteral("DIASEMANA like ")
        + TextoCitado::citado(QLatin1Char('%') + digitoDiaSemana(data) + QLatin1Char('%'));
}

QString tituloBreak(const QString &programa, const QString &numero)
{
    return programa + QStringLiteral(" BREAK # ") + numero;
}

QString numeroSeguinte(const QString &numero)
{
    return QString::number(inteiroOu(numero, 0) + 1);
}

QString numeroAnterior(const QString &numero)
{
    return QString::number(inteiroOu(numero, 1) - 1);
}

double duracaoClipe(double cueIn, double cueOut)
{
    return std::floor(cueOut - cueIn);
}

qint64 segundosArredondados(double segundos)
{
    if (!std::isfinite(segundos))
        return 0;
    // Beyond this no double has a fraction, and the clock could not hold the milliseconds.
    constexpr double limite = 9.0e12;
    if (std::fabs(segundos) >= limite)
        return segundos < 0 ? -static_cast<qint64>(limite) : static_cast<qint64>(limite);
    const double inteiro = std::floor(segundos);
    const double fracao = segundos - inteiro;
    qint64 r = static_cast<qint64>(inteiro);
    if (fracao > 0.5 || (fracao == 0.5 && r % 2 != 0))
        ++r;
    return r;
}

TDateTime avancaRelogio(TDateTime relogio, double duracao)
{
    return deMilissegundos(paraMilissegundos(relogio) + segundosArredondados(duracao) * 1000);
}

QString textoInicio(TDateTime relogio)
{
    qint64 ms = paraMilissegundos(relogio) % kMsPorDia;
    if (ms < 0)
        ms += kMsPorDia;
    return Localidade::horaLonga(QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

Cores coresLinha(int recNo, bool selecionada, bool linhaBreak)
{
    // Clip rows share the library grid's dark rows and selection.
    if (linhaBreak)
        return { QColor(Qt::yellow), QColor(Qt::black) };
    return BibliotecaClipes::coresLinha(recNo, selecionada, false);
}

} // namespace RegrasRoteiro
