/*
 * Keeps a text box and one dataset field in step in both directions. Typed text is only marked as
 * pending by typed() and reaches the field when the dataset signals updatingRecord. Other dataset
 * signals bring the field's text back through showField, which holds off while text is pending.
 * m_showing marks the binder's own writes, so that typed() does not take them for typing.
 */
#include "TextBinder.h"

#include "DataSet.h"
#include "Field.h"
#include "Tratador.h"

namespace dados {

TextBinder::TextBinder(QObject *box, DataSet *dataSet, const QString &fieldName, QObject *parent)
    : QObject(parent ? parent : box)
    , m_dataSet(dataSet)
    , m_fieldName(fieldName)
{
    connect(dataSet, &DataSet::currentChanged, this, [this] { refresh(); });
    connect(dataSet, &DataSet::dataReset, this, [this] { refresh(); });
    // Leaving the edit states drops pending text before refreshing; otherwise showField would
    // return early and the typed text would stay in the box.
    connect(dataSet, &DataSet::stateChanged, this, [this](DataSetState s) {
        if (s != DataSetState::Edit && s != DataSetState::Insert) {
            m_pending = false;
            refresh();
        }
    });
    connect(dataSet, &DataSet::fieldChanged, this, [this](const Field *f) {
        if (f == field())
            showField(false);
    });
    connect(dataSet, &DataSet::updatingRecord, this, [this] { updateRecord(); });
}

TextBinder::~TextBinder() = default;

Field *TextBinder::field() const
{
    return m_dataSet ? m_dataSet->findField(m_fieldName) : nullptr;
}

void TextBinder::typed()
{
    if (!m_dataSet || m_showing)
        return;
    if (m_dataSet->state() != DataSetState::Edit && m_dataSet->state() != DataSetState::Insert) {
        // m_pending is still false during edit(), so a refresh it causes can overwrite the box.
        // The text is therefore saved first.
        const QString guardado = text();
        m_dataSet->edit();
        // Starting the edit may show the row again; what was typed stays.
        if (text() != guardado) {
            m_showing = true;
            show(guardado);
            m_showing = false;
        }
    }
    m_pending = true;
}

void TextBinder::changed()
{
    if (onChange)
        ui::executaTratado([this] { onChange(); });
}

void TextBinder::updateRecord()
{
    if (!m_pending || !m_dataSet)
        return;
    const DataSetState s = m_dataSet->state();
    if (s != DataSetState::Edit && s != DataSetState::Insert)
        return;
    m_pending = false;
    if (Field *f = field())
        f->setAsString(text());
}

void TextBinder::refresh()
{
    showField(true);
}

void TextBinder::showField(bool sameTextChanges)
{
    if (m_pending)
        return;
    const Field *f = field();
    const QString novo = f && m_dataSet && m_dataSet->active() ? f->asString() : QString();
    m_showing = true;
    if (text() != novo)
        show(novo);
    else if (sameTextChanges)
        changed(); // the box shows another row whose text is equal: the change hook still runs
    m_showing = false;
}

} // namespace dados
