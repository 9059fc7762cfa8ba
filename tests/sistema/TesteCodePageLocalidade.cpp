#include "CodePage.h"
#include "Localidade.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage, ConverteSubstituiECorta)
{
    const struct
    {
        const char *nome;
        QString texto;
        int tamanho;
        QString esperado;
    } casos[] = {
        { "ascii inteiro", "JORNAL", 50, "JORNAL" },
        { "cortado no tamanho", "ABCDEFGHIJ", 8, "ABCDEFGH" },
        { "acentos do latim 1", QString::fromUtf8("AÇÃO É"), 50, QString::fromUtf8("AÇÃO É") },
        { "caracteres de 0x80 a 0x9F", QString::fromUtf8("€ “x” – …"), 50, QString::fromUtf8("€ “x” – …") },
        { "fora da pagina vira ?", QString::fromUtf8("ΩЖ中"), 50, "???" },
        { "emoji vira um ?", QString::fromUtf8("a😀b"), 50, "a?b" },
        { "corte depois da troca", QString::fromUtf8("ΩΩΩΩ"), 2, "??" },
        { "sem tamanho nao corta", QString(60, u'x'), 0, QString(60, u'x') },
    };
    for (const auto &c : casos)
        EXPECT_EQ(CodePage::ajusta(c.texto, c.tamanho), c.esperado) << c.nome;
    EXPECT_EQ(CodePage::paraAnsi(QString::fromUtf8("€é")), QByteArray("\x80\xe9"));
    EXPECT_EQ(CodePage::deAnsi(QByteArray("\x80\xe9\x93")), QString::fromUtf8("€é“"));
    // The five bytes the code page leaves undefined read as the control characters of the same value.
    const QChar controles[] = { QChar(0x81), QChar(0x8d), QChar(0x8f), QChar(0x90), QChar(0x9d) };
    EXPECT_EQ(CodePage::deAnsi(QByteArray("\x81\x8d\x8f\x90\x9d")), QString(controles, 5));
}

TEST(Localidade, PtBrDataHoraENumero)
{
    EXPECT_EQ(Localidade::formatoDataCurta(), "dd/MM/yyyy");
    EXPECT_EQ(Localidade::formatoHoraLonga(), "HH:mm:ss");
    EXPECT_EQ(Localidade::separadorDecimal(), u',');
    EXPECT_EQ(Localidade::separadorData(), u'/');
    EXPECT_EQ(Localidade::dataCurta(QDate(2024, 3, 5)), "05/03/2024");
    EXPECT_EQ(Localidade::horaLonga(QTime(8, 0, 30)), "08:00:30");
    // Midnight is left out of the text, so a value at 00:00 reads as a date alone.
    EXPECT_EQ(Localidade::dataHora(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), "05/03/2024");
    EXPECT_EQ(Localidade::dataHora(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 50))), "05/03/2024 23:59:50");
    EXPECT_EQ(Localidade::leDataCurta("16/09/2024"), QDate(2024, 9, 16));
    EXPECT_FALSE(Localidade::leDataCurta("31/02/2024"));
    EXPECT_FALSE(Localidade::leDataCurta("2024-09-16"));
    EXPECT_EQ(Localidade::leDataHora("02/10/2024 10:30"), QDateTime(QDate(2024, 10, 2), QTime(10, 30)));
    EXPECT_EQ(Localidade::leDataHora("02/10/2024 10:30:05"), QDateTime(QDate(2024, 10, 2), QTime(10, 30, 5)));
    EXPECT_EQ(Localidade::leNumero("29,5"), 29.5);
    // Reading takes either decimal separator, while writing uses the comma.
    EXPECT_EQ(Localidade::leNumero("29.5"), 29.5);
    EXPECT_FALSE(Localidade::leNumero("abc"));
    EXPECT_FALSE(Localidade::leNumero(""));
    EXPECT_EQ(Localidade::numero(74.5), "74,5");
    EXPECT_EQ(Localidade::numero(30), "30");
    // The shortest digits that read back as the same double are written, so the sum is not rounded
    // to 0,3.
    EXPECT_EQ(Localidade::numero(0.1 + 0.2), "0,30000000000000004");
}

// Restores the pinned locale when a test of another locale ends.
class LocalidadeTemporaria
{
public:
    // m_anterior is default-constructed before this body runs and so holds the default locale of
    // that moment. Assigning it after setDefault() would save the new locale instead.
    explicit LocalidadeTemporaria(const QLocale &outra) { QLocale::setDefault(outra); }
    ~LocalidadeTemporaria() { QLocale::setDefault(m_anterior); }

private:
    QLocale m_anterior;
};

TEST(Localidade, DataCurtaNumericaEmOutrasLocalidades)
{
    struct Caso
    {
        QLocale localidade;
        const char *formato;
        const char *hoje;
    };
    const Caso casos[] = {
        { QLocale::c(), "dd/MM/yyyy", "05/03/2024" },
        { QLocale(QLocale::English, QLocale::UnitedStates), "M/d/yyyy", "3/5/2024" },
        { QLocale(QLocale::German, QLocale::Germany), "dd.MM.yyyy", "05.03.2024" },
    };
    for (const auto &c : casos) {
        // Lives for one turn of the loop, so each case starts from the original locale even when a
        // check fails.
        LocalidadeTemporaria trocada(c.localidade);
        SCOPED_TRACE(c.localidade.name().toStdString());
        EXPECT_EQ(Localidade::formatoDataCurta(), QString::fromLatin1(c.formato));
        EXPECT_EQ(Localidade::dataCurta(QDate(2024, 3, 5)), QString::fromLatin1(c.hoje));
        EXPECT_EQ(Localidade::leDataCurta(QString::fromLatin1(c.hoje)), QDate(2024, 3, 5));
    }
}

TEST(Localidade, DataDeFiltroEDiaPrimeiroEmQualquerOrdemRegional)
{
    {
        LocalidadeTemporaria trocada(QLocale(QLocale::English, QLocale::UnitedStates));
        // Filter dates are day first even where the locale puts the month first: this is 5 March,
        // not 3 May.
        EXPECT_EQ(Localidade::leDataFiltro("05/03/2024"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        EXPECT_EQ(Localidade::leDataFiltro("15/09/2024"), QDateTime(QDate(2024, 9, 15), QTime(0, 0)));
    }
    {
        LocalidadeTemporaria trocada(QLocale::c());
        EXPECT_EQ(Localidade::leDataFiltro("21/12/2026"), QDateTime(QDate(2026, 12, 21), QTime(0, 0)));
    }
    // Both guards are gone here, so these run under the original locale. A two-digit year, an
    // impossible day and an hour of 25 are refused, not adjusted.
    EXPECT_EQ(Localidade::leDataFiltro("02/10/2024 10:30"), QDateTime(QDate(2024, 10, 2), QTime(10, 30)));
    EXPECT_EQ(Localidade::leDataFiltro("02/10/2024 10:30:05"), QDateTime(QDate(2024, 10, 2), QTime(10, 30, 5)));
    EXPECT_FALSE(Localidade::leDataFiltro("31/02/2024"));
    EXPECT_FALSE(Localidade::leDataFiltro("16/09/24"));
    EXPECT_FALSE(Localidade::leDataFiltro("16/09/2024 25:00"));
    EXPECT_FALSE(Localidade::leDataFiltro("abc"));
}

} // namespace
