#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QComboBox;

namespace dados {

class DataSet;
class Field;

// Ties a QComboBox to a field as a data-aware lookup list: its items are listField of every row of
// listDataSet's view; choosing one writes that row's keyField into the bound field (the dataset
// goes into edit state first).
//
//   LookupComboBinder tipo(ui->DBLookupTIPO, &DM->Sql_Clips, "TIPO", &DM->sql_tipos, "TIPO", "TIPO");
class LookupComboBinder final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LookupComboBinder)

public:
    LookupComboBinder(QComboBox *combo, DataSet *dataSet, const QString &fieldName, DataSet *listDataSet,
        const QString &keyField, const QString &listField, QObject *parent = nullptr);
    ~LookupComboBinder() override;

    QComboBox *combo() const;
    // Reads the list again and shows the current value.
    void reloadList();
    void refresh();

    std::function<void()> onChange;

private:
    void chosen(int index);

    QPointer<QComboBox> m_combo;
    QPointer<DataSet> m_dataSet;
    QString m_fieldName;
    QPointer<DataSet> m_listDataSet;
    QString m_keyField;
    QString m_listField;
    QList<QVariant> m_keys;
    bool m_showing = false;
};

} // namespace dados
