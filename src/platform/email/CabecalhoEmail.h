#pragma once

#include <QByteArray>
#include <QString>

// Header text as a message carries it: 7-bit, non-ASCII words encoded (RFC 2047), long lines folded.
namespace email {

// The text as it may stand in an unstructured header (Subject) or as a display name: plain ASCII
// stays as it is, anything else becomes UTF-8 encoded words joined by folding white space.
// Line breaks and other control characters become blanks, so a value can never open a header.
QByteArray codificaTextoCabecalho(const QString &texto);

// The text without control characters (line breaks, tabs, NUL), each replaced by a blank.
QString semControles(const QString &texto);

// True when every character is printable ASCII.
bool soAsciiImprimivel(const QString &texto);

} // namespace email
