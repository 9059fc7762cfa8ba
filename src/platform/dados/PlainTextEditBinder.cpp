/*
 * Links a plain text box to a dataset field through TextBinder, which uses text() and show() to
 * reach the box. One textChanged signal serves both typing and display, so showing() tells them
 * apart.
 */
#include "PlainTextEditBinder.h"

#include "Tratador.h"

#include <QPlainTextEdit>

namespace dados {

PlainTextEditBinder::PlainTextEditBinder(
    QPlainTextEdit *edit, DataSet *dataSet, const QString &fieldName, QObject *parent)
    : TextBinder(edit, dataSet, fieldName, parent)
    , m_edit(edit)
{
    connect(edit, &QPlainTextEdit::textChanged, this, [this] {
        // Without this test, displaying another row would count as typing; changed() runs in both
        // cases.
        if (!showing())
            ui::executaTratado([this] { typed(); });
        changed();
    });
    refresh();
}

PlainTextEditBinder::~PlainTextEditBinder() = default;

QPlainTextEdit *PlainTextEditBinder::edit() const
{
    return m_edit;
}

QString PlainTextEditBinder::text() const
{
    return m_edit ? m_edit->toPlainText() : QString();
}

void PlainTextEditBinder::show(const QString &texto)
{
    if (m_edit)
        m_edit->setPlainText(texto);
}

} // namespace dados
