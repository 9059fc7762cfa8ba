// The chunked file copy on real files.

#include "Ambiente.h"
#include "CopiaArquivo.h"
#include "Erro.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QStringList>
#include <QTemporaryDir>

#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

// filePath only joins the two parts: the name may be missing on disk, and a leading "./" is kept
// as given, which one of the failure cases relies on.
QString caminho(const QString &nome)
{
    return QDir(teste::pastaTeste()).filePath(nome);
}

// The bytes repeat with a period of 23, so data moved by a distance that is not a multiple of 23
// compares as different. Another semente gives content that can be told apart from the default
// one.
QByteArray conteudo(qint64 tamanho, char semente = 'a')
{
    QByteArray dados(tamanho, Qt::Uninitialized);
    for (qint64 i = 0; i < tamanho; ++i)
        dados[i] = static_cast<char>(semente + i % 23);
    return dados;
}

void escreve(const QString &arquivo, const QByteArray &dados)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(dados), dados.size());
}

// An empty array stands for an empty file and also for one that cannot be opened, so a match with
// non-empty data proves that the file exists too.
QByteArray le(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The copy with every signal written into one log, in order.
struct CopiaRegistrada
{
    // The connections below capture this, so the object has to stay where it was built; the
    // QObject member already rules out copying it. They are made in the constructor, ahead of
    // those of the tests, so a signal is in the log before a test's own handler for it runs.
    CopiaArquivo copia;
    QStringList registro;

    CopiaRegistrada(const QString &origem, const QString &destino)
    {
        copia.defineOrigem(origem);
        copia.defineDestino(destino);
        QObject::connect(&copia, &CopiaArquivo::antesDeAbrir, [this] { registro << QStringLiteral("antes"); });
        QObject::connect(
            &copia, &CopiaArquivo::progresso, [this](qint64 copiados) { registro << QString::number(copiados); });
        QObject::connect(&copia, &CopiaArquivo::depoisDeCopiar, [this] { registro << QStringLiteral("depois"); });
    }
};

// Sizes are written in terms of the block, so the cases keep their meaning if the block size
// changes.
constexpr qint64 B = CopiaArquivo::TamanhoBloco;

struct CasoBlocos
{
    const char *nome;
    qint64 tamanho;
    // The running totals expected from the progress signal, in order: bytes copied so far, not the
    // size of each block.
    std::vector<qint64> progresso;
};

// Empty because it only binds the parameter type to the test.
class BlocosDaCopia : public ::testing::TestWithParam<CasoBlocos>
{
};

// One progress signal per block, the last block being the first short one (empty when the size is
// a whole number of blocks).
TEST_P(BlocosDaCopia, ProgressoAcumuladoPorBlocoEConteudoIgual)
{
    const CasoBlocos &c = GetParam();
    const QByteArray dados = conteudo(c.tamanho);
    escreve(caminho(QStringLiteral("origem.mxf")), dados);
    CopiaRegistrada r(caminho(QStringLiteral("origem.mxf")), caminho(QStringLiteral("destino.mxf")));

    r.copia.copia();

    // The log is compared as a whole, so a missing, repeated or misplaced signal fails just as a
    // wrong total does.
    QStringList esperado { QStringLiteral("antes") };
    for (const qint64 n : c.progresso)
        esperado << QString::number(n);
    esperado << QStringLiteral("depois");
    EXPECT_EQ(r.registro, esperado);
    EXPECT_EQ(le(caminho(QStringLiteral("destino.mxf"))), dados);
    EXPECT_FALSE(r.copia.emAndamento());
}

// A size gives size / B + 1 signals. An empty file ends on its first block, with a total of 0.
// Exactly B bytes give one full block and then an empty one that repeats the total: B, B. With 2 *
// B + 452 bytes the third block is short and ends the copy.
INSTANTIATE_TEST_SUITE_P(Tamanhos, BlocosDaCopia,
    ::testing::Values(CasoBlocos { "vazio", 0, { 0 } }, CasoBlocos { "menosDeUmBloco", B - 1, { B - 1 } },
        CasoBlocos { "umBlocoExato", B, { B, B } }, CasoBlocos { "umBlocoEUmByte", B + 1, { B, B + 1 } },
        CasoBlocos { "doisBlocosExatos", 2 * B, { B, 2 * B, 2 * B } },
        CasoBlocos { "tresBlocosIncompletos", 2 * B + 452, { B, 2 * B, 2 * B + 452 } }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(CopiaArquivo, EventosPendentesSaoAtendidosAntesDeCadaBloco)
{
    escreve(caminho(QStringLiteral("origem.mxf")), conteudo(2 * B + 452));
    CopiaRegistrada r(caminho(QStringLiteral("origem.mxf")), caminho(QStringLiteral("destino.mxf")));
    // Each progress leaves an event in the queue; the copy handles it before the next block.
    QObject::connect(&r.copia, &CopiaArquivo::progresso, [&r] {
        QMetaObject::invokeMethod(
            &r.copia, [&r] { r.registro << QStringLiteral("evento"); }, Qt::QueuedConnection);
    });
    // No progress comes before the first block, so this event is queued by hand to show that the
    // queue is served there as well.
    QMetaObject::invokeMethod(
        &r.copia, [&r] { r.registro << QStringLiteral("evento"); }, Qt::QueuedConnection);

    r.copia.copia();

    // The first event comes after "antes", so the opening signal is raised before the queue is
    // served. The event queued by the last progress is not in the log: no block follows it, and
    // "depois" comes at once. It is dropped together with r.copia, its receiver.
    EXPECT_EQ(r.registro,
        QStringList({ "antes", "evento", QString::number(B), "evento", QString::number(2 * B), "evento",
            QString::number(2 * B + 452), "depois" }));
}

TEST(CopiaArquivo, SubstituiDestinoExistenteEDaAOCopiaADataEHoraDaOrigem)
{
    const QString origem = caminho(QStringLiteral("origem.mxf"));
    const QString destino = caminho(QStringLiteral("destino.mxf"));
    const QByteArray dados = conteudo(3000);
    escreve(origem, dados);
    // The old file is longer than the new one, 9000 bytes against 3000, so a tail left behind
    // would show.
    escreve(destino, conteudo(9000, 'k'));
    // The 890 milliseconds are there on purpose: a time carried over in whole seconds would not
    // compare equal.
    const QDateTime momento(QDate(2021, 3, 4), QTime(5, 6, 7, 890));
    {
        QFile f(origem);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(momento, QFileDevice::FileModificationTime));
    }
    CopiaRegistrada r(origem, destino);

    r.copia.copia();

    EXPECT_EQ(le(destino), dados);
    EXPECT_EQ(QFileInfo(destino).lastModified(), momento);

    // Switched off, the copy keeps the time of its writing.
    escreve(destino, conteudo(10));
    r.copia.defineCopiaDataHora(false);
    r.copia.copia();
    EXPECT_EQ(le(destino), dados);
    EXPECT_NE(QFileInfo(destino).lastModified(), momento);
}

TEST(CopiaArquivo, CancelarTerminaDepoisDoBlocoEmCurso)
{
    const QString origem = caminho(QStringLiteral("origem.mxf"));
    const QByteArray dados = conteudo(5 * B);
    escreve(origem, dados);
    CopiaRegistrada r(origem, caminho(QStringLiteral("destino.mxf")));
    // The cancel arrives while the second progress is being reported. That block is already
    // written, so it stays, and the third one is not copied.
    const auto cancelamento = QObject::connect(&r.copia, &CopiaArquivo::progresso, [&r](qint64 copiados) {
        if (copiados == 2 * B)
            r.copia.cancela();
    });

    r.copia.copia();
    // A cancelled copy ends in the normal way: "depois" is raised and no exception leaves copia.
    EXPECT_EQ(r.registro, QStringList({ "antes", QString::number(B), QString::number(2 * B), "depois" }));
    // Unlike a copy that fails, a cancelled one leaves the bytes copied so far under the
    // destination's name.
    EXPECT_EQ(le(caminho(QStringLiteral("destino.mxf"))), dados.left(2 * B));

    // The next copy starts with the flag cleared.
    QObject::disconnect(cancelamento);
    r.copia.cancela();
    r.copia.copia();
    EXPECT_EQ(le(caminho(QStringLiteral("destino.mxf"))), dados);
}

struct CasoFalha
{
    const char *nome;
    // Source and destination are names under the test folder.
    const char *origem;
    const char *destino;
    // Tells whether "antes" is expected: it is raised once the source is open, so a missing source
    // fails before it.
    bool antesDeAbrir;
    const char *inicioMensagem;
};

class FalhaDaCopia : public ::testing::TestWithParam<CasoFalha>
{
};

// Every failure still raises the end of the copy, then goes on to the caller.
TEST_P(FalhaDaCopia, DepoisDeCopiarEDepoisAFalha)
{
    const CasoFalha &c = GetParam();
    const QByteArray dados = conteudo(1500);
    // Written in each case, even when the copy is given another source, so that the last check has
    // a file to look at.
    escreve(caminho(QStringLiteral("origem.mxf")), dados);
    CopiaRegistrada r(caminho(QString::fromLatin1(c.origem)), caminho(QString::fromLatin1(c.destino)));
    QString mensagem;

    // A plain try block is used because the message is needed afterwards. An exception of another
    // type is not caught here and fails the test by itself.
    try {
        r.copia.copia();
        ADD_FAILURE() << "the copy did not fail";
    } catch (const Erro &erro) {
        mensagem = erro.mensagem();
    }

    // The text has accents and is read as UTF-8; only its start is compared, since the file name
    // follows.
    EXPECT_TRUE(mensagem.startsWith(QString::fromUtf8(c.inicioMensagem))) << mensagem.toStdString();
    // No progress is expected: these copies fail before the first block is reported.
    QStringList esperado;
    if (c.antesDeAbrir)
        esperado << QStringLiteral("antes");
    esperado << QStringLiteral("depois");
    EXPECT_EQ(r.registro, esperado);
    EXPECT_FALSE(r.copia.emAndamento());
    // The source is never touched.
    EXPECT_EQ(le(caminho(QStringLiteral("origem.mxf"))), dados);
}

// The last three cases open the source and fail on the destination. In two of them source and
// destination are one file; "./origem.mxf" differs as text from "origem.mxf", so comparing the two
// paths as strings would miss it.
INSTANTIATE_TEST_SUITE_P(Casos, FalhaDaCopia,
    ::testing::Values(
        CasoFalha { "origemAusente", "falta.mxf", "destino.mxf", false, "Não foi possível abrir o arquivo" },
        CasoFalha {
            "pastaDeDestinoAusente", "origem.mxf", "nao/existe/destino.mxf", true, "Não foi possível criar o arquivo" },
        // Creating the destination would empty the source.
        CasoFalha { "destinoEAOrigem", "origem.mxf", "origem.mxf", true, "Não foi possível criar o arquivo" },
        CasoFalha {
            "destinoEAOrigemPorOutroCaminho", "origem.mxf", "./origem.mxf", true, "Não foi possível criar o arquivo" }),
    [](const auto &info) { return std::string(info.param.nome); });

// A copy that cannot create its destination, or has no source, fails and leaves the folder as it
// was: no file, no folder, nothing half copied.
TEST(CopiaArquivo, DestinoQueNaoPodeSerCriadoNaoDeixaArquivo)
{
    const QString pasta = caminho(QStringLiteral("copias"));
    // Lists the tree below the folder, hidden entries and subfolders included, as one sorted text.
    // A temporary file with a hidden name or a folder created on the way would change it.
    const auto conteudoDaPasta = [&pasta] {
        QStringList itens;
        QDirIterator it(pasta, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            itens << QDir(pasta).relativeFilePath(it.next());
        itens.sort();
        return itens.join(QLatin1Char(' ')).toStdString();
    };
    const struct
    {
        const char *nome;
        const char *origem;
        const char *destino;
    } casos[] = {
        { "uma pasta no lugar do destino", "origem.mxf", "ocupado.mxf" },
        { "pasta do destino ausente", "origem.mxf", "nao/existe/destino.mxf" },
        { "origem ausente", "falta.mxf", "destino.mxf" },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // The folder is built anew for each case, so what one case leaves cannot pass for the
        // result of the next.
        QDir(pasta).removeRecursively();
        // mkpath creates the folder and, inside it, a directory named like the destination file of
        // the first case, so a file cannot take that name.
        ASSERT_TRUE(QDir().mkpath(QDir(pasta).filePath(QStringLiteral("ocupado.mxf"))));
        escreve(QDir(pasta).filePath(QStringLiteral("origem.mxf")), conteudo(3000));
        const std::string antes = conteudoDaPasta();
        CopiaRegistrada r(
            QDir(pasta).filePath(QString::fromLatin1(c.origem)), QDir(pasta).filePath(QString::fromLatin1(c.destino)));
        EXPECT_THROW(r.copia.copia(), Erro);
        EXPECT_EQ(conteudoDaPasta(), antes);
        EXPECT_EQ(le(QDir(pasta).filePath(QStringLiteral("origem.mxf"))), conteudo(3000));
    }
}

// The files of the folder, hidden ones included.
QStringList arquivosDaPasta(const QString &pasta)
{
    // QDir::System also brings in broken links and special files, which QDir::Files alone would
    // leave out.
    QStringList nomes = QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    nomes.sort();
    return nomes;
}

// A link planted under the destination's name is replaced by the copy; the file it pointed to is
// not written.
TEST(CopiaArquivo, LinkNoDestinoESubstituidoSemTocarNoAlvo)
{
    // The destination gets a folder of its own, so the listing at the end holds nothing but what
    // the copy left there.
    const QString pasta = QDir(teste::pastaTeste()).filePath(QStringLiteral("destino"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString alvo = caminho(QStringLiteral("configuracao.ini"));
    const QByteArray original = conteudo(700, 'q');
    escreve(alvo, original);
    const QString destino = QDir(pasta).filePath(QStringLiteral("CLIPE.MXF"));
    // On Unix this makes a symbolic link. Opening the destination by its name for writing would
    // follow it and overwrite alvo.
    ASSERT_TRUE(QFile::link(alvo, destino));
    const QByteArray dados = conteudo(B + 99);
    escreve(caminho(QStringLiteral("origem.mxf")), dados);
    CopiaRegistrada r(caminho(QStringLiteral("origem.mxf")), destino);

    r.copia.copia();

    EXPECT_EQ(le(alvo), original);
    // The content alone would not tell: reading through a link would show the copied bytes as
    // well. Together with the untouched target this shows that the name is now a file of its own.
    EXPECT_FALSE(QFileInfo(destino).isSymLink());
    EXPECT_EQ(le(destino), dados);
    EXPECT_EQ(arquivosDaPasta(pasta), QStringList { QStringLiteral("CLIPE.MXF") });
}

// The copy runs in a process whose file size limit stops it part-way, as a full disk would: the
// previous destination stays whole, no partial file is left, and the reason is in Portuguese.
TEST(CopiaArquivo, CopiaQueFalhaNoMeioDeixaODestinoAnteriorInteiro)
{
    const QString pasta = QDir(teste::pastaTeste()).filePath(QStringLiteral("destino"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString destino = QDir(pasta).filePath(QStringLiteral("CLIPE.MXF"));
    const QByteArray anterior = conteudo(5000, 'z');
    escreve(destino, anterior);
    escreve(caminho(QStringLiteral("origem.mxf")), conteudo(3 * B));

    QProcess copia;
    // The limit of a block and a half falls inside the second of three blocks, so the first block
    // is written before the failure. A separate process takes the limit, so the test process can
    // go on writing its own files.
    copia.start(QStringLiteral(GRELHIX_AUXILIAR_COPIA),
        { caminho(QStringLiteral("origem.mxf")), destino, QString::number(B + B / 2) });
    ASSERT_TRUE(copia.waitForFinished(20000));
    const QString saida = QString::fromUtf8(copia.readAllStandardOutput()).trimmed();

    EXPECT_EQ(copia.exitCode(), 1) << saida.toStdString();
    // The message names the destination that was asked for, not a temporary name used while
    // writing.
    EXPECT_EQ(saida,
        QStringLiteral("Erro de gravação no arquivo \"%1\". O arquivo passou do tamanho que o disco aceita.")
            .arg(destino));
    EXPECT_EQ(le(destino), anterior);
    // Listing hidden files too shows that nothing was left beside the old destination.
    EXPECT_EQ(arquivosDaPasta(pasta), QStringList { QStringLiteral("CLIPE.MXF") });

    // The same copy with room enough goes through.
    copia.start(QStringLiteral(GRELHIX_AUXILIAR_COPIA),
        { caminho(QStringLiteral("origem.mxf")), destino, QString::number(4 * B) });
    ASSERT_TRUE(copia.waitForFinished(20000));
    EXPECT_EQ(copia.exitCode(), 0);
    EXPECT_EQ(le(destino), le(caminho(QStringLiteral("origem.mxf"))));
}

// A sparse file past 4 GiB: the running count does not wrap, the holes stay holes, and the bytes
// after them arrive.
TEST(CopiaArquivo, ProgressoAlemDeQuatroGiB)
{
    // The odd 12345 bytes put the size past a round figure: 5368721465 in all, beyond what 32 bits
    // can count.
    const qint64 tamanho = (Q_INT64_C(5) << 30) + 12345;
    const QString origem = caminho(QStringLiteral("grande.mxf"));
    // Longer than a block, so the data after the hole is spread over at least two blocks.
    const QByteArray fim = conteudo(B + 10, 'f');
    {
        QFile f(origem);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.write(conteudo(100)) == 100);
        ASSERT_TRUE(f.seek(tamanho - fim.size()));
        ASSERT_EQ(f.write(fim), fim.size());
    }
    const QString destino = caminho(QStringLiteral("copia.mxf"));
    CopiaArquivo copia;
    copia.defineOrigem(origem);
    copia.defineDestino(destino);
    std::vector<qint64> contagens;
    QObject::connect(&copia, &CopiaArquivo::progresso, [&contagens](qint64 n) { contagens.push_back(n); });

    copia.copia();

    ASSERT_FALSE(contagens.empty());
    EXPECT_EQ(contagens.back(), tamanho);
    // One signal per block, holes included: skipping a hole on disk must not skip its share of the
    // progress.
    EXPECT_EQ(static_cast<qint64>(contagens.size()), tamanho / B + 1);
    EXPECT_TRUE(std::is_sorted(contagens.begin(), contagens.end()));
    EXPECT_EQ(QFileInfo(destino).size(), tamanho);
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Only the start and the end are read back, where the source has data; the rest is a hole and
    // would take 5 GiB of memory.
    EXPECT_EQ(f.read(100), conteudo(100));
    ASSERT_TRUE(f.seek(tamanho - fim.size()));
    EXPECT_EQ(f.readAll(), fim);
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(destino).constData(), &info), 0);
    // st_blocks counts units of 512 bytes that are really allocated, whatever the size of the
    // file. Less than 64 MiB for a file of 5 GiB means that the holes were not filled with zeros.
    EXPECT_LT(info.st_blocks * 512, Q_INT64_C(64) << 20);
}

// From one file system to another the kernel does not copy by itself; the copy goes on through a
// buffer with the same blocks and bytes.
TEST(CopiaArquivo, EntreSistemasDeArquivosPeloBuffer)
{
    QTemporaryDir outro(QStringLiteral("/dev/shm/grelhix-copia-XXXXXX"));
    struct stat aqui
    {
    };
    struct stat la
    {
    };
    // Two folders with the same st_dev lie on one file system, where the copy would not have to
    // cross over. The test is then skipped instead of passing without having tried it.
    if (!outro.isValid() || ::stat(QFile::encodeName(teste::pastaTeste()).constData(), &aqui) != 0
        || ::stat(QFile::encodeName(outro.path()).constData(), &la) != 0 || aqui.st_dev == la.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    const QString origem = outro.filePath(QStringLiteral("origem.mxf"));
    const QByteArray dados = conteudo(2 * B + 452);
    escreve(origem, dados);
    CopiaRegistrada r(origem, caminho(QStringLiteral("destino.mxf")));

    r.copia.copia();

    // The same totals as for this size within one file system, so a listener cannot tell which way
    // the bytes went.
    EXPECT_EQ(r.registro,
        QStringList({ "antes", QString::number(B), QString::number(2 * B), QString::number(2 * B + 452), "depois" }));
    EXPECT_EQ(le(caminho(QStringLiteral("destino.mxf"))), dados);
}

} // namespace
