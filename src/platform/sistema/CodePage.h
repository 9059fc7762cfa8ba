#pragma once

#include <QByteArray>
#include <QString>

// The system's ANSI code page, Windows-1252 on every platform (the playout side reads it).
//
//   QByteArray bytes = CodePage::paraAnsi(texto);          // '?' for characters it lacks
//   QString guardado = CodePage::ajusta(texto, 8);          // what an 8-bit field of 8 keeps
namespace CodePage {

// Text to Windows-1252; every character the code page lacks becomes '?', its default character.
QByteArray paraAnsi(const QString &texto);
QString deAnsi(const QByteArray &bytes);
// The text as an 8-bit field of the given size keeps it: converted there and back, cut to that
// many characters without error. A size of 0 or less does not cut.
QString ajusta(const QString &texto, int tamanho);

} // namespace CodePage
