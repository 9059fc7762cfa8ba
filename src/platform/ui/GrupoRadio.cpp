/*
 * Keeps one radio button per item in an exclusive button group, where the button's id is the
 * item's index. A change of items or columns makes rebuild delete the buttons and create them
 * anew, with the choice carried over by index.
 */
#include "GrupoRadio.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace ui {

GrupoRadio::GrupoRadio(QWidget *parent)
    : QGroupBox(parent)
    , m_group(new QButtonGroup(this))
    , m_layout(new QGridLayout(this))
{
    m_group->setExclusive(true);
    m_layout->setContentsMargins(6, 2, 6, 2);
    m_layout->setSpacing(0);
    // A change of choice toggles two buttons, the one let go and the one taken; only the second
    // counts, so clicked comes once.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int, bool marcado) {
        if (marcado)
            emit clicked();
    });
}

GrupoRadio::~GrupoRadio() = default;

void GrupoRadio::setItems(const QStringList &items)
{
    m_items = items;
    rebuild();
}

void GrupoRadio::setColumns(int columns)
{
    m_columns = qMax(1, columns);
    rebuild();
}

int GrupoRadio::itemIndex() const
{
    return m_group->checkedId();
}

void GrupoRadio::setItemIndex(int index)
{
    if (index == itemIndex())
        return;
    if (QAbstractButton *botao = m_group->button(index)) {
        botao->setChecked(true);
        return;
    }
    // No item: an exclusive group only lets go of its checked button while it is not exclusive.
    if (QAbstractButton *marcado = m_group->checkedButton()) {
        m_group->setExclusive(false);
        marcado->setChecked(false);
        m_group->setExclusive(true);
    }
}

QString GrupoRadio::itemText() const
{
    const int i = itemIndex();
    return i >= 0 && i < m_items.size() ? m_items.at(i) : QString();
}

void GrupoRadio::rebuild()
{
    const int escolhido = itemIndex();
    // With the group's signals blocked, restoring the choice below does not emit clicked.
    const QSignalBlocker bloqueio(m_group);
    for (QAbstractButton *botao : m_group->buttons()) {
        m_group->removeButton(botao);
        delete botao;
    }
    // Rounds up: 5 items in 2 columns give (5 + 2 - 1) / 2 = 3 rows, and item 3 lands in row 0 of
    // column 1.
    const int linhas = (static_cast<int>(m_items.size()) + m_columns - 1) / m_columns;
    for (int i = 0; i < m_items.size(); ++i) {
        auto *botao = new QRadioButton(m_items.at(i), this);
        botao->setObjectName(objectName() + QString::number(i));
        m_group->addButton(botao, i);
        // Items fill a column before the next one, as the class library lays them out.
        m_layout->addWidget(botao, i % qMax(1, linhas), i / qMax(1, linhas));
    }
    // An old index past the end of the new list finds no button and leaves nothing chosen.
    if (QAbstractButton *botao = m_group->button(escolhido))
        botao->setChecked(true);
}

} // namespace ui
