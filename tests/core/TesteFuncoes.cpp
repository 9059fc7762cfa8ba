/*
 * Fixes the exact results of the helpers for timecode text, grid column widths, stored window
 * positions and file sizes. The first two are table suites in which each row becomes a test with a
 * generated name. The position tests write to and read from the same settings store as the
 * helpers, and the file tests work in the running test's own folder. Some of them need a second
 * process that holds a file open, which OutroProcesso provides.
 */
#include "Ambiente.h"
#include "PapeisGrade.h"
#include "funcoes.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>
#include <QWidget>

#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

// --- FormataTimecode -------------------------------------------------------------------------

struct CasoTimecode
{
    double segundos;
    // Hours, minutes, seconds and frames, at 30 frames a second.
    const char *texto;
};

// Lets a failure message show the seconds instead of the raw bytes of the struct.
void PrintTo(const CasoTimecode &c, std::ostream *os)
{
    *os << c.segundos;
}

class Timecode : public ::testing::TestWithParam<CasoTimecode>
{
};

TEST_P(Timecode, TextoDaTabela)
{
    EXPECT_EQ(FormataTimecode(GetParam().segundos), QString::fromUtf8(GetParam().texto));
}

// The frames fit adding a half and then truncating toward zero: 90.5 leaves 0.5 * 30 + 0.5 = 15.5,
// so 15, while -0.5 gives -15 + 0.5 = -14.5, so -14. Negative times carry the sign in each field
// that is not zero.
INSTANTIATE_TEST_SUITE_P(Tabela, Timecode,
    ::testing::Values(CasoTimecode { 0, "00:00:00:00" }, CasoTimecode { 90.5, "00:01:30:15" },
        CasoTimecode { 10.1, "00:00:10:03" }, CasoTimecode { 29.99, "00:00:29:30" },
        CasoTimecode { 3725.99, "01:02:05:30" }, CasoTimecode { 360000, "100:00:00:00" },
        CasoTimecode { -0.5, "00:00:00:-14" }, CasoTimecode { -1.5, "00:00:-01:-14" },
        // The nearest frame does not carry into the seconds; short fractions round down to frame 0.
        CasoTimecode { 59.984, "00:00:59:30" }, CasoTimecode { 0.0166, "00:00:00:00" },
        CasoTimecode { 0.0167, "00:00:00:01" }, CasoTimecode { 3599.5, "00:59:59:15" },
        CasoTimecode { -3661, "-01:-01:-01:00" },
        // The ends of a 32-bit count of seconds, and values past them or no number at all.
        CasoTimecode { 2147483647.5, "596523:14:07:15" }, CasoTimecode { -2147483648.0, "-596523:-14:-08:00" },
        CasoTimecode { 2147483648.0, "--:--:--:--" }, CasoTimecode { -2147483649.0, "--:--:--:--" },
        CasoTimecode { 1e300, "--:--:--:--" }, CasoTimecode { -1e300, "--:--:--:--" },
        CasoTimecode { std::numeric_limits<double>::infinity(), "--:--:--:--" },
        CasoTimecode { -std::numeric_limits<double>::infinity(), "--:--:--:--" },
        CasoTimecode { std::numeric_limits<double>::quiet_NaN(), "--:--:--:--" }),
    [](const ::testing::TestParamInfo<CasoTimecode> &info) {
        // Test names may hold only letters, digits and underscores, so -0.5 becomes
        // "caso6_00_00_00_m14". The index keeps the names unique, since several rows share the
        // text "--:--:--:--".
        QString nome = QString::fromLatin1(info.param.texto);
        nome.replace(QLatin1Char(':'), QLatin1Char('_')).replace(QLatin1Char('-'), QLatin1Char('m'));
        return QStringLiteral("caso%1_%2").arg(info.index).arg(nome).toStdString();
    });

// --- AjustaColunasGrid -----------------------------------------------------------------------

struct CasoGrade
{
    const char *nome;
    // Width of the whole grid; the 11-pixel row header, when shown, is taken out of it.
    int larguraCliente;
    bool linhas;
    bool indicador;
    // This and the next two lists run in parallel, one entry per column, and must have equal
    // lengths because the test indexes them together.
    std::vector<int> larguras;
    // 0 marks a column whose width must stay as it is; any other value marks one that may change
    // and is also its minimum width.
    std::vector<int> tags;
    std::vector<int> esperadas;
};

void PrintTo(const CasoGrade &c, std::ostream *os)
{
    *os << c.larguraCliente;
}

class AjusteColunas : public ::testing::TestWithParam<CasoGrade>
{
};

TEST_P(AjusteColunas, LargurasComoAsRegrasContam)
{
    const CasoGrade &c = GetParam();
    const int colunas = static_cast<int>(c.larguras.size());
    QStandardItemModel modelo(3, colunas);
    // An untagged column gets no header data at all, so the helper is also tested on a model that
    // lacks the role.
    for (int i = 0; i < colunas; ++i)
        if (c.tags[i] != 0)
            modelo.setHeaderData(i, Qt::Horizontal, c.tags[i], ui::PapelTagCampo);

    QTableView grade;
    grade.setModel(&modelo);
    // Without frame and scroll bars, the space for columns depends only on the grid's width and
    // the row header.
    grade.setFrameShape(QFrame::NoFrame);
    grade.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grade.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grade.setShowGrid(c.linhas);
    grade.verticalHeader()->setVisible(c.indicador);
    grade.verticalHeader()->setFixedWidth(11);
    grade.resize(c.larguraCliente, 200);
    // Shown before the sections are sized, so that the layout is settled when the widths are set
    // and the viewport is measured.
    grade.show();
    for (int i = 0; i < colunas; ++i)
        grade.horizontalHeader()->resizeSection(i, c.larguras[i]);
    // Stops the test if the style left a different space, since the expected widths would then
    // mean nothing.
    ASSERT_EQ(grade.viewport()->width(), c.larguraCliente - (c.indicador ? 11 : 0));

    AjustaColunasGrid(&grade);
    for (int i = 0; i < colunas; ++i)
        EXPECT_EQ(grade.columnWidth(i), c.esperadas[i]) << c.nome << " column " << i;
}

// The spare width is divided in whole pixels: 400 - 300 = 100 over three columns adds 33 to each,
// and the last pixel stays unused. In the row about the tag, 60 - 100 = -40 would take 20 from
// each column and leave 30, so the minimums 40 and 45 apply instead.
INSTANTIATE_TEST_SUITE_P(Casos, AjusteColunas,
    ::testing::Values(
        // 400 - (300 + 3 lines + 11 indicator) = 86, over two tagged columns.
        CasoGrade {
            "spare spread over tagged columns", 400, true, true, { 100, 100, 100 }, { 30, 0, 30 }, { 143, 100, 143 } },
        CasoGrade { "no lines, no indicator", 400, false, false, { 100, 100, 100 }, { 30, 30, 30 }, { 133, 133, 133 } },
        // 400 - 600 = -200, / 3 = -66 (truncated toward zero): each shrinks by the same amount.
        CasoGrade { "overfull grid shrinks every tagged column", 400, false, false, { 200, 200, 200 }, { 30, 30, 30 },
            { 134, 134, 134 } },
        CasoGrade { "never below the tag", 60, false, false, { 50, 50 }, { 40, 45 }, { 40, 45 } },
        CasoGrade { "no tagged column changes nothing", 400, true, true, { 50, 60 }, { 0, 0 }, { 50, 60 } },
        // 200 - (150 + 2) = 48 for one column.
        CasoGrade { "lines count one pixel each", 200, true, false, { 100, 50 }, { 0, 30 }, { 100, 98 } }),
    [](const ::testing::TestParamInfo<CasoGrade> &info) {
        // The case's description doubles as the test name, with everything but letters and digits
        // turned into underscores; two rows therefore need different descriptions.
        std::string nome = info.param.nome;
        for (char &c : nome)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return nome;
    });

// --- SalvaPosicaoForm / RestauraPosicaoForm --------------------------------------------------

namespace {
// Opens the store anew on each call, so a check reads what was saved and not a value held by the
// test.
QSettings armazem()
{
    return QSettings(
        QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ravelmont"), QStringLiteral("GRELHIX"));
}
} // namespace

TEST(PosicaoForm, SalvaTopoEEsquerdaSobONomeDaJanela)
{
    QWidget janela;
    janela.setObjectName(QStringLiteral("FrmVideoEdit"));
    janela.move(120, 80);
    SalvaPosicaoForm(&janela);
    EXPECT_EQ(armazem().value(QStringLiteral("topFrmVideoEdit")).toString(), QStringLiteral("80"));
    EXPECT_EQ(armazem().value(QStringLiteral("leftFrmVideoEdit")).toString(), QStringLiteral("120"));

    // A second window with the same object name takes over the first one's position, which shows
    // that the name alone forms the key.
    QWidget outra;
    outra.setObjectName(QStringLiteral("FrmVideoEdit"));
    outra.move(5, 6);
    RestauraPosicaoForm(&outra);
    EXPECT_EQ(outra.pos(), QPoint(120, 80));
}

// The two coordinates are judged apart: a missing, zero, negative or non-numeric one leaves that
// side where it was, while the other is still applied.
TEST(PosicaoForm, SoValoresPositivosSaoAplicados)
{
    struct Caso
    {
        const char *nome;
        const char *topo;
        const char *esquerda;
        QPoint esperada;
    };
    const Caso casos[] = {
        { "nothing stored", nullptr, nullptr, QPoint(7, 9) },
        { "top 0, left positive", "0", "55", QPoint(55, 9) },
        { "negative top", "-20", "30", QPoint(30, 9) },
        { "not a number", "abc", "12", QPoint(12, 9) },
        { "both positive", "40", "50", QPoint(50, 40) },
    };
    for (const Caso &c : casos) {
        // Empties the store so that no row sees the values of the row before.
        armazem().clear();
        {
            // The block ends this object's life before the restore, and its destructor writes out
            // any pending values.
            QSettings s = armazem();
            if (c.topo)
                s.setValue(QStringLiteral("topJanela"), QString::fromLatin1(c.topo));
            if (c.esquerda)
                s.setValue(QStringLiteral("leftJanela"), QString::fromLatin1(c.esquerda));
        }
        QWidget janela;
        janela.setObjectName(QStringLiteral("Janela"));
        janela.move(7, 9);
        RestauraPosicaoForm(&janela);
        EXPECT_EQ(janela.pos(), c.esperada) << c.nome;
        // Restoring must only read: a key that was absent before may not appear in the store
        // afterwards.
        EXPECT_FALSE(c.topo == nullptr && armazem().contains(QStringLiteral("topJanela"))) << c.nome;
    }
}

// --- TamanhoArquivo --------------------------------------------------------------------------

namespace {

// The largest 32-bit value, with all bits set.
constexpr quint32 kNaoAbriu = 4294967295u;

// The file is closed when f goes out of scope on return, so its full size is on disk before the
// caller measures it.
QString arquivoCom(const QString &nome, const QByteArray &conteudo)
{
    const QString caminho = QDir(teste::pastaTeste()).filePath(nome);
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write(conteudo);
    return caminho;
}

// Another process that keeps the file open (">>" for writing, "<" for reading) until it is killed.
class OutroProcesso final
{
public:
    // The shell opens the file as descriptor 3 and prints "pronto" only after that, so once the
    // line arrives the file is held. The second exec turns the shell into sleep under the same
    // process id, so kill() reaches the holder itself. The path travels as $1 and needs no
    // quoting.
    OutroProcesso(const QString &caminho, const char *redirecao)
    {
        m_processo.start(QStringLiteral("/bin/sh"),
            { QStringLiteral("-c"),
                QStringLiteral("exec 3%1\"$1\"; echo pronto; exec sleep 60").arg(QString::fromLatin1(redirecao)),
                QStringLiteral("sh"), caminho });
        m_pronto = m_processo.waitForReadyRead(5000) && m_processo.readLine().trimmed() == "pronto";
    }
    ~OutroProcesso()
    {
        m_processo.kill();
        m_processo.waitForFinished(5000);
    }
    OutroProcesso(const OutroProcesso &) = delete;
    OutroProcesso &operator=(const OutroProcesso &) = delete;

    bool pronto() const { return m_pronto; }
    // Waits for the end as well, because the file is let go only when the process is gone. The
    // destructor may run after this without harm.
    void encerra()
    {
        m_processo.kill();
        m_processo.waitForFinished(5000);
    }

private:
    QProcess m_processo;
    bool m_pronto = false;
};

} // namespace

TEST(TamanhoArquivo, TamanhoDeUmArquivoComum)
{
    EXPECT_EQ(TamanhoArquivo(arquivoCom(QStringLiteral("a.bin"), QByteArray(1234, 'x'))), 1234u);
    EXPECT_EQ(TamanhoArquivo(arquivoCom(QStringLiteral("vazio.bin"), QByteArray())), 0u);
}

TEST(TamanhoArquivo, SoOs32BitsBaixos)
{
    // 4294967296 + 5 does not fit in 32 bits; dropping the high part leaves 5.
    const QString caminho = arquivoCom(QStringLiteral("grande.bin"), QByteArray());
    QFile f(caminho);
    // A sparse file of 4 GiB + 5 bytes takes no room on disk.
    ASSERT_TRUE(f.resize((qint64(1) << 32) + 5));
    EXPECT_EQ(TamanhoArquivo(caminho), 5u);
}

// A missing file, an empty path and a folder all give the same result, which differs from the 0 of
// an empty file.
TEST(TamanhoArquivo, QueNaoPodeSerAbertoDaTodosOsBits)
{
    EXPECT_EQ(TamanhoArquivo(QDir(teste::pastaTeste()).filePath(QStringLiteral("nao-existe.bin"))), kNaoAbriu);
    EXPECT_EQ(TamanhoArquivo(QString()), kNaoAbriu);
    EXPECT_EQ(TamanhoArquivo(teste::pastaTeste()), kNaoAbriu);
}

TEST(TamanhoArquivo, AbertoParaEscritaPorOutroProcessoNaoAbre)
{
    // The ">>" redirection opens without truncating, so the 777 bytes are still there when the
    // writer ends and the size can be read again.
    const QString caminho = arquivoCom(QStringLiteral("copiando.bin"), QByteArray(777, 'c'));
    OutroProcesso escritor(caminho, ">>");
    ASSERT_TRUE(escritor.pronto());
    EXPECT_EQ(TamanhoArquivo(caminho), kNaoAbriu);
    escritor.encerra();
    EXPECT_EQ(TamanhoArquivo(caminho), 777u);
}

// Chosen behaviour: a file that another process only reads gives its size. The size sets the copy
// tab's progress bar while the copy reads the file on its own; a clip the playout is airing is
// open for reading, and copying it must neither fail nor leave the bar still. Linux has no share
// modes, so "without sharing" stands against writers only: a file still being written has no size
// to trust yet, and gives all bits set (the test above).
TEST(TamanhoArquivo, AbertoSoParaLeituraPorOutroProcessoAbre)
{
    const QString caminho = arquivoCom(QStringLiteral("tocando.bin"), QByteArray(321, 'p'));
    OutroProcesso leitor(caminho, "<");
    ASSERT_TRUE(leitor.pronto());
    EXPECT_EQ(TamanhoArquivo(caminho), 321u);
}

TEST(TamanhoArquivo, AbertoParaEscritaNesteProcessoTambemNaoAbre)
{
    // The writer is now a QFile in the test's own process, opened in Append mode to keep the 10
    // bytes. Closing it is enough for the size to come back.
    const QString caminho = arquivoCom(QStringLiteral("meu.bin"), QByteArray(10, 'm'));
    QFile escrita(caminho);
    ASSERT_TRUE(escrita.open(QIODevice::Append));
    EXPECT_EQ(TamanhoArquivo(caminho), kNaoAbriu);
    escrita.close();
    EXPECT_EQ(TamanhoArquivo(caminho), 10u);
}
