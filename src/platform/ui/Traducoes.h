#pragma once

class QCoreApplication;

// Qt's own dialogs and buttons (file and folder dialogs, the colour and print dialogs, Yes, No,
// OK, Cancel) in the program's language, Brazilian Portuguese.
namespace ui {

// Installs Qt's Brazilian Portuguese translations into the application. False when they are not
// installed on this machine (Qt's texts then stay in English).
bool carregaTraducoes(QCoreApplication &aplicacao);

} // namespace ui
