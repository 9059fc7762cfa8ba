// The file writer for large files written often, on real files.
#include "Ambiente.h"
#include "GravacaoDeArquivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

QByteArray bloco(char c, qsizetype n)
{
    return QByteArray(n, c);
}

QByteArray conteudo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the bytes in blocks of a MiB, as the store's writer does, and commits.
bool grava(const QString &caminho, const QByteArray &bytes)
{
    GravacaoDeArquivo f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (qsizetype i = 0; i < bytes.size(); i += 1 << 20)
        if (f.write(bytes.constData() + i, std::min<qsizetype>(1 << 20, bytes.size() - i)) < 0)
            return false;
    return f.commit();
}

} // namespace

// Files of several MiB replaced one after another: each commit leaves exactly the new bytes, and a
// reader that had the replaced file open still reads it whole.
TEST(GravacaoDeArquivo, SubstituicoesSeguidasDeixamOArquivoNovoInteiro)
{
    const QString pasta = QDir(teste::pastaTeste()).filePath(QStringLiteral("substituicoes"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString caminho = pasta + QStringLiteral("/grande.xml");
    QByteArray anterior;
    for (const auto &[c, tamanho] : { std::pair { 'a', qsizetype(9 << 20) }, std::pair { 'b', qsizetype(3 << 20) },
             std::pair { 'c', qsizetype(12 << 20) + 17 }, std::pair { 'd', qsizetype(10) } }) {
        SCOPED_TRACE(c);
        QFile aberto(caminho);
        const bool leitor = !anterior.isEmpty() && aberto.open(QIODevice::ReadOnly);
        const QByteArray bytes = bloco(c, tamanho);
        ASSERT_TRUE(grava(caminho, bytes));
        EXPECT_EQ(conteudo(caminho), bytes);
        if (leitor) {
            EXPECT_EQ(aberto.readAll(), anterior);
        }
        anterior = bytes;
    }
    const QStringList sobras = QDir(pasta).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(sobras, QStringList { QStringLiteral("grande.xml") });
}

// A commit that cannot rename (the folder went away) fails and leaves nothing.
TEST(GravacaoDeArquivo, CommitQueFalhaDevolveFalso)
{
    const QString pasta = QDir(teste::pastaTeste()).filePath(QStringLiteral("some"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString caminho = pasta + QStringLiteral("/arquivo.xml");
    ASSERT_TRUE(grava(caminho, bloco('x', 5 << 20)));
    GravacaoDeArquivo f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bloco('y', 6 << 20)), 6 << 20);
    ASSERT_TRUE(QDir(pasta).removeRecursively());
    EXPECT_FALSE(f.commit());
    EXPECT_FALSE(QFileInfo::exists(caminho));
}
