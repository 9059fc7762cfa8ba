/*
 * Evaluates the report's expressions, in which + joins texts. expande copies a text and replaces
 * each bracketed part with the result of avalia, which runs an Analisador over it. The parser
 * reads from left to right without stepping back, its methods sharing the cursor m_pos, and asks
 * the callbacks in Contexto for the values of names and fields. Syntax errors and unknown names
 * end in an Erro that quotes the expression.
 */
#include "Expressao.h"

#include "Erro.h"

namespace relatorio::Expressao {

namespace {

class Analisador
{
public:
    Analisador(const QString &texto, const Contexto &contexto)
        : m_texto(texto)
        , m_contexto(contexto)
    { }

    QString expressao()
    {
        QString resultado = termo();
        espacos();
        while (m_pos < m_texto.size() && m_texto[m_pos] == u'+') {
            ++m_pos;
            // Values are texts even when they look like numbers: 1+2 gives 12.
            resultado += termo();
            espacos();
        }
        // Whatever follows the last term without a + is an error, as in 'a' 'b'.
        if (m_pos < m_texto.size())
            falha(QStringLiteral("\"%1\" inesperado").arg(m_texto.mid(m_pos)));
        return resultado;
    }

private:
    [[noreturn]] void falha(const QString &motivo) const
    {
        throw Erro(QStringLiteral("Expressão inválida no relatório: %1 (%2)").arg(m_texto, motivo));
    }

    void espacos()
    {
        while (m_pos < m_texto.size() && m_texto[m_pos].isSpace())
            ++m_pos;
    }

    static bool inicioNome(QChar c) { return c.isLetter() || c == u'_'; }
    // A # is accepted inside a name but not as its first character.
    static bool parteNome(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'#'; }

    // Expects the cursor on the opening quote and leaves it behind the closing one. A doubled
    // quote stands for one: 'it''s' gives it's.
    QString literal(QChar aspa)
    {
        QString valor;
        ++m_pos;
        while (true) {
            if (m_pos >= m_texto.size())
                falha(QStringLiteral("texto sem aspa final"));
            if (m_texto[m_pos] == aspa) {
                if (m_pos + 1 < m_texto.size() && m_texto[m_pos + 1] == aspa) {
                    valor += aspa;
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                return valor;
            }
            valor += m_texto[m_pos++];
        }
    }

    // Doesn't check the first character; callers test it with inicioNome, or the result could be
    // empty.
    QString nome()
    {
        const qsizetype inicio = m_pos;
        while (m_pos < m_texto.size() && parteNome(m_texto[m_pos]))
            ++m_pos;
        return m_texto.mid(inicio, m_pos - inicio);
    }

    QString termo()
    {
        espacos();
        if (m_pos >= m_texto.size())
            falha(QStringLiteral("falta um valor"));
        const QChar c = m_texto[m_pos];
        if (c == u'\'')
            return literal(c);
        // Digits and points are kept as typed, so 1.50 stays 1.50.
        if (c.isDigit()) {
            const qsizetype inicio = m_pos;
            while (m_pos < m_texto.size() && (m_texto[m_pos].isDigit() || m_texto[m_pos] == u'.'))
                ++m_pos;
            return m_texto.mid(inicio, m_pos - inicio);
        }
        if (!inicioNome(c))
            falha(QStringLiteral("\"%1\" inesperado").arg(c));
        const QString primeiro = nome();
        // The point must follow the name directly, with no space between. A quoted field may hold
        // characters that a plain name can't, such as spaces.
        if (m_pos < m_texto.size() && m_texto[m_pos] == u'.') {
            ++m_pos;
            QString campo;
            if (m_pos < m_texto.size() && m_texto[m_pos] == u'"')
                campo = literal(u'"');
            else if (m_pos < m_texto.size() && inicioNome(m_texto[m_pos]))
                campo = nome();
            else
                falha(QStringLiteral("falta o campo de %1").arg(primeiro));
            // A callback that isn't set counts as an unknown field.
            const std::optional<QString> valor = m_contexto.campo ? m_contexto.campo(primeiro, campo) : std::nullopt;
            if (!valor)
                falha(QStringLiteral("campo desconhecido %1.\"%2\"").arg(primeiro, campo));
            return *valor;
        }
        const std::optional<QString> valor = m_contexto.nome ? m_contexto.nome(primeiro) : std::nullopt;
        if (!valor)
            falha(QStringLiteral("nome desconhecido %1").arg(primeiro));
        return *valor;
    }

    // Refers to the caller's objects, so an Analisador must not outlive them; avalia uses it up
    // within one statement.
    const QString &m_texto;
    const Contexto &m_contexto;
    qsizetype m_pos = 0;
};

} // namespace

QString avalia(const QString &expressao, const Contexto &contexto)
{
    // A blank expression gives an empty text here; termo would report a missing value.
    if (expressao.trimmed().isEmpty())
        return {};
    return Analisador(expressao, contexto).expressao();
}

QString expande(const QString &texto, const Contexto &contexto)
{
    QString resultado;
    qsizetype pos = 0;
    while (pos < texto.size()) {
        const qsizetype abre = texto.indexOf(u'[', pos);
        if (abre < 0)
            break;
        // The closing bracket is the first one outside quotes.
        qsizetype fecha = -1;
        // Null means outside quotes, so a bracket within quotes doesn't close: [']'] gives ]. A
        // doubled quote closes and reopens at once and needs no case of its own.
        QChar aspa;
        for (qsizetype i = abre + 1; i < texto.size() && fecha < 0; ++i) {
            const QChar c = texto[i];
            if (!aspa.isNull()) {
                if (c == aspa)
                    aspa = QChar();
            } else if (c == u'\'' || c == u'"') {
                aspa = c;
            } else if (c == u']') {
                fecha = i;
            }
        }
        // A bracket that isn't closed stays in the result as ordinary text, with all that follows
        // it.
        if (fecha < 0)
            break;
        resultado += texto.mid(pos, abre - pos);
        // The value is appended without being scanned again, so brackets inside it remain text.
        resultado += avalia(texto.mid(abre + 1, fecha - abre - 1), contexto);
        pos = fecha + 1;
    }
    resultado += texto.mid(pos);
    return resultado;
}

} // namespace relatorio::Expressao
