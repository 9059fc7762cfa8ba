// Which scripts the program runs on the user's behalf, on real files and folders.
#include "Ambiente.h"
#include "Processos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct CasoScript
{
    const char *nome;
    mode_t modoScript;
    mode_t modoPasta;
    bool outroDonoScript;
    bool outroDonoPasta;
    bool confiavel;
};

const CasoScript casosScript[] = {
    { "doUsuario", 0755, 0755, false, false, true },
    { "soLeitura", 0500, 0700, false, false, true },
    { "gravavelPorTodos", 0666, 0755, false, false, false },
    { "gravavelPeloGrupo", 0775, 0755, false, false, false },
    { "gravavelPorOutros", 0646, 0755, false, false, false },
    { "pastaGravavelPorTodos", 0755, 0777, false, false, false },
    { "pastaGravavelPeloGrupo", 0755, 0775, false, false, false },
    // Giving a file away needs root; these run only there.
    { "deOutroDono", 0755, 0755, true, false, false },
    { "pastaDeOutroDono", 0755, 0755, false, true, false },
};

class ScriptConfiavel : public ::testing::TestWithParam<CasoScript>
{
};

TEST_P(ScriptConfiavel, SoDoUsuarioOuRootESemEscritaDeOutros)
{
    const CasoScript &c = GetParam();
    if ((c.outroDonoScript || c.outroDonoPasta) && ::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another account";
    const QString pasta = QDir(teste::pastaTeste()).filePath(QStringLiteral("Lib"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString script = teste::escreveArquivo(QDir(pasta).filePath(QStringLiteral("registra.sh")), "exit 0\n");
    const QByteArray s = QFile::encodeName(script);
    const QByteArray p = QFile::encodeName(pasta);
    ASSERT_EQ(::chmod(s.constData(), c.modoScript), 0);
    ASSERT_EQ(::chmod(p.constData(), c.modoPasta), 0);
    const uid_t outro = ::geteuid() + 4242;
    if (c.outroDonoScript) {
        ASSERT_EQ(::chown(s.constData(), outro, static_cast<gid_t>(-1)), 0);
    }
    if (c.outroDonoPasta) {
        ASSERT_EQ(::chown(p.constData(), outro, static_cast<gid_t>(-1)), 0);
    }

    // Reached through the program folder's "..", as the start-up names it.
    const QString programa = QDir(teste::pastaTeste()).filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(programa));
    const auto resultado = Processos::scriptConfiavel(programa + QStringLiteral("/../Lib/registra.sh"));

    EXPECT_EQ(resultado.has_value(), c.confiavel);
    if (resultado) {
        EXPECT_EQ(*resultado, QFileInfo(script).canonicalFilePath());
    }
    ::chmod(p.constData(), 0755);
}

INSTANTIATE_TEST_SUITE_P(Casos, ScriptConfiavel, ::testing::ValuesIn(casosScript),
    [](const auto &info) { return std::string(info.param.nome); });

// A link is followed to the file that would run, and that file is what is checked.
TEST(ScriptConfiavelLink, LinkParaScriptPlantadoNaoERodado)
{
    const QString lib = QDir(teste::pastaTeste()).filePath(QStringLiteral("Lib"));
    const QString aberta = QDir(teste::pastaTeste()).filePath(QStringLiteral("aberta"));
    ASSERT_TRUE(QDir().mkpath(lib));
    ASSERT_TRUE(QDir().mkpath(aberta));
    const QString plantado = teste::escreveArquivo(QDir(aberta).filePath(QStringLiteral("x.sh")), "exit 0\n");
    ASSERT_EQ(::chmod(QFile::encodeName(aberta).constData(), 0777), 0);
    const QString link = QDir(lib).filePath(QStringLiteral("registra.sh"));
    ASSERT_TRUE(QFile::link(plantado, link));
    EXPECT_FALSE(Processos::scriptConfiavel(link).has_value());
    ::chmod(QFile::encodeName(aberta).constData(), 0755);
    EXPECT_EQ(Processos::scriptConfiavel(link), std::optional<QString>(QFileInfo(plantado).canonicalFilePath()));
    EXPECT_FALSE(Processos::scriptConfiavel(QDir(lib).filePath(QStringLiteral("falta.sh"))).has_value());
}

} // namespace
