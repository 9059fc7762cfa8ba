/*
 * Moves text between a line edit and a dataset field through the shared TextBinder base, which
 * reads and writes the box by way of text() and show(). User typing enters through typedText(),
 * which fixes the letter case before typed() reports it, and leaving the box calls updateRecord().
 * The box is held weakly, so calls made after it is destroyed do nothing.
 */
#include "LineEditBinder.h"

#include "Tratador.h"

#include <QLineEdit>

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
    // textEdited comes only from the user, so show() calling setText() never counts as typing;
    // textChanged covers both.
    connect(edit, &QLineEdit::textEdited, this,
        [this](const QString &t) { ui::executaTratado([this, &t] { typedText(t); }); });
    connect(edit, &QLineEdit::textChanged, this, [this] { changed(); });
    connect(edit, &QLineEdit::editingFinished, this, [this] { ui::executaTratado([this] { updateRecord(); }); });
    refresh();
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
    const QString ajustado = comCaixa(texto, m_charCase);
    if (ajustado != texto) {
        // setText() moves the cursor to the end, so typing in mid-word needs it put back. The
        // blocker keeps this correction from emitting a second textChanged.
        const int cursor = m_edit->cursorPosition();
        const QSignalBlocker bloqueio(m_edit);
        m_edit->setText(ajustado);
        m_edit->setCursorPosition(cursor);
    }
    typed();
}

} // namespace dados
