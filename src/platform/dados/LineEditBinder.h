#pragma once

#include "CharCase.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QLineEdit;

namespace dados {

class DataSet;
class Field;

// Ties a QLineEdit to a field of a dataset's current row, as a data-aware edit.
//
//   LineEditBinder codigo(ui->DBEditCodigo, &DM->Sql_Clips, "CODIGO", CharCase::Upper);
//   codigo.onChange = [this] { ... };   // after every text change: typing, or another row
//
// Typing puts the dataset in edit state (an insert when it is empty); the typed text reaches the
// field when the box is left or when the dataset posts. Another current row, cancel or a change of
// the field shows the field's text again.
class LineEditBinder final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LineEditBinder)

public:
    LineEditBinder(QLineEdit *edit, DataSet *dataSet, const QString &fieldName, CharCase charCase = CharCase::Normal,
        QObject *parent = nullptr);
    ~LineEditBinder() override;

    QLineEdit *edit() const;
    Field *field() const;
    void setReadOnly(bool readOnly);
    // Writes pending typed text into the field (the dataset must be editing).
    void updateRecord();
    // Shows the field's current text.
    void refresh();

    std::function<void()> onChange;

private:
    void typed(const QString &text);

    QPointer<QLineEdit> m_edit;
    QPointer<DataSet> m_dataSet;
    QString m_fieldName;
    CharCase m_charCase;
    bool m_pending = false;
    bool m_showing = false;
    bool m_readOnly = false;
};

} // namespace dados
