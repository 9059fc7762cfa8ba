#pragma once

#include <QString>

namespace ui {
class DialogosGravador;
}

// What every test gets: a fresh home, configuration folder (so the settings store starts empty) and
// private runtime folder (so the single-instance channel is the test's own),
// a fresh program folder, and the dialog layer's recorder in place of real dialogs.
namespace teste {

ui::DialogosGravador &gravador();
// The folders of the running test; all are removed when it ends.
QString pastaTeste();
QString pastaHome();
QString pastaConfiguracao();
QString pastaPrograma();
// The source tree's folder for fixtures committed with the tests.
QString pastaFontes();

} // namespace teste
