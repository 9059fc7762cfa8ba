#pragma once

#include <QString>

#include <functional>
#include <optional>

// Expressions of the report's script, as templates and variables hold them:
//
//   'Cliente: D''ÁVILA'            a string literal, inner quotes doubled
//   12                              a number
//   TITULO  Date  Page#             a variable or a built-in name
//   Data_Log."CLIENTE"              a field of a report data set
//   'Total: ' + DURATION            terms joined by + are concatenated
//
// and the texts of memos, whose bracketed parts are expressions: "Page [Page#] de [TotalPages#]".
namespace relatorio::Expressao {

struct Contexto
{
    // The value of a name (variable or built-in); nothing when there is none of that name.
    std::function<std::optional<QString>(const QString &nome)> nome;
    // The text of a field of a data set; nothing when there is no such data set or field.
    std::function<std::optional<QString>(const QString &dados, const QString &campo)> campo;
};

// Fails with Erro when the expression does not parse or names something unknown.
QString avalia(const QString &expressao, const Contexto &contexto);
// Every [expression] of the text replaced by its value; a '[' without its ']' stays as it is.
QString expande(const QString &texto, const Contexto &contexto);

} // namespace relatorio::Expressao
