/*
 * Gives a test its surroundings through a googletest listener. At test start it creates a
 * temporary folder tree, points the environment, QSettings and Caminhos at it and installs a
 * dialog recorder; at test end it undoes the folder and the recorder. The accessors in teste read
 * the one shared EstadoTeste, so those for the recorder and the temporary folders work only
 * between these two events.
 */
#include "Ambiente.h"

#include "Caminhos.h"
#include "DialogosGravador.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct EstadoTeste
{
    // Owns the folder tree; resetting it deletes the files.
    std::unique_ptr<QTemporaryDir> raiz;
    // Not owned: the recorder belongs to the dialog layer once installed.
    ui::DialogosGravador *gravador = nullptr;
};

EstadoTeste &estado()
{
    static EstadoTeste e;
    return e;
}

QString sub(const QString &nome)
{
    return QDir(estado().raiz->path()).filePath(nome);
}

// Gives each test its own folders and recorder before it starts, and removes them after it.
class OuvinteAmbiente final : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo &) override
    {
        auto &e = estado();
        // QTemporaryDir replaces the X's with a unique suffix, so parallel runs do not collide.
        e.raiz = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/grelhix-teste-XXXXXX"));
        for (const char *p : { "home", "config", "programa", "runtime" })
            QDir().mkpath(sub(QString::fromLatin1(p)));
        // The user's runtime folder (sockets such as the single-instance channel) is private to the user.
        QFile::setPermissions(sub(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", sub(QStringLiteral("runtime")).toLocal8Bit());
        qputenv("HOME", sub(QStringLiteral("home")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", sub(QStringLiteral("config")).toLocal8Bit());
        // Set explicitly because Qt works out its settings paths once per process; a changed
        // XDG_CONFIG_HOME would not move them for later tests.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, sub(QStringLiteral("config")));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, sub(QStringLiteral("config")));
        Caminhos::definePastaPrograma(sub(QStringLiteral("programa")));
        auto gravador = std::make_unique<ui::DialogosGravador>();
        // Taken before the move, which empties the unique_ptr.
        e.gravador = gravador.get();
        ui::instalaDialogos(std::move(gravador));
    }

    void OnTestEnd(const ::testing::TestInfo &) override
    {
        auto &e = estado();
        // A new recorder replaces the test's own, so a late dialog still does not open for real.
        ui::instalaDialogos(std::make_unique<ui::DialogosGravador>());
        e.gravador = nullptr;
        e.raiz.reset();
    }
};

} // namespace

namespace teste {

ui::DialogosGravador &gravador()
{
    return *estado().gravador;
}

QString pastaTeste()
{
    return estado().raiz->path();
}

QString pastaHome()
{
    return sub(QStringLiteral("home"));
}

QString pastaConfiguracao()
{
    return sub(QStringLiteral("config"));
}

QString pastaPrograma()
{
    return sub(QStringLiteral("programa"));
}

QString pastaFontes()
{
    return QStringLiteral(GRELHIX_PASTA_FONTES);
}

QString escreveArquivo(const QString &caminho, const QByteArray &conteudo)
{
    // The file is closed when f goes out of scope, so the content is on disk when the path is
    // returned.
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(caminho);
    EXPECT_EQ(f.write(conteudo), conteudo.size()) << qPrintable(caminho);
    return caminho;
}

QString textoBanco(const QDate &data, const QTime &hora)
{
    // Leaving out hora gives midnight, so the text ends in 00:00:00; milliseconds are dropped.
    return QDateTime(data, hora).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void instalaOuvinte()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new OuvinteAmbiente);
}

} // namespace teste
