#pragma once

#include <QColor>
#include <QString>

#include <optional>

// Colours as the class library writes them in text: an identifier such as "clBlack" or a number
// with red in the low byte, then green, then blue (decimal, or "$" and hexadecimal digits).
// The clip types keep their grid colours this way.
namespace CoresVcl {

using TColor = qint32;

// An identifier in any letter case, else a number; nothing for any other text.
std::optional<TColor> textoParaCor(const QString &texto);
// The identifier when the colour has one, else "$" and eight upper-case hexadecimal digits.
QString corParaTexto(TColor cor);
// The colour to paint with: system colours take their values in the Windows Standard scheme;
// "clNone" and "clDefault" give an invalid QColor.
QColor paraQColor(TColor cor);
TColor deQColor(const QColor &cor);

} // namespace CoresVcl
