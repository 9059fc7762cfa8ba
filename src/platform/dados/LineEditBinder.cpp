#include "LineEditBinder.h"

#include "Tratador.h"

#include <QLineEdit>

#include <algorithm>

namespace dados {

namespace {

QString comCaixa(const QString &texto, CharCase caixa)
{
    switch (caixa) {
    case CharCase::Upper:
        return texto.toUpper();
    case CharCase::Lower:
        return texto.toLower();
    case CharCase::Normal:
        break;
    }
    return texto;
}

} // namespace

LineEditBinder::LineEditBinder(
    QLineEdit *edit, DataSet *dataSet, const QString &fieldName, CharCase charCase, QObject *parent)
    : TextBinder(edit, dataSet, fieldName, parent)
    , m_edit(edit)
    , m_charCase(charCase)
{
    connect(edit, &QLineEdit::textEdited, this,
        [this](const QString &t) { ui::executaTratado([this, &t] { typedText(t); }); });
    // textEdited comes before textChanged: while it runs, m_current still holds the text before. The
    // box's own text, not the signal's, which is the one before the case was applied.
    connect(edit, &QLineEdit::textChanged, this, [this] {
        m_current = m_edit->text();
        changed();
    });
    connect(edit, &QLineEdit::editingFinished, this, [this] { ui::executaTratado([this] { updateRecord(); }); });
    refresh();
    m_current = edit->text();
}

LineEditBinder::~LineEditBinder() = default;

QLineEdit *LineEditBinder::edit() const
{
    return m_edit;
}

void LineEditBinder::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (m_edit)
        m_edit->setReadOnly(readOnly);
}

QString LineEditBinder::text() const
{
    return m_edit ? m_edit->text() : QString();
}

void LineEditBinder::show(const QString &texto)
{
    if (m_edit)
        m_edit->setText(texto);
}

void LineEditBinder::typedText(const QString &texto)
{
    if (!m_edit || m_readOnly)
        return;
    // Only what was just typed (or pasted) takes the case: it ends at the cursor, and the text after
    // the cursor is the one that was there before. What stood in the box stays as it was.
    const QString antes = m_current;
    const qsizetype cursor = m_edit->cursorPosition();
    const qsizetype depois = texto.size() - cursor;
    if (m_charCase != CharCase::Normal && depois >= 0 && depois <= antes.size()
        && QStringView(texto).right(depois) == QStringView(antes).right(depois)) {
        const qsizetype limite = std::min(cursor, antes.size() - depois);
        qsizetype inicio = 0;
        while (inicio < limite && texto.at(inicio) == antes.at(inicio))
            ++inicio;
        const QString digitado = texto.mid(inicio, cursor - inicio);
        const QString ajustado = comCaixa(digitado, m_charCase);
        if (ajustado != digitado) {
            const QSignalBlocker bloqueio(m_edit);
            m_edit->setText(texto.left(inicio) + ajustado + texto.mid(cursor));
            m_edit->setCursorPosition(static_cast<int>(inicio + ajustado.size()));
        }
    }
    m_current = m_edit->text();
    typed();
}

} // namespace dados
