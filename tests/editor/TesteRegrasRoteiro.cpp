// The rundown's rules apart from the window: filters, break numbers, the start-time clock, colours
// and the export's texts.

#include "DataHora.h"
#include "ExportaRoteiro.h"
#include "RegrasRoteiro.h"
#include "RoteiroDeTeste.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Goes through QTime so the tests can give plain clock figures. The result is a fraction of a day,
// the unit in which 86400 one-second steps from 0 make 1.0 further down.
TDateTime hora(int h, int m, int s)
{
    return DataHora::deQTime(QTime(h, m, s));
}

} // namespace

TEST(RegrasRoteiro, FiltrosDeUmDomingo)
{
    const QDate domingo(2024, 9, 15);
    EXPECT_EQ(RegrasRoteiro::filtroDia(domingo), QStringLiteral("Data='15/09/2024'"));
    EXPECT_EQ(RegrasRoteiro::filtroDiaPrograma(domingo, QStringLiteral("JORNAL")),
        QStringLiteral("Data='15/09/2024'and PROGRAMA = 'JORNAL'"));
    // The name ends in two apostrophes. Doubling makes them four and the closing delimiter brings
    // the run to five; without the doubling the name's own quote would end the literal early.
    EXPECT_EQ(RegrasRoteiro::filtroDiaPrograma(domingo, QStringLiteral("D'AVILA ''")),
        QStringLiteral("Data='15/09/2024'and PROGRAMA = 'D''AVILA '''''"));
    EXPECT_EQ(RegrasRoteiro::filtroDiasSemana(domingo), QStringLiteral("DIASEMANA like '%1%'"));
    // Day and month always take two digits, the year four.
    EXPECT_EQ(RegrasRoteiro::filtroDia(QDate(987, 3, 5)), QStringLiteral("Data='05/03/0987'"));
}

TEST(RegrasRoteiro, DataDoFiltroComOSeparadorDoSistema)
{
    const OutraLocalidade alema(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(RegrasRoteiro::filtroDia(QDate(2024, 9, 15)), QStringLiteral("Data='15.09.2024'"));
}

TEST(RegrasRoteiro, DigitoDoDiaDaSemanaDeDomingoASabado)
{
    const QDate domingo(2024, 9, 15);
    // Sunday counts as 1 and Saturday as 7, unlike QDate::dayOfWeek(), where Monday is 1 and
    // Sunday 7.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(RegrasRoteiro::digitoDiaSemana(domingo.addDays(i)), QString::number(i + 1)) << i;
}

TEST(RegrasRoteiro, TituloENumerosDoBreak)
{
    EXPECT_EQ(
        RegrasRoteiro::tituloBreak(QStringLiteral("JORNAL"), QStringLiteral("2")), QStringLiteral("JORNAL BREAK # 2"));
    EXPECT_EQ(RegrasRoteiro::tituloBreak(QString(), QStringLiteral("1")), QStringLiteral(" BREAK # 1"));
    // A text has to fit 32 bits to be read as a number, but the result need not: 2147483647 gives
    // 2147483648, so the addition needs a wider type. Surrounding spaces are ignored, and counting
    // down does not stop at zero.
    const struct
    {
        const char *texto;
        const char *seguinte;
        const char *anterior;
    } casos[] = {
        { "1", "2", "0" }, { "9", "10", "8" }, { "", "1", "0" }, // not a number: 0 for the click, 1 for the swap
        { "x", "1", "0" }, { " 3 ", "4", "2" }, { "0", "1", "-1" }, { "2147483647", "2147483648", "2147483646" },
        { "99999999999", "1", "0" }, // beyond 32 bits it is not a number
    };
    for (const auto &c : casos) {
        EXPECT_EQ(RegrasRoteiro::numeroSeguinte(QString::fromLatin1(c.texto)), QLatin1String(c.seguinte)) << c.texto;
        EXPECT_EQ(RegrasRoteiro::numeroAnterior(QString::fromLatin1(c.texto)), QLatin1String(c.anterior)) << c.texto;
    }
}

TEST(RegrasRoteiro, DuracaoDoClipeEmSegundosInteirosParaBaixo)
{
    EXPECT_EQ(RegrasRoteiro::duracaoClipe(1.2, 31.9), 30.0);
    // The difference is -0.5, which rounds down to -1; truncation towards zero would give 0. A
    // negative length is returned as it is.
    EXPECT_EQ(RegrasRoteiro::duracaoClipe(10.0, 9.5), -1.0);
    EXPECT_EQ(RegrasRoteiro::duracaoClipe(0, 30), 30.0);
    EXPECT_EQ(RegrasRoteiro::duracaoClipe(0, 0), 0.0);
}

TEST(RegrasRoteiro, SegundosArredondadosMetadeParaOPar)
{
    // Ties go to the even neighbour on both sides of zero: 30.5 gives 30 and 31.5 gives 32.
    // std::round would give 31 for the first.
    const struct
    {
        double segundos;
        qint64 inteiro;
    } casos[] = { { 30.5, 30 }, { 31.5, 32 }, { 29.5, 30 }, { 74.5, 74 }, { 29.4, 29 }, { 29.6, 30 }, { 0.5, 0 },
        { -0.5, 0 }, { -1.5, -2 }, { -1.4, -1 }, { 15, 15 } };
    for (const auto &c : casos)
        EXPECT_EQ(RegrasRoteiro::segundosArredondados(c.segundos), c.inteiro) << c.segundos;
}

TEST(RegrasRoteiro, RelogioDosInicios)
{
    TDateTime relogio = hora(8, 0, 0);
    EXPECT_EQ(RegrasRoteiro::textoInicio(relogio), QStringLiteral("08:00:00"));
    // Rounding happens at each step, not on the sum: 29.5 counts as 30, so the clock moves 0 + 30
    // + 15 + 30 = 75 s. Rounding the total of 74.5 would give 74 and end at 08:01:14.
    for (double d : { 0.0, 30.0, 15.0, 29.5 })
        relogio = RegrasRoteiro::avancaRelogio(relogio, d);
    EXPECT_EQ(RegrasRoteiro::textoInicio(relogio), QStringLiteral("08:01:15"));

    // Past midnight the text starts again.
    relogio = RegrasRoteiro::avancaRelogio(hora(23, 59, 50), 30);
    EXPECT_EQ(RegrasRoteiro::textoInicio(relogio), QStringLiteral("00:00:20"));
    // Before the start of the day (a negative length), the time of the day before.
    relogio = RegrasRoteiro::avancaRelogio(0, -1);
    EXPECT_EQ(RegrasRoteiro::textoInicio(relogio), QStringLiteral("23:59:59"));
    EXPECT_EQ(RegrasRoteiro::textoInicio(RegrasRoteiro::avancaRelogio(relogio, 3)), QStringLiteral("00:00:02"));

    // Many small steps do not drift.
    relogio = 0;
    for (int i = 0; i < 86400; ++i)
        relogio = RegrasRoteiro::avancaRelogio(relogio, 1);
    EXPECT_EQ(RegrasRoteiro::textoInicio(relogio), QStringLiteral("00:00:00"));
    // The text cannot tell day 0 from day 1, so the value itself is compared, with no tolerance. A
    // plain running sum of 1/86400 gathers rounding errors and is not sure to land on exactly 1.0.
    EXPECT_EQ(relogio, 1.0);
}

TEST(RegrasRoteiro, CoresDaGrade)
{
    using Cores = RegrasRoteiro::Cores;
    const QColor branco(Qt::white);
    // The order of precedence is break, selection, parity: a break row keeps yellow on black even
    // when selected, and the odd or even record number matters only for an unselected clip row.
    const struct
    {
        const char *nome;
        int recNo;
        bool selecionada;
        bool linhaBreak;
        Cores cores;
    } casos[] = {
        { "clipe impar", 1, false, false, { branco, QColor(20, 23, 27) } },
        { "clipe par", 2, false, false, { branco, QColor(36, 41, 48) } },
        { "clipe selecionado", 3, true, false, { branco, QColor(0, 0, 128) } },
        { "break", 2, false, true, { QColor(Qt::yellow), QColor(Qt::black) } },
        { "break selecionado", 1, true, true, { QColor(Qt::yellow), QColor(Qt::black) } },
    };
    for (const auto &c : casos)
        EXPECT_EQ(RegrasRoteiro::coresLinha(c.recNo, c.selecionada, c.linhaBreak), c.cores) << c.nome;
}

TEST(ExportaRoteiro, NomePadraoDoArquivo)
{
    EXPECT_EQ(ExportaRoteiro::nomePadrao(QDate(2024, 9, 15)), QStringLiteral("ROT_15_09.txt"));
    const OutraLocalidade alema(QLocale(QLocale::German, QLocale::Germany));
    // Another separator stays: only "/" becomes "_".
    EXPECT_EQ(ExportaRoteiro::nomePadrao(QDate(2024, 9, 15)), QStringLiteral("ROT_15.09.txt"));
}

TEST(ExportaRoteiro, TextoDaDuracao)
{
    // These cases expect the decimal comma, so the loop has to run before the American locale is
    // set below. A null value gives an empty text, not "0".
    const struct
    {
        QVariant valor;
        const char *virgula;
    } casos[] = {
        { 30.0, "30" },
        { 74.5, "74,5" },
        { -1.0, "-1" },
        { 29.97, "29,97" },
        { 0.0, "0" },
        { 0.1 + 0.2, "0,3" }, // at most 15 significant digits
        { 12.366666666666667, "12,3666666666667" },
        { QVariant(), "" },
    };
    for (const auto &c : casos)
        EXPECT_EQ(ExportaRoteiro::textoDuracao(c.valor), QString::fromLatin1(c.virgula)) << c.virgula;
    const OutraLocalidade americana(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(ExportaRoteiro::textoDuracao(29.97), QStringLiteral("29.97"));
    EXPECT_EQ(ExportaRoteiro::textoDuracao(1234567.5), QStringLiteral("1234567.5"));
}

TEST(ExportaRoteiro, TrocaDaPastaDeStorage)
{
    const QString local = QStringLiteral("C:\\Storage");
    const QString destino = QStringLiteral("E:\\Storage");
    // The folder is matched as plain text: case counts, a second occurrence is replaced too, and a
    // longer name with the same beginning also changes.
    const struct
    {
        const char *campo;
        const char *resultado;
    } casos[] = {
        { "C:\\Storage\\CH\\CH000123.mp4", "E:\\Storage\\CH\\CH000123.mp4" },
        { "c:\\storage\\CH\\CH000123.mp4", "c:\\storage\\CH\\CH000123.mp4" },
        { "C:\\Storage\\a|C:\\Storage\\b", "E:\\Storage\\a|E:\\Storage\\b" },
        { "C:\\StorageOld\\x.mp4", "E:\\StorageOld\\x.mp4" },
        { "", "" },
    };
    for (const auto &c : casos)
        EXPECT_EQ(
            ExportaRoteiro::trocaPasta(QString::fromLatin1(c.campo), local, destino), QString::fromLatin1(c.resultado))
            << c.campo;
    // An empty search text needs its own case, because QString::replace would insert the new
    // folder around each character of "abc".
    EXPECT_EQ(ExportaRoteiro::trocaPasta(QStringLiteral("abc"), QString(), destino), QStringLiteral("abc"));
}

TEST(ExportaRoteiro, LinhasDeUmTexto)
{
    EXPECT_EQ(ExportaRoteiro::linhas(QString()), QStringList());
    EXPECT_EQ(ExportaRoteiro::linhas(QStringLiteral("a@x.com")), QStringList { QStringLiteral("a@x.com") });
    // "\r\n" ends one line, not two, and a terminator at the very end adds no empty last line. A
    // blank line in the middle is kept, as the next check shows.
    EXPECT_EQ(ExportaRoteiro::linhas(QStringLiteral("a\r\nb\nc\rd\r\n")),
        (QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d") }));
    EXPECT_EQ(ExportaRoteiro::linhas(QStringLiteral("a\r\n\r\nb")),
        (QStringList { QStringLiteral("a"), QString(), QStringLiteral("b") }));
}
