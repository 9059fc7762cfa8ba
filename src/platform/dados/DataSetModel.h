#pragma once

#include "DataSet.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QTableView;

namespace dados {

class Field;

// A table model over a dataset's view for QTableView: one column per field, titles, widths, the
// current row following the dataset and the view's selection moving the dataset.
//
//   DataSetModel modelo(&roteiros);
//   modelo.setColumns({{"ORDEM", "", 54}, {"DATA", "", 67}, {"CODIGO"}});
//   modelo.setPaintHook([](DataSetModel::Cell &c) {        // the dataset's active row is c.row
//       if (c.dataSet->fieldByName("CODIGO").asString() == "BLOCO") { c.text = Qt::yellow; ... }
//   });
//   modelo.attach(grade);      // sets the model, column widths, and ties selection and current row
//
// headerData answers ui::PapelTagCampo with the column field's Tag and Qt::SizeHintRole with its
// width; data() gives Qt::DisplayRole text (Field::displayText), and the paint hook's colours as
// Qt::ForegroundRole and Qt::BackgroundRole.
class DataSetModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DataSetModel)

public:
    struct Column
    {
        QString fieldName;
        QString title; // empty: the field's display label
        int width = 0; // 0: the field's display width, else the view's default
    };

    // What the paint hook may change for one cell; text and background start invalid (the view's
    // defaults). While the hook runs, the dataset's active row is the painted row.
    struct Cell
    {
        DataSet *dataSet = nullptr;
        const Field *field = nullptr;
        int row = 0; // 0-based row of the view; recNo() is row + 1
        bool selected = false; // the dataset's current row
        QColor text;
        QColor background;
    };
    using PaintHook = std::function<void(Cell &)>;

    explicit DataSetModel(DataSet *dataSet, QObject *parent = nullptr);
    ~DataSetModel() override;

    DataSet *dataSet() const { return m_dataSet; }
    // No columns given: every visible field in order.
    void setColumns(const QList<Column> &columns);
    int columnCountOfFields() const;
    Field *fieldAt(int column) const;
    int columnWidth(int column) const;
    void setPaintHook(PaintHook hook) { m_paintHook = std::move(hook); }
    // Cells of data fields that are not read-only can be edited (off by default): an edit makes
    // its row current, puts the dataset into editing and sets the field from the typed text.
    void setEditable(bool editable) { m_editable = editable; }
    bool editable() const { return m_editable; }
    // The colours of one cell as the paint hook gives them.
    Cell cellStyle(int row, int column) const;

    // Sets this model on the view, applies column widths, selects whole rows and keeps the view's
    // current row and the dataset's current row together. Rows are one line of the view's font
    // high, as a data grid draws them, whatever the style; they follow a change of that font. Texts
    // longer than their column are cut, not elided.
    void attach(QTableView *view);
    // The height of a data grid's row in a font: the font's line, three pixels, and the row line.
    static int rowHeight(const QFont &font, bool rowLines);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reset();
    void followCurrent();
    void shapeRows();

    QPointer<DataSet> m_dataSet;
    QList<Column> m_columns;
    QList<Field *> m_fields;
    PaintHook m_paintHook;
    QPointer<QTableView> m_view;
    bool m_moving = false;
    bool m_editable = false;
};

} // namespace dados
