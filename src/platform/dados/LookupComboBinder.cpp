/*
 * Fills a combo box from one dataset and keeps its selection in step with a field of another.
 * reloadList() builds the items and m_keys in parallel, so a combo index is also the index of its
 * key. refresh() goes from field value to index, and chosen() goes from index back to field value.
 */
#include "LookupComboBinder.h"

#include "DataSet.h"
#include "Field.h"
#include "Tratador.h"

#include <QComboBox>

namespace dados {

LookupComboBinder::LookupComboBinder(QComboBox *combo, DataSet *dataSet, const QString &fieldName, DataSet *listDataSet,
    const QString &keyField, const QString &listField, QObject *parent)
    : QObject(parent ? parent : combo)
    , m_combo(combo)
    , m_dataSet(dataSet)
    , m_fieldName(fieldName)
    , m_listDataSet(listDataSet)
    , m_keyField(keyField)
    , m_listField(listField)
{
    combo->setEditable(false);
    connect(combo, &QComboBox::activated, this, [this](int i) { ui::executaTratado([this, i] { chosen(i); }); });
    // Not held back by m_showing, so onChange also runs when refresh() or reloadList() changes the
    // shown text.
    connect(combo, &QComboBox::currentTextChanged, this, [this] {
        if (onChange)
            ui::executaTratado([this] { onChange(); });
    });
    connect(dataSet, &DataSet::currentChanged, this, [this] { refresh(); });
    connect(dataSet, &DataSet::dataReset, this, [this] { refresh(); });
    connect(dataSet, &DataSet::stateChanged, this, [this] { refresh(); });
    connect(dataSet, &DataSet::fieldChanged, this, [this] { refresh(); });
    connect(listDataSet, &DataSet::dataReset, this, [this] { reloadList(); });
    reloadList();
}

LookupComboBinder::~LookupComboBinder() = default;

QComboBox *LookupComboBinder::combo() const
{
    return m_combo;
}

void LookupComboBinder::reloadList()
{
    if (!m_combo || !m_listDataSet)
        return;
    // Filling an empty combo selects its first item by itself; the refresh() at the end replaces
    // that with the field's real value. An inactive list or a missing field leaves no items and no
    // keys.
    m_showing = true;
    m_combo->clear();
    m_keys.clear();
    const Field *chave = m_listDataSet->findField(m_keyField);
    const Field *lista = m_listDataSet->findField(m_listField);
    if (chave && lista && m_listDataSet->active())
        for (int r = 0; r < m_listDataSet->recordCount(); ++r) {
            m_keys.append(m_listDataSet->valueAt(r, *chave));
            m_combo->addItem(lista->displayTextOf(m_listDataSet->valueAt(r, *lista)));
        }
    m_showing = false;
    refresh();
}

void LookupComboBinder::refresh()
{
    if (!m_combo)
        return;
    const Field *f = m_dataSet ? m_dataSet->findField(m_fieldName) : nullptr;
    const QVariant valor = f && m_dataSet->active() ? f->value() : QVariant();
    // Keys compare as text, so an integer 3 matches a stored "3". The first of equal keys wins,
    // and a value without a match gives -1, which shows no selection.
    int indice = -1;
    for (int i = 0; i < m_keys.size(); ++i)
        if (valor.isValid() && m_keys.at(i).toString() == valor.toString()) {
            indice = i;
            break;
        }
    m_showing = true;
    m_combo->setCurrentIndex(indice);
    m_showing = false;
}

void LookupComboBinder::chosen(int index)
{
    if (m_showing || !m_dataSet || index < 0 || index >= m_keys.size())
        return;
    // Looked up before edit(), so a failed lookup leaves the dataset's state alone. A refresh()
    // set off by a state change may put the combo back on the old value, but index is a copy and
    // still names the chosen key.
    Field &f = m_dataSet->fieldByName(m_fieldName);
    m_dataSet->edit();
    f.setValue(m_keys.at(index));
}

} // namespace dados
