#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>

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

// Writes a file of the test (the test fails when it cannot) and gives its path back.
QString escreveArquivo(const QString &caminho, const QByteArray &conteudo);
// A date-time as the clip database stores it, for rows a test inserts with plain SQL.
QString textoBanco(const QDate &data, const QTime &hora = QTime(0, 0));

} // namespace teste
