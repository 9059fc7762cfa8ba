/*
 * Presents a dataset's rows as a table and keeps the current row of one attached view in step with
 * the dataset's. Columns are held by field name, and cells, headers, flags and edits look the
 * field up again through fieldAt. Dataset signals lead to a model reset, a dataChanged or
 * followCurrent; in the other direction, a row picked in the view reaches setRecNo through the
 * handler made in attach. m_moving keeps those two directions from triggering each other. Rows
 * count from 0 here and records from 1.
 */
#include "DataSetModel.h"

#include "DataSet.h"
#include "Field.h"
#include "PapeisGrade.h"
#include "Tratador.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyle>
#include <QTableView>

namespace dados {

DataSetModel::DataSetModel(DataSet *dataSet, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dataSet(dataSet)
{
    connect(dataSet, &DataSet::dataReset, this, &DataSetModel::reset);
    connect(dataSet, &DataSet::stateChanged, this, &DataSetModel::reset);
    connect(dataSet, &DataSet::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(dataSet, &DataSet::currentChanged, this, &DataSetModel::followCurrent);
    setColumns({});
}

DataSetModel::~DataSetModel() = default;

// A column whose name matches no field stays in the list: its cells are blank and its header shows
// the name itself.
void DataSetModel::setColumns(const QList<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    m_fields.clear();
    if (m_columns.isEmpty() && m_dataSet) {
        for (int i = 0; i < m_dataSet->fieldCount(); ++i)
            if (m_dataSet->field(i).isVisible())
                m_columns.append(Column { m_dataSet->field(i).fieldName(), QString(), 0 });
    }
    for (const Column &c : m_columns)
        m_fields.append(m_dataSet ? m_dataSet->findField(c.fieldName) : nullptr);
    endResetModel();
}

int DataSetModel::columnCountOfFields() const
{
    return static_cast<int>(m_fields.size());
}

Field *DataSetModel::fieldAt(int column) const
{
    // m_fields serves only as the bound here; setColumns appends one entry per column, null or
    // not, so its size matches m_columns.
    if (column < 0 || column >= m_fields.size())
        return nullptr;
    // Fields of a query without declared fields are made anew at each open.
    Field *f = m_dataSet ? m_dataSet->findField(m_columns.at(column).fieldName) : nullptr;
    return f;
}

// The column's own width wins, then the field's. A width of 54 gives 54; a width of 0 over a field
// width of 67 gives 67; 0 from both means no width is imposed, and attach and headerData then
// leave the size to the view.
int DataSetModel::columnWidth(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return 0;
    if (m_columns.at(column).width > 0)
        return m_columns.at(column).width;
    const Field *f = fieldAt(column);
    return f ? f->displayWidth() : 0;
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    // m_dataSet is a QPointer, so it turns null when the dataset is destroyed and the model then
    // reports no rows.
    if (parent.isValid() || !m_dataSet)
        return 0;
    return m_dataSet->shownRowCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

DataSetModel::Cell DataSetModel::cellStyle(int row, int column) const
{
    Cell c;
    c.dataSet = m_dataSet;
    c.field = fieldAt(column);
    c.row = row;
    c.selected = m_dataSet && row == m_dataSet->currentRow();
    // Without a hook both colours stay invalid, which data() turns into an empty QVariant so the
    // view uses its defaults.
    if (m_paintHook && m_dataSet)
        m_dataSet->withActiveRow(row, [&] { m_paintHook(c); });
    return c;
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_dataSet)
        return {};
    const Field *f = fieldAt(index.column());
    if (!f)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Editing starts from the same formatted text that is shown, and setData hands the typed
        // text back through setAsString.
        return f->displayTextOf(m_dataSet->valueAt(index.row(), *f));
    case Qt::ForegroundRole: {
        // Each colour role runs the paint hook separately, so a hook must give the same result
        // when called repeatedly for one cell.
        const Cell c = cellStyle(index.row(), index.column());
        return c.text.isValid() ? QVariant(c.text) : QVariant();
    }
    case Qt::BackgroundRole: {
        const Cell c = cellStyle(index.row(), index.column());
        return c.background.isValid() ? QVariant(c.background) : QVariant();
    }
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < 0 || section >= m_columns.size())
        return {};
    const Field *f = fieldAt(section);
    switch (role) {
    case Qt::DisplayRole:
        if (!m_columns.at(section).title.isEmpty())
            return m_columns.at(section).title;
        return f ? f->displayLabel() : m_columns.at(section).fieldName;
    case ui::PapelTagCampo:
        return f ? f->tag() : 0;
    case Qt::SizeHintRole:
        // The width is the column's; the height is what the header needs for one line of its text.
        if (const int w = columnWidth(section); w > 0) {
            // Before attach there is no header to measure, so the application's font and style
            // stand in.
            const QWidget *cabecalho = m_view ? static_cast<QWidget *>(m_view->horizontalHeader()) : nullptr;
            const QFontMetrics metricas = cabecalho ? cabecalho->fontMetrics() : QFontMetrics(QApplication::font());
            const QStyle *estilo = cabecalho ? cabecalho->style() : QApplication::style();
            // The margin counts above and below the text: a font height of 16 with a margin of 4
            // gives 24.
            return QSize(w, metricas.height() + 2 * estilo->pixelMetric(QStyle::PM_HeaderMargin, nullptr, cabecalho));
        }
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const Field *campo = index.isValid() ? fieldAt(index.column()) : nullptr;
    if (m_editable && campo && campo->fieldKind() == FieldKind::Data && !campo->readOnly())
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !m_dataSet || !(flags(index) & Qt::ItemIsEditable))
        return false;
    bool feito = false;
    ui::executaTratado([&] {
        Field *campo = fieldAt(index.column());
        // The move comes before edit() so that the edit falls on the row typed into; row 4 is
        // record 5.
        if (index.row() != m_dataSet->currentRow())
            m_dataSet->setRecNo(index.row() + 1);
        m_dataSet->edit();
        campo->setAsString(value.toString());
        // Reached only when every step above returned, so an edit that fails midway is reported as
        // false.
        feito = true;
    });
    return feito;
}

void DataSetModel::reset()
{
    beginResetModel();
    endResetModel();
    // A model reset drops the view's current index and selection, so they are set again from the
    // dataset once the reset has ended.
    followCurrent();
}

void DataSetModel::attach(QTableView *view)
{
    m_view = view;
    view->setModel(this);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int c = 0; c < columnCount(); ++c)
        if (const int w = columnWidth(c); w > 0)
            view->setColumnWidth(c, w);
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &atual, const QModelIndex &) {
            if (m_moving || !atual.isValid() || !m_dataSet || atual.row() == m_dataSet->currentRow())
                return;
            const int destino = atual.row() + 1;
            ui::executaTratado([this, destino] { m_dataSet->setRecNo(destino); });
            // If the dataset did not move to the requested record, this brings the view back to
            // the row the dataset is really on.
            followCurrent();
        });
    followCurrent();
    view->installEventFilter(this);
    shapeRows();
}

int DataSetModel::rowHeight(const QFont &font, bool rowLines)
{
    // A font 15 pixels high gives 19 with row lines and 18 without.
    return QFontMetrics(font).height() + 3 + (rowLines ? 1 : 0);
}

void DataSetModel::shapeRows()
{
    if (!m_view)
        return;
    // A cell never wraps onto a second line: a text too long for its column is cut at the
    // column's edge, as a data grid draws it, with no ellipsis taking the room of its last characters.
    m_view->setWordWrap(false);
    m_view->setTextElideMode(Qt::ElideNone);
    QHeaderView *rows = m_view->verticalHeader();
    const int height = rowHeight(m_view->font(), m_view->showGrid());
    // Fixed mode keeps the user and the contents from changing row heights, so only this method
    // sets them.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(height);
    rows->setDefaultSectionSize(height);
}

bool DataSetModel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        shapeRows();
    // The event is only observed; the base filter returns false, so the view still handles it.
    return QAbstractTableModel::eventFilter(watched, event);
}

void DataSetModel::followCurrent()
{
    if (!m_view || !m_dataSet || !m_view->selectionModel())
        return;
    const int linha = m_dataSet->currentRow();
    // setCurrentIndex emits currentRowChanged before it returns, so the flag must stay set around
    // the call or the handler from attach would send the move back to the dataset.
    m_moving = true;
    if (linha >= 0 && linha < rowCount()) {
        // Keeps the column the user was in; after a reset the view has no current index, its
        // column is -1, and 0 is used.
        const QModelIndex i = index(linha, std::max(0, m_view->currentIndex().column()));
        m_view->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        m_view->selectionModel()->clearSelection();
    }
    m_moving = false;
}

} // namespace dados
