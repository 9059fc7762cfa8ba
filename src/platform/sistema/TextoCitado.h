#pragma once

#include <QString>

// The text as a single-quoted literal, every single quote inside it doubled (the class library's
// QuotedStr): the form in which values enter filter texts and SQL texts, so that a quote in the
// value can never end the literal.
//
//   QString f = QStringLiteral("tipo=") + TextoCitado::citado(tipo);   // tipo='D''AVILA'
namespace TextoCitado {

QString citado(const QString &texto);

} // namespace TextoCitado
