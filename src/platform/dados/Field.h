#pragma once

#include "DataHora.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace dados {

class DataSet;

// Kinds of value a field holds.
enum class FieldType {
    AutoInc, // 32-bit integer given by the store or the database; read-only, part of the key
    SmallInt, // 16-bit integer
    Integer, // 32-bit integer
    Float, // double
    DateTime, // TDateTime (days since 30/12/1899), stored as double
    WideString, // Unicode text of at most size() characters
    String, // 8-bit text (Windows-1252) of at most size() characters; others replaced, cut silently
    WideMemo // long Unicode text
};

// Where a field's value comes from.
enum class FieldKind {
    Data, // a column of the dataset's rows
    Calculated, // set by the dataset's onCalcFields for each row
    Lookup // the result field of the lookup dataset's row whose key equals this row's key field
};

// One field of a dataset: created with DataSet::addField, owned by the dataset. Values are those
// of the dataset's active row (the current row, the row being edited, or the row being drawn or
// calculated).
//
//   Field &codigo = query.addField("CODIGO", FieldType::WideString, 25);
//   codigo.setTag(60);
//   query.fieldByName("CODIGO").setAsString("00001234");
//   double fim = query.fieldByName("CUE_OUT").asFloat();   // 0 when null
//
// A null value reads as "" / 0; isNull() tells it from empty text. Setting a value needs the edit
// or insert state (or a calculated field inside onCalcFields) and fails with Erro otherwise.
class Field final
{
public:
    Field(DataSet &dataSet, const QString &name, FieldType type, int size, FieldKind kind, int index);
    Q_DISABLE_COPY_MOVE(Field)

    DataSet &dataSet() const { return m_dataSet; }
    const QString &fieldName() const { return m_name; }
    FieldType dataType() const { return m_type; }
    FieldKind fieldKind() const { return m_kind; }
    // Characters of a text field (20 when created with 0); 0 for other types.
    int size() const { return m_size; }
    // Position among the dataset's fields, from 0.
    int index() const { return m_index; }
    bool isTextType() const;
    bool isNumeric() const;

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void setDisplayLabel(const QString &label) { m_displayLabel = label; }
    // Width in pixels a grid gives the column; 0 for the grid's default.
    int displayWidth() const { return m_displayWidth; }
    void setDisplayWidth(int width) { m_displayWidth = width; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Part of the key that identifies a row when it is written back (AutoInc fields always are).
    bool isKey() const { return m_key || m_type == FieldType::AutoInc; }
    void setKey(bool key) { m_key = key; }

    // Lookup fields: the value is lookupDataSet's lookupResultField on its first row (in its view)
    // whose lookupKeyField equals this row's keyField; null when none does.
    void setLookup(DataSet *lookupDataSet, const QString &keyField, const QString &lookupKeyField,
        const QString &lookupResultField);
    DataSet *lookupDataSet() const { return m_lookupDataSet; }
    const QString &keyField() const { return m_keyField; }
    const QString &lookupKeyField() const { return m_lookupKeyField; }
    const QString &lookupResultField() const { return m_lookupResultField; }

    // Calculated fields whose value is costly (it touches the disk): onCalcFields leaves them null
    // and every read of the value computes it, with the read row active for the other fields.
    // Filter expressions see such a field as null.
    using ComputeOnRead = std::function<QVariant(const Field &)>;
    void setComputeOnRead(ComputeOnRead compute) { m_computeOnRead = std::move(compute); }
    const ComputeOnRead &computeOnRead() const { return m_computeOnRead; }

    // Value of the active row: null (invalid QVariant), int, double (also date-times) or QString.
    QVariant value() const;
    void setValue(const QVariant &value);
    // The value the row had when it was read or last posted (null on a new row).
    QVariant oldValue() const;
    bool isNull() const;
    void clear();

    QString asString() const;
    void setAsString(const QString &text);
    qint32 asInteger() const;
    void setAsInteger(qint32 value);
    double asFloat() const;
    void setAsFloat(double value);
    TDateTime asDateTime() const;
    void setAsDateTime(TDateTime value);
    // What a grid shows: numbers with the system's decimal separator, date-times in the short date
    // form (with the long time when not midnight), null as empty text.
    QString displayText() const;

    // The value converted to what this field keeps (text cut and code page applied, numbers
    // converted); fails with Erro when it cannot be converted. Used by every setter.
    QVariant normalize(const QVariant &value) const;
    // Text of a stored value, as asString() gives it.
    QString textOf(const QVariant &value) const;
    QString displayTextOf(const QVariant &value) const;

private:
    DataSet &m_dataSet;
    QString m_name;
    FieldType m_type;
    int m_size = 0;
    FieldKind m_kind;
    int m_index = 0;
    int m_tag = 0;
    QString m_displayLabel;
    int m_displayWidth = 0;
    bool m_visible = true;
    bool m_readOnly = false;
    bool m_key = false;
    DataSet *m_lookupDataSet = nullptr;
    QString m_keyField;
    QString m_lookupKeyField;
    QString m_lookupResultField;
    ComputeOnRead m_computeOnRead;
};

} // namespace dados
