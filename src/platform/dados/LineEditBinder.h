#pragma once

#include "CharCase.h"
#include "TextBinder.h"

#include <QPointer>

class QLineEdit;

namespace dados {

// Ties a QLineEdit to a field of a dataset's current row, as a data-aware edit.
//
//   LineEditBinder codigo(ui->DBEditCodigo, &DM->Sql_Clips, "CODIGO", CharCase::Upper);
//   codigo.onChange = [this] { ... };   // after every text change: typing, or another row
//
// Typing puts the dataset in edit state (an insert when it is empty); the typed text reaches the
// field when the box is left or when the dataset posts. Another current row, cancel or a change of
// the field shows the field's text again. Upper and Lower turn typed letters to that case.
class LineEditBinder final : public TextBinder
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LineEditBinder)

public:
    LineEditBinder(QLineEdit *edit, DataSet *dataSet, const QString &fieldName, CharCase charCase = CharCase::Normal,
        QObject *parent = nullptr);
    ~LineEditBinder() override;

    QLineEdit *edit() const;
    void setReadOnly(bool readOnly);

protected:
    QString text() const override;
    void show(const QString &text) override;

private:
    void typedText(const QString &text);

    QPointer<QLineEdit> m_edit;
    CharCase m_charCase;
    bool m_readOnly = false;
    // The box's text as its last change left it.
    QString m_current;
};

} // namespace dados
