#pragma once

#include "Field.h"

#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Erro;

namespace dados {

class FilterExpression;
struct Registro;

// Frees a row, unless it stands in a block of rows that the block's owner frees whole.
struct LiberaRegistro
{
    void operator()(Registro *registro) const noexcept;
};
using RegistroPtr = std::unique_ptr<Registro, LiberaRegistro>;

enum class DataSetState { Inactive, Browse, Edit, Insert };

// What an onPostError handler answers: raise the failure, end the asking operation silently
// (Abortado is thrown), or try the post again.
enum class PostErrorAction { Fail, Abort, Retry };

// Identifies a row across posts and deletes of other rows; invalid when default-made.
struct Bookmark
{
    quint64 id = 0;
    bool isValid() const { return id != 0; }
    bool operator==(const Bookmark &) const = default;
};

// The generic dataset that SqlQuery and ClientDataSet share: rows in memory, a current row within
// the view (the rows that pass the filter, in the index order), edit buffer, events and fields.
//
//   query.open();                                   // on the first row; afterScroll when not empty
//   while (!query.eof()) { ...; query.next(); }
//   if (query.locate("ID", 42)) ...                  // exact, case-sensitive, first match
//   query.edit(); query.fieldByName("TITULO").setAsString("X"); query.post();
//   query.setFilter("Data='16/09/2024'and PROGRAMA = 'JORNAL'"); query.setFiltered(true);
//   query.onPostError = [](DataSet &, const Erro &) { return PostErrorAction::Abort; };
//
// Every move while editing or inserting (locate, first, last, next, prior, moveBy, setRecNo,
// refresh, close) first posts changed fields or cancels an edit without changes. Events come in
// the class library's order: onNewRecord (insert/append, the row then counts as unchanged),
// beforePost, afterPost, onPostError, afterScroll (every change of the current row, open with
// rows, insert, append, delete, and a locate that finds its row even when it was current),
// afterRefresh, afterDelete, onCalcFields (each row as it is read, posted, or edited).
// A beforePost that cancels the row ends the post without writing (a move then goes on).
// Failures are thrown as Erro; onPostError's Abort throws Abortado.
class DataSet : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DataSet)

public:
    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    // Fields. Declare them while the dataset is inactive; names compare without case.
    Field &addField(const QString &name, FieldType type, int size = 0, FieldKind kind = FieldKind::Data);
    Field *findField(const QString &name) const;
    // Fails with Erro when there is no such field.
    Field &fieldByName(const QString &name) const;
    Field &field(int index) const;
    int fieldCount() const;

    // State and life cycle.
    DataSetState state() const { return m_state; }
    bool active() const { return m_state != DataSetState::Inactive; }
    // Editing or inserting a row (the class library's edit modes).
    bool inEditMode() const { return m_state == DataSetState::Edit || m_state == DataSetState::Insert; }
    void setActive(bool active);
    void open();
    void close();
    // Reads the rows again (SqlQuery re-runs its SQL), keeping the current row by its key when it is
    // still there; then afterRefresh.
    void refresh();

    // Navigation over the view.
    void first();
    void last();
    void next();
    void prior();
    // Moves by a number of rows (negative: backwards), stopping at either end; the rows moved.
    int moveBy(int distance);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const;
    // Rows of the view (after the filter).
    int recordCount() const;
    // Position of the active row in the view, from 1; 0 when the view is empty or on a new row
    // that is not posted yet.
    int recNo() const;
    void setRecNo(int recNo);

    // Exact search on one field within the view: the first matching row becomes current and true
    // is returned; otherwise the current row stays and false is returned.
    bool locate(const QString &fieldName, const QVariant &value, bool caseInsensitive = false);
    // The resultField of the first row in the view whose keyField equals keyValue; the current
    // row does not move. Null when none matches.
    QVariant lookup(const QString &keyField, const QVariant &keyValue, const QString &resultField) const;

    Bookmark bookmark() const;
    bool bookmarkValid(const Bookmark &bookmark) const;
    // Fails with Erro when the row is gone or outside the view.
    void gotoBookmark(const Bookmark &bookmark);

    // Editing.
    void insert();
    void append();
    // Starts editing the current row; no change while editing or inserting; on an empty view it
    // starts an insert.
    void edit();
    void post();
    void cancel();
    // Deletes the current row (nothing on an empty view); the next row becomes current.
    void remove();
    // Deletes the given rows of the view (others are passed over) through the back end, each as
    // remove() does, without moving through them: the back end's deletes form one batch, the view is
    // passed once, and afterDelete and afterScroll come once at the end when any row went; the
    // current row stays when it is not among them. A failing delete ends the batch: the rows deleted
    // before it stay deleted and the failure is thrown. The rows deleted.
    int removeRows(const std::vector<Bookmark> &rows);
    // Some field of the row being edited or inserted was set.
    bool modified() const { return m_modified; }
    // The row being edited or inserted counts as changed though no field was set (a value that
    // beforePost writes from outside the fields), so that a move posts it instead of dropping it.
    void markModified()
    {
        if (inEditMode())
            m_modified = true;
    }
    // Posts changed fields, cancels an edit without changes; nothing in browse state.
    void checkBrowseMode();

    // Filter. Setting a text that does not parse fails with Erro (and keeps the previous filter).
    QString filter() const { return m_filterText; }
    void setFilter(const QString &text);
    bool filtered() const { return m_filtered; }
    void setFiltered(bool filtered);
    bool filterCaseInsensitive() const { return m_filterCaseInsensitive; }
    void setFilterCaseInsensitive(bool caseInsensitive);

    // Attached views are not updated between the outermost disable and its enable (nested).
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // Runs f with the active row switched to the given row of the view (0-based): fields and
    // recNo() answer for that row; no event is raised. For painting and reading other rows.
    void withActiveRow(int viewRow, const std::function<void()> &f) const;
    // The value of a field on a row of the view (0-based) without moving.
    QVariant valueAt(int viewRow, const Field &field) const;
    // The UTF-8 bytes of a text field's value on a row of the view (0-based) while the row keeps
    // the value as read, without a QString made (none for a null); false when only valueAt() gives
    // it. The bytes last until the rows are read again.
    bool utf8At(int viewRow, const Field &field, QByteArrayView &bytes) const;
    // 0-based row of the view that is current (during an insert, where the new row stands); -1 when
    // none. Rows shown to views: recordCount() plus the new row while inserting.
    int currentRow() const;
    int shownRowCount() const { return displayRowCount(); }
    // Changes whenever the rows of the view, their order or their values may have changed. A
    // reopening that takes the same rows again under the same filter and order keeps it.
    quint64 viewVersion() const { return m_viewVersion; }
    // Changes whenever rows are read, added, posted or deleted; not when only the filter or the
    // order of the view changes, nor when a reopening takes the same rows again.
    quint64 rowsVersion() const { return m_rowsVersion; }
    // A text made for each row when the rows were read, in store order: row i's runs from
    // inicios[i] to inicios[i + 1] (or the end), and its bookmark's number is primeiroId + i.
    // Given only while the rows stand as read (none read, added, posted or deleted since) in store
    // order, browsing; the view may be filtered.
    struct TextoDaLeitura
    {
        QByteArrayView texto;
        const std::vector<qsizetype> *inicios = nullptr;
        quint64 primeiroId = 0;
    };
    virtual std::optional<TextoDaLeitura> readSearchText() const { return std::nullopt; }
    // The bookmark of a row of the view (0-based); invalid outside it.
    Bookmark bookmarkAt(int viewRow) const;

    // Events.
    std::function<void(DataSet &)> onNewRecord;
    std::function<void(DataSet &)> beforePost;
    std::function<void(DataSet &)> afterPost;
    std::function<PostErrorAction(DataSet &, const Erro &)> onPostError;
    std::function<void(DataSet &)> afterScroll;
    std::function<void(DataSet &)> afterRefresh;
    std::function<void(DataSet &)> afterDelete;
    std::function<void(DataSet &)> onCalcFields;

    // For Field: value access on the active row.
    QVariant fieldValue(const Field &field) const;
    QVariant fieldOldValue(const Field &field) const;
    void setFieldValue(const Field &field, const QVariant &value);

signals:
    // For attached views; not emitted while controls are disabled (the enable emits dataReset).
    void dataReset(); // rows, order or filter changed: read everything again
    void rowChanged(int viewRow); // values of one row changed
    void currentChanged(int viewRow); // another row became current (-1: none)
    void stateChanged(dados::DataSetState state);
    void fieldChanged(const dados::Field *field); // a value of the active row was set
    void updatingRecord(); // before a post: bound controls write their pending text now

protected:
    // Back ends. doOpen fills the rows (SqlQuery) or keeps them (ClientDataSet); doClose drops
    // them or keeps them. The apply functions write a change through (SQL, change log) or fail.
    virtual void doOpen() = 0;
    virtual void doClose() = 0;
    virtual void doRefresh() { }
    virtual void applyInsert(Registro &novo) = 0;
    // registro still holds the values read; novos are the values to write.
    virtual void applyUpdate(Registro &registro, const std::vector<QVariant> &novos) = 0;
    virtual void applyDelete(Registro &registro) = 0;
    // Around a batch of applyDelete calls: the back end may write them as one (a transaction).
    // endBatch keeps what the batch wrote, also after a failed delete; a failure it throws means
    // none of the batch was kept.
    virtual void beginBatch() { }
    virtual void endBatch() { }
    // After a successful delete the back end may keep the row (change log) instead of freeing it.
    virtual bool keepsDeletedRows() const { return false; }
    // A back end that keeps its rows while closed and may, in doOpen or doRefresh, take them again
    // unchanged (then it calls rowsTakenAgain()): the view of the same filter is taken again too.
    virtual bool keepsRowsWhenClosed() const { return false; }
    void rowsTakenAgain() { m_rowsTakenAgain = true; }
    // No row read, added, posted or deleted since the rows were last really read.
    bool rowsAsRead() const { return m_rowsVersion == m_versaoDaLeitura; }
    // The back end lets the rows it kept go.
    void forgetKeptView();
    // A deleted row that leaves the store, with its place there; the back end may keep it.
    virtual void rowDropped(RegistroPtr, size_t) { }
    virtual void fieldsDeclared() { }

    // Row store, in store order; the view is rebuilt from it. A change through it makes a view kept
    // while closed stale.
    std::vector<RegistroPtr> &store()
    {
        forgetKeptView();
        return m_store;
    }
    const std::vector<RegistroPtr> &store() const { return m_store; }
    Registro &newRecord();
    // For a back end that numbers its rows as it makes them (id and seq): the first of n new ids.
    quint64 takeRowIds(size_t n)
    {
        const quint64 primeiro = m_nextId;
        m_nextId += n;
        return primeiro;
    }
    // Rows numbered with takeRowIds, each with its values sized to every field or still pending.
    void adoptStore(std::vector<RegistroPtr> rows)
    {
        forgetKeptView();
        m_store = std::move(rows);
        linhasMudaram();
    }
    // Index field for the view's order (ClientDataSet); empty for store order.
    void setIndexField(const QString &name);
    QString indexField() const;
    // Computes calculated fields of a row (used after fetching).
    void calculate(Registro &registro) const;
    bool hasCalculatedFields() const;
    void rebuildView();
    void openView(); // from doOpen's rows to the first row, with events
    // After the back end changed rows behind the view: the view rebuilt, the row of that bookmark
    // current again when it is there (else the first), attached views told.
    void restoreView(const Bookmark &current);
    // "<name>: conjunto de dados fechado".
    [[noreturn]] void failClosed() const;
    void notifyReset();
    std::vector<std::unique_ptr<Field>> &fields() { return m_fields; }
    const std::vector<std::unique_ptr<Field>> &fields() const { return m_fields; }
    // Fields that hold a column of the rows (not calculated, not lookup), in order.
    std::vector<const Field *> dataFields() const;
    // Data and calculated fields: those a filter can name.
    std::vector<const Field *> filterableFields() const;
    void checkInactive(const char *operation) const;

private:
    void setState(DataSetState state);
    void scrolled();
    void doPost();
    void startInsert(bool append);
    void bindFilter();
    bool passesFilter(const Registro &registro) const;
    bool indexLess(const Registro *a, const Registro *b) const;
    // atual: the row's place in the view now, -1 when it is not there.
    void placeInView(Registro *registro, int hintRow, int atual);
    const Registro *activeRecord() const;
    const Registro *displayRecord(int row) const;
    int displayRowCount() const;
    int viewIndexOf(quint64 id) const;
    bool sameValue(const Field &field, const QVariant &a, const QVariant &b, bool caseInsensitive) const;
    QVariant valueOf(const Registro *registro, const Field &field) const;
    const QVariant &valorDoRegistro(const Registro &registro, size_t slot) const;
    bool retomaVista();
    void novaVersao() { m_viewVersion = ++m_versoes; }
    void linhasMudaram() { m_rowsVersion = ++m_versoes; }
    void emitReset();
    void emitRow(int viewRow);

    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<RegistroPtr> m_store;
    std::vector<Registro *> m_view;
    RegistroPtr m_buffer; // the row being edited or inserted
    int m_current = -1; // row of the view; for an insert, where the new row will stand
    mutable int m_activeOverride = -1;
    mutable const Registro *m_calcRecord = nullptr;
    DataSetState m_state = DataSetState::Inactive;
    bool m_eof = true;
    bool m_bof = true;
    bool m_modified = false;
    bool m_appending = false;
    QString m_filterText;
    std::unique_ptr<FilterExpression> m_filterExpr;
    bool m_filtered = false;
    bool m_filterCaseInsensitive = false;
    int m_indexField = -1;
    QString m_indexFieldName;
    int m_disableCount = 0;
    quint64 m_nextId = 1;
    mutable QVariant m_avulso; // a value read from a row that keeps none
    quint64 m_viewVersion = 0;
    quint64 m_rowsVersion = 0;
    quint64 m_versoes = 0;
    // The view when the dataset closed, with what it was built under.
    struct VistaGuardada
    {
        std::vector<Registro *> linhas;
        quint64 versao = 0;
        QString filtro;
        bool filtrado = false;
        bool semCaixa = false;
        int indice = -1;
        bool valida = false;
    };
    VistaGuardada m_vistaGuardada;
    bool m_rowsTakenAgain = false;
    quint64 m_versaoDaLeitura = 0; // rows version right after the last real read
};

} // namespace dados
