#pragma once

#include <QString>

class QWidget;

// The program's start-up, from the media check to the end of the message loop.
namespace Inicializacao {

// Whether the media layer can be used on this machine: GStreamer initialises and has the player's
// elements and the demuxers, parsers and decoders of every media format the station uses.
bool midiaDisponivel();

// Runs the program once: media check, single-instance check, style, title, splash, data module,
// main window and message loop, in that order. Always returns the exit code 0.
int executa();

// What the first copy does when a second start asks for it: a window that is not visible or is
// minimised is restored, and the window is brought to the front.
void ativaJanela(QWidget *janela);

// The texts of the two notices that end a start.
QString avisoBibliotecas();
QString avisoJaAberto();

} // namespace Inicializacao
