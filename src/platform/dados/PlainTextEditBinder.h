#pragma once

#include "TextBinder.h"

#include <QPointer>

class QPlainTextEdit;

namespace dados {

// Ties a QPlainTextEdit to a memo field of a dataset's current row (a data-aware memo); it keeps
// what is typed, which reaches the field when the dataset posts. Same rules as LineEditBinder.
//
//   PlainTextEditBinder detalhe(ui->DBMemo1, &DM->Sql_Clips, "DETALHE");
class PlainTextEditBinder final : public TextBinder
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlainTextEditBinder)

public:
    PlainTextEditBinder(QPlainTextEdit *edit, DataSet *dataSet, const QString &fieldName, QObject *parent = nullptr);
    ~PlainTextEditBinder() override;

    QPlainTextEdit *edit() const;

protected:
    QString text() const override;
    void show(const QString &text) override;

private:
    QPointer<QPlainTextEdit> m_edit;
};

} // namespace dados
