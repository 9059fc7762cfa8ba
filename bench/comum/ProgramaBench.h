#pragma once

#include <QString>

#include <functional>

// The main of a benchmark program that shows the program's windows: home, settings and program
// folder live in pasta for the run, the platform is offscreen unless one is named, the locale is
// Brazilian Portuguese. preparo runs once the application exists, before the benchmarks; antesDoFim
// runs after them and before the application goes (the windows and the data module go first).
int executaBenchmarksComJanelas(int argc, char **argv, const QString &pasta, const std::function<void()> &preparo,
    const std::function<void()> &antesDoFim);
