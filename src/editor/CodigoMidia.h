#pragma once

#include <QString>

#include <optional>

// The media code of a clip as the clip editor normalises it when its box is left.
namespace CodigoMidia {

// A text that reads wholly as a signed 32-bit whole number: leading blanks, an optional sign, then
// decimal digits whose value fits, or up to eight hexadecimal digits after "$", "X" or "0X" (the X
// in either case; the value wraps into 32 bits, so "$FFFFFFFF" is -1). Nothing otherwise.
std::optional<qint32> leInteiro(const QString &texto);

// A number as the picture of that many zeros writes it: at least that many digits, leading zeros,
// the minus sign before them.
QString comZeros(qint64 valor, int digitos);

// A code that reads as a number becomes that number in at least eight digits; any other keeps its
// first two characters followed by characters 3 to 8 read as a number (0 when they are not one) in
// at least six digits. "" becomes "000000".
QString normaliza(const QString &codigo);

} // namespace CodigoMidia
