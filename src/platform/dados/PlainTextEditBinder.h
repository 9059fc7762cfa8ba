#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QPlainTextEdit;

namespace dados {

class DataSet;
class Field;

// Ties a QPlainTextEdit to a memo field of a dataset's current row (a data-aware memo); it keeps
// what is typed. Same rules as LineEditBinder.
//
//   PlainTextEditBinder detalhe(ui->DBMemo1, &DM->Sql_Clips, "DETALHE");
class PlainTextEditBinder final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlainTextEditBinder)

public:
    PlainTextEditBinder(QPlainTextEdit *edit, DataSet *dataSet, const QString &fieldName, QObject *parent = nullptr);
    ~PlainTextEditBinder() override;

    QPlainTextEdit *edit() const;
    Field *field() const;
    void updateRecord();
    void refresh();

    std::function<void()> onChange;

private:
    void typed();

    QPointer<QPlainTextEdit> m_edit;
    QPointer<DataSet> m_dataSet;
    QString m_fieldName;
    bool m_pending = false;
    bool m_showing = false;
};

} // namespace dados
