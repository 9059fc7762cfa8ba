#include "PlainTextEditBinder.h"

#include "DataSet.h"
#include "Field.h"
#include "Tratador.h"

#include <QPlainTextEdit>

namespace dados {

PlainTextEditBinder::PlainTextEditBinder(
    QPlainTextEdit *edit, DataSet *dataSet, const QString &fieldName, QObject *parent)
    : QObject(parent ? parent : edit)
    , m_edit(edit)
    , m_dataSet(dataSet)
    , m_fieldName(fieldName)
{
    connect(edit, &QPlainTextEdit::textChanged, this, ui::tratado([this] {
        if (!m_showing)
            typed();
        if (onChange)
            onChange();
    }));
    connect(dataSet, &DataSet::currentChanged, this, [this] { refresh(); });
    connect(dataSet, &DataSet::dataReset, this, [this] { refresh(); });
    connect(dataSet, &DataSet::stateChanged, this, [this](DataSetState s) {
        if (s != DataSetState::Edit && s != DataSetState::Insert) {
            m_pending = false;
            refresh();
        }
    });
    connect(dataSet, &DataSet::updatingRecord, this, [this] { updateRecord(); });
    refresh();
}

PlainTextEditBinder::~PlainTextEditBinder() = default;

QPlainTextEdit *PlainTextEditBinder::edit() const
{
    return m_edit;
}

Field *PlainTextEditBinder::field() const
{
    return m_dataSet ? m_dataSet->findField(m_fieldName) : nullptr;
}

void PlainTextEditBinder::typed()
{
    if (!m_dataSet || !m_edit)
        return;
    if (m_dataSet->state() != DataSetState::Edit && m_dataSet->state() != DataSetState::Insert) {
        const QString guardado = m_edit->toPlainText();
        m_dataSet->edit();
        if (m_edit->toPlainText() != guardado) {
            m_showing = true;
            m_edit->setPlainText(guardado);
            m_showing = false;
        }
    }
    m_pending = true;
}

void PlainTextEditBinder::updateRecord()
{
    if (!m_pending || !m_dataSet || !m_edit)
        return;
    const DataSetState s = m_dataSet->state();
    if (s != DataSetState::Edit && s != DataSetState::Insert)
        return;
    m_pending = false;
    if (Field *f = field())
        f->setAsString(m_edit->toPlainText());
}

void PlainTextEditBinder::refresh()
{
    if (!m_edit || m_pending)
        return;
    const Field *f = field();
    const QString texto = f && m_dataSet && m_dataSet->active() ? f->asString() : QString();
    m_showing = true;
    if (m_edit->toPlainText() != texto)
        m_edit->setPlainText(texto);
    m_showing = false;
}

} // namespace dados
