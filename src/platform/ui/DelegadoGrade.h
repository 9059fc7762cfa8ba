#pragma once

#include <QStyledItemDelegate>

namespace ui {

// Cell drawing of a data grid whose model decides every cell's colours (text and background,
// the current row included): the selection is not drawn over them, so a rule that paints the
// current row differently can still be overruled by a later one.
//
//   grade->setItemDelegate(new ui::DelegadoGrade(grade));
class DelegadoGrade final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DelegadoGrade)

public:
    explicit DelegadoGrade(QObject *parent = nullptr);
    ~DelegadoGrade() override;

protected:
    void initStyleOption(QStyleOptionViewItem *opcao, const QModelIndex &indice) const override;
};

} // namespace ui
