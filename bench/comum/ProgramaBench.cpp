/*
 * Runs a benchmark program inside a QApplication whose home and settings are redirected to a given
 * folder, calling the caller's hooks around the benchmarks.
 */
#include "ProgramaBench.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QSettings>

#include <benchmark/benchmark.h>

int executaBenchmarksComJanelas(int argc, char **argv, const QString &pasta, const std::function<void()> &preparo,
    const std::function<void()> &antesDoFim)
{
    // The environment is set before QApplication is built, since the platform plugin is chosen in
    // its constructor.
    qputenv("HOME", QFile::encodeName(pasta));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(pasta + QStringLiteral("/config")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, pasta + QStringLiteral("/config"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, pasta + QStringLiteral("/config"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    if (preparo)
        preparo();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Unlike preparo, this hook is called unchecked, so it must not be empty.
    antesDoFim();
    return 0;
}
