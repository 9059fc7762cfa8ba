/*
 * Turns a filter text into a flat list of conditions, types their literals by field and tests row
 * values against them. The calls must come in that order: parse() fills names, operators and raw
 * literals through the Leitor cursor, bind() in the header reaches findField() and typeLiteral(),
 * and matches() then calls matchesCondition() until one condition fails. Since "and" is the only
 * connective, there is no tree or precedence to keep. Bad text, unknown fields and unfit literals
 * throw Erro before any row is tested.
 */
#include "FilterExpression.h"

#include "DataHora.h"
#include "Erro.h"
#include "Field.h"
#include "Localidade.h"

#include <charconv>

namespace dados {

namespace {

// A cursor over the filter text. Each reading method skips blanks first and leaves the position
// just after what it consumed, or throws through falha(). The text is held by reference and must
// outlive the reader.
class Leitor
{
public:
    explicit Leitor(const QString &texto)
        : m_t(texto)
    { }

    void pulaBrancos()
    {
        while (m_p < m_t.size() && m_t.at(m_p).isSpace())
            ++m_p;
    }
    bool fim()
    {
        pulaBrancos();
        return m_p >= m_t.size();
    }
    qsizetype posicao() const { return m_p; }

    [[noreturn]] void falha(const QString &oque) const
    {
        // The position is shown counting from 1. The filter text is substituted last because it
        // may hold % signs of its own, as in like '%1', which a later arg() would take for a
        // placeholder.
        throw Erro(QStringLiteral("Expressão de filtro inválida (%1, posição %2): %3").arg(oque).arg(m_p + 1).arg(m_t));
    }

    static bool inicioNome(QChar c) { return c.isLetter() || c == u'_'; }
    static bool parteNome(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

    QString nome()
    {
        pulaBrancos();
        // Brackets allow names that the plain form cannot hold, such as [DATA INICIO]. Everything
        // up to the first ']' is taken, inner blanks included, so a name cannot contain ']'.
        if (m_p < m_t.size() && m_t.at(m_p) == u'[') {
            const qsizetype fecha = m_t.indexOf(u']', m_p + 1);
            if (fecha < 0)
                falha(QStringLiteral("falta ']'"));
            const QString n = m_t.mid(m_p + 1, fecha - m_p - 1);
            m_p = fecha + 1;
            if (n.isEmpty())
                falha(QStringLiteral("nome de campo vazio"));
            return n;
        }
        if (m_p >= m_t.size() || !inicioNome(m_t.at(m_p)))
            falha(QStringLiteral("esperado um nome de campo"));
        const qsizetype inicio = m_p;
        while (m_p < m_t.size() && parteNome(m_t.at(m_p)))
            ++m_p;
        return m_t.mid(inicio, m_p - inicio);
    }

    // A keyword of letters, not followed by a letter, digit or underscore.
    bool palavra(QLatin1String p)
    {
        pulaBrancos();
        const qsizetype n = p.size();
        if (m_p + n > m_t.size() || QStringView(m_t).mid(m_p, n).compare(p, Qt::CaseInsensitive) != 0)
            return false;
        // Keeps a longer word from passing as the keyword: "android" is not "and". On failure only
        // blanks have been skipped, so the caller can try something else.
        if (m_p + n < m_t.size() && parteNome(m_t.at(m_p + n)))
            return false;
        m_p += n;
        return true;
    }

    FilterExpression::Operator operador()
    {
        pulaBrancos();
        using Op = FilterExpression::Operator;
        // Two-character operators are tried before the single ones; otherwise "<=" would be read
        // as "<" and leave "=" to fail as a literal. The slice is clipped at the end of the text,
        // so no length check is needed.
        auto resto = [&](qsizetype k) { return QStringView(m_t).mid(m_p, k); };
        if (resto(2) == u"<>") {
            m_p += 2;
            return Op::NotEqual;
        }
        if (resto(2) == u"<=") {
            m_p += 2;
            return Op::LessEqual;
        }
        if (resto(2) == u">=") {
            m_p += 2;
            return Op::GreaterEqual;
        }
        if (resto(1) == u"=") {
            ++m_p;
            return Op::Equal;
        }
        if (resto(1) == u"<") {
            ++m_p;
            return Op::Less;
        }
        if (resto(1) == u">") {
            ++m_p;
            return Op::Greater;
        }
        if (palavra(QLatin1String("like")))
            return Op::Like;
        falha(QStringLiteral("esperado um operador"));
    }

    void literal(FilterExpression::Condition &c)
    {
        pulaBrancos();
        if (m_p < m_t.size() && m_t.at(m_p) == u'\'') {
            QString valor;
            ++m_p;
            for (;;) {
                if (m_p >= m_t.size())
                    falha(QStringLiteral("texto sem aspa final"));
                const QChar ch = m_t.at(m_p++);
                if (ch == u'\'') {
                    // Two quotes in a row stand for one and the text goes on; a lone quote ends
                    // it. 'D''OESTE' yields D'OESTE.
                    if (m_p < m_t.size() && m_t.at(m_p) == u'\'') {
                        valor.append(u'\'');
                        ++m_p;
                        continue;
                    }
                    break;
                }
                valor.append(ch);
            }
            c.literal = valor;
            c.quoted = true;
            return;
        }
        const qsizetype inicio = m_p;
        if (m_p < m_t.size() && (m_t.at(m_p) == u'-' || m_t.at(m_p) == u'+'))
            ++m_p;
        while (m_p < m_t.size() && (m_t.at(m_p).isDigit() || m_t.at(m_p) == u'.'))
            ++m_p;
        // Only the outline of a number is checked here: "12abc" and "10and" are refused, but
        // "1.2.3" gets through and is rejected by numeroC() if the field turns out to be numeric.
        if (m_p == inicio || (m_p < m_t.size() && parteNome(m_t.at(m_p))))
            falha(QStringLiteral("esperado um valor entre aspas ou um número"));
        c.literal = m_t.mid(inicio, m_p - inicio);
        c.quoted = false;
    }

private:
    const QString &m_t;
    qsizetype m_p = 0;
};

// Reads an unquoted number with a dot as decimal separator, whatever the system's locale.
// from_chars does not accept a leading '+', hence the skip, and the whole text must be consumed:
// "1.2.3" stops at the second dot and returns false.
bool numeroC(const QString &texto, double &valor)
{
    const QByteArray b = texto.toLatin1();
    const char *inicio = b.constData();
    if (*inicio == '+')
        ++inicio;
    const auto r = std::from_chars(inicio, b.constData() + b.size(), valor);
    return r.ec == std::errc() && r.ptr == b.constData() + b.size();
}

bool campoTexto(const Field &f)
{
    return f.isTextType();
}

template<typename T> bool aplica(FilterExpression::Operator op, const T &a, const T &b)
{
    using Op = FilterExpression::Operator;
    switch (op) {
    case Op::Equal:
        return a == b;
    case Op::NotEqual:
        return a != b;
    case Op::Less:
        return a < b;
    case Op::LessEqual:
        return a <= b;
    case Op::Greater:
        return a > b;
    case Op::GreaterEqual:
        return a >= b;
    // Like does not get this far for bound conditions: matchesCondition() sends text fields to
    // like(), and typeLiteral() refuses the operator for other types.
    case Op::Like:
        return false;
    }
    return false;
}

bool igualCaractere(QChar a, QChar b, bool semCaixa)
{
    return a == b || (semCaixa && a.toCaseFolded() == b.toCaseFolded());
}

} // namespace

FilterExpression FilterExpression::parse(const QString &text)
{
    FilterExpression e;
    Leitor l(text);
    // Blank text returns no conditions, and matches() then accepts every row.
    if (l.fim())
        return e;
    for (;;) {
        Condition c;
        c.fieldName = l.nome();
        c.op = l.operador();
        l.literal(c);
        e.m_conditions.push_back(std::move(c));
        if (l.fim())
            break;
        if (!l.palavra(QLatin1String("and")))
            l.falha(QStringLiteral("esperado 'and'"));
        if (l.fim())
            l.falha(QStringLiteral("condição faltando depois de 'and'"));
    }
    return e;
}

// The first field whose name matches without case wins. It throws instead of returning null, so
// bindCondition() can dereference the result.
const Field *FilterExpression::findField(const std::vector<const Field *> &fields, const QString &name)
{
    for (const Field *f : fields)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f;
    throw Erro(QStringLiteral("Filtro: campo '%1' não encontrado").arg(name));
}

void FilterExpression::typeLiteral(Condition &c, const Field *field)
{
    c.field = field;
    if (campoTexto(*field)) {
        // Text fields keep even an unquoted number as written, so CODIGO = 12 does not match
        // "0012". matchesCondition() relies on this value being a QString.
        c.value = c.literal;
        return;
    }
    if (c.op == Operator::Like)
        throw Erro(QStringLiteral("Filtro: 'like' só compara campos de texto ('%1')").arg(field->fieldName()));
    if (field->dataType() == FieldType::DateTime) {
        const auto momento = Localidade::leDataFiltro(c.literal);
        if (!momento)
            throw Erro(QStringLiteral("Filtro: '%1' não é uma data válida para o campo '%2'")
                           .arg(c.literal, field->fieldName()));
        c.value = DataHora::deQDateTime(*momento);
        return;
    }
    double valor = 0;
    // A quoted number is read by Localidade and an unquoted one by numeroC(), so the quotes decide
    // which number format applies.
    if (c.quoted) {
        const auto n = Localidade::leNumero(c.literal);
        if (!n)
            throw Erro(QStringLiteral("Filtro: '%1' não é um número válido para o campo '%2'")
                           .arg(c.literal, field->fieldName()));
        valor = *n;
    } else if (!numeroC(c.literal, valor)) {
        throw Erro(QStringLiteral("Filtro: '%1' não é um número válido").arg(c.literal));
    }
    c.value = valor;
}

// A null in a text field is compared as empty text, so it passes = '' and <> 'X'. In number and
// date fields a null fails every operator, even <>.
bool FilterExpression::matchesCondition(const Condition &c, const QVariant &value, bool caseInsensitive)
{
    if (c.field && campoTexto(*c.field)) {
        static const QString vazio;
        const QString &texto
            = value.typeId() == QMetaType::QString ? *static_cast<const QString *>(value.constData()) : vazio;
        // Read in place to avoid a copy for each row; the cast holds only because typeLiteral()
        // stored a QString, so bind() must have run.
        const QString &literal = *static_cast<const QString *>(c.value.constData());
        if (c.op == Operator::Like)
            return like(texto, literal, caseInsensitive);
        const int r = texto.compare(literal, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        // compare() returns a negative, zero or positive number, so testing it against 0 gives the
        // order of the texts. It goes character by character: "10" comes before "9".
        return aplica(c.op, r, 0);
    }
    if (!value.isValid())
        return false;
    return aplica(c.op, value.toDouble(), c.value.toDouble());
}

bool FilterExpression::like(const QString &text, const QString &pattern, bool caseInsensitive)
{
    // Greedy match with a return to the last '%' on a mismatch.
    qsizetype t = 0, p = 0, estrela = -1, marca = 0;
    const qsizetype nt = text.size(), np = pattern.size();
    while (t < nt) {
        if (p < np && pattern.at(p) == u'%') {
            estrela = p++;
            marca = t;
        } else if (p < np && (pattern.at(p) == u'_' || igualCaractere(pattern.at(p), text.at(t), caseInsensitive))) {
            ++p;
            ++t;
        } else if (estrela >= 0) {
            // Lets the last '%' absorb one more character and retries from there. With "%AB" on
            // "AAB", the first A matches, B fails against the second A, and the retry from
            // position 1 succeeds.
            p = estrela + 1;
            t = ++marca;
        } else {
            return false;
        }
    }
    // Once the text is used up, remaining '%' signs can match nothing, so "AB%" accepts "AB"; any
    // other leftover, as in "AB_", makes the match fail.
    while (p < np && pattern.at(p) == u'%')
        ++p;
    return p == np;
}

} // namespace dados
