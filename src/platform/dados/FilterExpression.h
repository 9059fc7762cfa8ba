#pragma once

#include <QString>
#include <QVariant>

#include <vector>

namespace dados {

class Field;

// A dataset filter text: comparisons (=, <>, <, <=, >, >=, like with % and _) of a field with a
// single-quoted literal (inner quotes doubled) or a number, joined by "and". Field names and the
// keywords compare without case. Blanks around the parts are optional:
//
//   auto f = FilterExpression::parse("Data='16/09/2024'and PROGRAMA = 'JORNAL'");   // Erro if bad
//   f.bind(fields);                    // types the literals by their fields; Erro on unknown field
//   bool passa = f.matches([&](int i) { return valores[i]; }, false);
//
// A literal compared with a date-time field reads in the system's short date form (optionally
// followed by the long time), with a number field as a number; an empty text matches every row.
class FilterExpression final
{
public:
    enum class Operator { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Like };

    struct Condition
    {
        QString fieldName;
        Operator op = Operator::Equal;
        QString literal; // as written, quotes removed
        bool quoted = true;
        // After bind():
        int slot = -1; // index into the row's values
        const Field *field = nullptr;
        QVariant value; // literal typed for the field: double for numbers and dates, else QString
    };

    // Fails with Erro naming the position when the text does not parse.
    static FilterExpression parse(const QString &text);

    bool isEmpty() const { return m_conditions.empty(); }
    const std::vector<Condition> &conditions() const { return m_conditions; }

    // Resolves field names (slot(field) gives where a row keeps the field's value) and types the
    // literals; fails with Erro on an unknown field or a literal that does not fit its field.
    template<typename Slot> void bind(const std::vector<const Field *> &fields, Slot slot)
    {
        for (auto &c : m_conditions)
            bindCondition(c, fields, [&](const Field &f) { return slot(f); });
    }

    // True when the row passes; value(slot) gives the row's stored value.
    template<typename Value> bool matches(Value value, bool caseInsensitive) const
    {
        for (const auto &c : m_conditions)
            if (!matchesCondition(c, value(c.slot), caseInsensitive))
                return false;
        return true;
    }

    static bool matchesCondition(const Condition &c, const QVariant &value, bool caseInsensitive);
    // SQL LIKE on text: % any run, _ one character.
    static bool like(const QString &text, const QString &pattern, bool caseInsensitive);

private:
    template<typename F> static void bindCondition(Condition &c, const std::vector<const Field *> &fields, F slot)
    {
        const Field *campo = findField(fields, c.fieldName);
        typeLiteral(c, campo);
        c.slot = slot(*campo);
    }
    static const Field *findField(const std::vector<const Field *> &fields, const QString &name);
    static void typeLiteral(Condition &c, const Field *field);

    std::vector<Condition> m_conditions;
};

} // namespace dados
