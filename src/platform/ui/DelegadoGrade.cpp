/*
 * Clears the selected and focus flags of each cell's style option, so the model's own colours stay
 * in view.
 */
#include "DelegadoGrade.h"

namespace ui {

DelegadoGrade::DelegadoGrade(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

DelegadoGrade::~DelegadoGrade() = default;

void DelegadoGrade::initStyleOption(QStyleOptionViewItem *opcao, const QModelIndex &indice) const
{
    // The base call fills in the state, so the flags can only be cleared after it.
    QStyledItemDelegate::initStyleOption(opcao, indice);
    opcao->state &= ~QStyle::State_Selected;
    opcao->state &= ~QStyle::State_HasFocus;
}

} // namespace ui
