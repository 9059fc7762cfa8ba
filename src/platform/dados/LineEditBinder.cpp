#include "LineEditBinder.h"

#include "DataSet.h"
#include "Field.h"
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
    : QObject(parent ? parent : edit)
    , m_edit(edit)
    , m_dataSet(dataSet)
    , m_fieldName(fieldName)
    , m_charCase(charCase)
{
    connect(edit, &QLineEdit::textEdited, this, ui::tratado([this](const QString &t) { typed(t); }));
    connect(edit, &QLineEdit::textChanged, this, [this] {
        if (onChange)
            ui::executaTratado([this] { onChange(); });
    });
    connect(edit, &QLineEdit::editingFinished, this, ui::tratado([this] { updateRecord(); }));
    connect(dataSet, &DataSet::currentChanged, this, [this] { refresh(); });
    connect(dataSet, &DataSet::dataReset, this, [this] { refresh(); });
    connect(dataSet, &DataSet::stateChanged, this, [this](DataSetState s) {
        if (s != DataSetState::Edit && s != DataSetState::Insert) {
            m_pending = false;
            refresh();
        }
    });
    connect(dataSet, &DataSet::fieldChanged, this, [this](const Field *f) {
        if (f == field())
            refresh();
    });
    connect(dataSet, &DataSet::updatingRecord, this, [this] { updateRecord(); });
    refresh();
}

LineEditBinder::~LineEditBinder() = default;

QLineEdit *LineEditBinder::edit() const
{
    return m_edit;
}

Field *LineEditBinder::field() const
{
    return m_dataSet ? m_dataSet->findField(m_fieldName) : nullptr;
}

void LineEditBinder::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (m_edit)
        m_edit->setReadOnly(readOnly);
}

void LineEditBinder::typed(const QString &texto)
{
    if (!m_dataSet || !m_edit || m_readOnly)
        return;
    const QString ajustado = comCaixa(texto, m_charCase);
    if (ajustado != texto) {
        const int cursor = m_edit->cursorPosition();
        m_showing = true;
        m_edit->setText(ajustado);
        m_edit->setCursorPosition(cursor);
        m_showing = false;
    }
    if (m_dataSet->state() != DataSetState::Edit && m_dataSet->state() != DataSetState::Insert) {
        const QString guardado = m_edit->text();
        m_dataSet->edit();
        // Starting the edit may show the row again; what was typed stays.
        m_showing = true;
        m_edit->setText(guardado);
        m_showing = false;
    }
    m_pending = true;
}

void LineEditBinder::updateRecord()
{
    if (!m_pending || !m_dataSet || !m_edit)
        return;
    const DataSetState s = m_dataSet->state();
    if (s != DataSetState::Edit && s != DataSetState::Insert)
        return;
    m_pending = false;
    if (Field *f = field())
        f->setAsString(m_edit->text());
}

void LineEditBinder::refresh()
{
    if (!m_edit || m_pending)
        return;
    const Field *f = field();
    const QString texto = f && m_dataSet && m_dataSet->active() ? f->asString() : QString();
    m_showing = true;
    if (m_edit->text() == texto) {
        // The box shows another row's text that happens to be equal: the change hook still runs.
        if (onChange)
            ui::executaTratado([this] { onChange(); });
    } else {
        m_edit->setText(texto);
    }
    m_showing = false;
}

} // namespace dados
