#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;

namespace ui {

// The radio group: a captioned box of exclusive items laid out in columns, with the index of the
// chosen item (-1 for none).
//
//   auto *rg = controle<GrupoRadio>(this, "RGCanal", 8, 8, 120, 90);
//   rg->setTitle("Canal"); rg->setItems({"Todos", "1", "2"}); rg->setItemIndex(0);
//   connect(rg, &GrupoRadio::clicked, this, ui::tratado([this] { RGCanalClick(RGCanal); }));
//
// clicked is emitted whenever the chosen item changes, by the operator or by setItemIndex, and not
// when the chosen item is clicked again.
class GrupoRadio final : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GrupoRadio)

public:
    explicit GrupoRadio(QWidget *parent = nullptr);
    ~GrupoRadio() override;

    void setItems(const QStringList &items);
    QStringList items() const { return m_items; }
    void setColumns(int columns);
    int itemIndex() const;
    void setItemIndex(int index);
    // The text of the chosen item; empty when none is chosen.
    QString itemText() const;

signals:
    void clicked();

private:
    void rebuild();

    QStringList m_items;
    int m_columns = 1;
    QButtonGroup *m_group = nullptr;
    QGridLayout *m_layout = nullptr;
};

} // namespace ui
