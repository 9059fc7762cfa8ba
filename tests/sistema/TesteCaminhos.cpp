/*
 * Checks how paths written in the Windows manner are turned into Linux ones. The first test fixes
 * the answer for a drive, which is the user's home whatever path is given, and then joins a folder
 * to it. The second is a table of joins and trailing slashes whose results are computed while the
 * table is built and compared in the loop.
 */
#include "Ambiente.h"
#include "Caminhos.h"

#include <QDir>

#include <gtest/gtest.h>

TEST(Caminhos, UnidadeNoLinuxEAPastaDoUsuario)
{
    for (const QString &caminho : { QStringLiteral("c:\\storage"), QStringLiteral("/mnt/x/y"), QString() })
        EXPECT_EQ(Caminhos::unidade(caminho), teste::pastaHome()) << caminho.toStdString();
    // The program's drive followed by \Storage.
    EXPECT_EQ(Caminhos::junta(Caminhos::unidade(Caminhos::pastaPrograma()), QStringLiteral("\\Storage")),
        teste::pastaHome() + QStringLiteral("/Storage"));
}

TEST(Caminhos, JuncoesEBarrasFinais)
{
    struct Caso
    {
        const char *nome;
        QString obtido;
        QString esperado;
    };
    // Joining only changes separators: ".." stays in the result instead of being resolved.
    // Removing slashes takes off as many as there are, but leaves the root as "/".
    const Caso casos[] = {
        { "junta com barra invertida", Caminhos::junta(QStringLiteral("/a/b"), QStringLiteral("..\\Lib\\x.sh")),
            QStringLiteral("/a/b/../Lib/x.sh") },
        { "junta sem duplicar", Caminhos::junta(QStringLiteral("/a/"), QStringLiteral("\\PLAYLISTS")),
            QStringLiteral("/a/PLAYLISTS") },
        { "junta base vazia", Caminhos::junta(QString(), QStringLiteral("x\\y")), QStringLiteral("x/y") },
        { "nativo", Caminhos::nativo(QStringLiteral("a\\b/c")), QStringLiteral("a/b/c") },
        { "com barra", Caminhos::comBarraFinal(QStringLiteral("/a/b")), QStringLiteral("/a/b/") },
        { "com barra já tem", Caminhos::comBarraFinal(QStringLiteral("/a/b\\")), QStringLiteral("/a/b/") },
        { "sem barra", Caminhos::semBarraFinal(QStringLiteral("/a/b//")), QStringLiteral("/a/b") },
        { "sem barra raiz", Caminhos::semBarraFinal(QStringLiteral("/")), QStringLiteral("/") },
        { "sem barra nada a tirar", Caminhos::semBarraFinal(QStringLiteral("/a")), QStringLiteral("/a") },
    };
    for (const Caso &c : casos)
        EXPECT_EQ(c.obtido, c.esperado) << c.nome;
}
