#pragma once

#include "DataSet.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QToolButton;

namespace dados {

// The data navigator: buttons first, prior, next, last, insert, delete, edit, post, cancel and
// refresh over a dataset, each shown or hidden, with hints; the click hook runs after the
// button's action (not when the action fails).
//
//   auto *nav = new DBNavigator(this);
//   nav->setDataSet(&DM->Sql_Clips);
//   nav->setVisibleButtons({DBNavigator::Button::Prior, DBNavigator::Button::Next});
//   nav->setHints({"Primeiro Clip", "Clip anterior", ...});       // ten, in button order
//   nav->setConfirmDelete(false);
//   nav->onClick = ui::tratado([this](DBNavigator::Button b) { ... });
//
// Delete asks "Excluir registro?" through the dialog layer while confirmDelete is on (the
// default); any answer but OK deletes nothing.
class DBNavigator final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DBNavigator)

public:
    enum class Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
    static constexpr int buttonCount = 10;

    explicit DBNavigator(QWidget *parent = nullptr);
    ~DBNavigator() override;

    void setDataSet(DataSet *dataSet);
    DataSet *dataSet() const { return m_dataSet; }
    void setVisibleButtons(const QList<Button> &buttons);
    bool isButtonVisible(Button button) const;
    void setHints(const QStringList &hints);
    void setConfirmDelete(bool confirm) { m_confirmDelete = confirm; }
    bool confirmDelete() const { return m_confirmDelete; }
    QToolButton *button(Button button) const;

    // What a click on the button does (the action, then onClick). Failures reach the caller.
    void click(Button button);

    std::function<void(Button)> onClick;

private:
    void updateButtons();

    QPointer<DataSet> m_dataSet;
    QList<QToolButton *> m_buttons;
    bool m_confirmDelete = true;
};

} // namespace dados
