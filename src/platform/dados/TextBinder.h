#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace dados {

class DataSet;
class Field;

// What the data-aware text boxes share: typing puts the dataset in edit state (an insert when it
// is empty) and the typed text reaches the field when the dataset posts (or the box is left);
// another current row, cancel or a change of the field shows the field's text again. The box
// itself is reached through text() and show().
class TextBinder : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextBinder)

public:
    ~TextBinder() override;

    Field *field() const;
    // Writes pending typed text into the field (the dataset must be editing).
    void updateRecord();
    // Shows the field's current text.
    void refresh();

    // After every change of the box's text: typing, or another row.
    std::function<void()> onChange;

protected:
    TextBinder(QObject *box, DataSet *dataSet, const QString &fieldName, QObject *parent);

    virtual QString text() const = 0;
    virtual void show(const QString &text) = 0;
    // The box's text was typed: the dataset goes into edit state and the text waits for the post.
    void typed();
    void changed();
    bool showing() const { return m_showing; }

private:
    // The field's text into the box. A field set to the text the box already shows (the typed text
    // reaching it on a post, for one) changes nothing, so the change hook runs only for another row.
    void showField(bool sameTextChanges);

    QPointer<DataSet> m_dataSet;
    QString m_fieldName;
    bool m_pending = false;
    bool m_showing = false;
};

} // namespace dados
