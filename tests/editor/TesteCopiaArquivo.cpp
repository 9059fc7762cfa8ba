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

#include <gtest/gtest.h>

namespace {

QString caminho(const QString &nome)
{
    return QDir(teste::pastaTeste()).filePath(nome);
}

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

QByteArray le(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The copy with every signal written into one log, in order.
struct CopiaRegistrada
{
    CopiaArquivo copia;
    QStringList registro;

    CopiaRegistrada(const QString &origem, const QString &destino)
    {
        copia.defineOrigem(origem);
        copia.defineDestino(destino);
        QObject::connect(&copia, &CopiaArquivo::antesDeAbrir, [this] { registro << QStringLiteral("antes"); });
        QObject::connect(
            &copia, &CopiaArquivo::progresso, [this](qint32 copiados) { registro << QString::number(copiados); });
        QObject::connect(&copia, &CopiaArquivo::depoisDeCopiar, [this] { registro << QStringLiteral("depois"); });
    }
};

struct CasoBlocos
{
    const char *nome;
    qint64 tamanho;
    QStringList registro;
};

class BlocosDaCopia : public ::testing::TestWithParam<CasoBlocos>
{
};

// One progress signal per block of 1,024 bytes, the last block being the first short one (empty
// when the size is a whole number of blocks).
TEST_P(BlocosDaCopia, ProgressoAcumuladoPorBlocoEConteudoIgual)
{
    const CasoBlocos &c = GetParam();
    const QByteArray dados = conteudo(c.tamanho);
    escreve(caminho(QStringLiteral("origem.mxf")), dados);
    CopiaRegistrada r(caminho(QStringLiteral("origem.mxf")), caminho(QStringLiteral("destino.mxf")));

    r.copia.copia();

    EXPECT_EQ(r.registro, c.registro);
    EXPECT_EQ(le(caminho(QStringLiteral("destino.mxf"))), dados);
    EXPECT_FALSE(r.copia.emAndamento());
}

INSTANTIATE_TEST_SUITE_P(Tamanhos, BlocosDaCopia,
    ::testing::Values(CasoBlocos { "vazio", 0, { "antes", "0", "depois" } },
        CasoBlocos { "menosDeUmBloco", 1023, { "antes", "1023", "depois" } },
        CasoBlocos { "umBlocoExato", 1024, { "antes", "1024", "1024", "depois" } },
        CasoBlocos { "umBlocoEUmByte", 1025, { "antes", "1024", "1025", "depois" } },
        CasoBlocos { "doisBlocosExatos", 2048, { "antes", "1024", "2048", "2048", "depois" } },
        CasoBlocos { "tresBlocosIncompletos", 2500, { "antes", "1024", "2048", "2500", "depois" } }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(CopiaArquivo, EventosPendentesSaoAtendidosAntesDeCadaBloco)
{
    escreve(caminho(QStringLiteral("origem.mxf")), conteudo(2500));
    CopiaRegistrada r(caminho(QStringLiteral("origem.mxf")), caminho(QStringLiteral("destino.mxf")));
    // Each progress leaves an event in the queue; the copy handles it before the next block.
    QObject::connect(&r.copia, &CopiaArquivo::progresso, [&r] {
        QMetaObject::invokeMethod(
            &r.copia, [&r] { r.registro << QStringLiteral("evento"); }, Qt::QueuedConnection);
    });
    QMetaObject::invokeMethod(
        &r.copia, [&r] { r.registro << QStringLiteral("evento"); }, Qt::QueuedConnection);

    r.copia.copia();

    EXPECT_EQ(r.registro, QStringList({ "antes", "evento", "1024", "evento", "2048", "evento", "2500", "depois" }));
}

TEST(CopiaArquivo, SubstituiDestinoExistenteEDaAOCopiaADataEHoraDaOrigem)
{
    const QString origem = caminho(QStringLiteral("origem.mxf"));
    const QString destino = caminho(QStringLiteral("destino.mxf"));
    const QByteArray dados = conteudo(3000);
    escreve(origem, dados);
    escreve(destino, conteudo(9000, 'k'));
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
    const QByteArray dados = conteudo(5000);
    escreve(origem, dados);
    CopiaRegistrada r(origem, caminho(QStringLiteral("destino.mxf")));
    const auto cancelamento = QObject::connect(&r.copia, &CopiaArquivo::progresso, [&r](qint32 copiados) {
        if (copiados == 2048)
            r.copia.cancela();
    });

    r.copia.copia();
    EXPECT_EQ(r.registro, QStringList({ "antes", "1024", "2048", "depois" }));
    EXPECT_EQ(le(caminho(QStringLiteral("destino.mxf"))), dados.left(2048));

    // The next copy starts with the flag cleared.
    QObject::disconnect(cancelamento);
    r.copia.cancela();
    r.copia.copia();
    EXPECT_EQ(le(caminho(QStringLiteral("destino.mxf"))), dados);
}

struct CasoFalha
{
    const char *nome;
    const char *origem;
    const char *destino;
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
    escreve(caminho(QStringLiteral("origem.mxf")), dados);
    CopiaRegistrada r(caminho(QString::fromLatin1(c.origem)), caminho(QString::fromLatin1(c.destino)));
    QString mensagem;

    try {
        r.copia.copia();
        ADD_FAILURE() << "the copy did not fail";
    } catch (const Erro &erro) {
        mensagem = erro.mensagem();
    }

    EXPECT_TRUE(mensagem.startsWith(QString::fromUtf8(c.inicioMensagem))) << mensagem.toStdString();
    QStringList esperado;
    if (c.antesDeAbrir)
        esperado << QStringLiteral("antes");
    esperado << QStringLiteral("depois");
    EXPECT_EQ(r.registro, esperado);
    EXPECT_FALSE(r.copia.emAndamento());
    // The source is never touched.
    EXPECT_EQ(le(caminho(QStringLiteral("origem.mxf"))), dados);
}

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
        QDir(pasta).removeRecursively();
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

} // namespace
