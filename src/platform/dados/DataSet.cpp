/*
 * Keeps a dataset's rows in m_store and shows the ones that pass the filter, in index order,
 * through m_view, whose plain pointers refer to the store's records. One cursor, m_current, moves
 * over the view. An edit or insert works on a separate buffer record, and post passes it to
 * applyInsert or applyUpdate before the store and the view change. Moving, filtering, sorting and
 * closing go through checkBrowseMode, which posts or drops a pending edit. Field reads find their
 * record through activeRecord, where a running calculation or a temporary row override comes
 * before the cursor. Reset and cursor signals are held back while the controls are disabled.
 */
#include "DataSet.h"

#include "Abortado.h"
#include "Erro.h"
#include "FilterExpression.h"
#include "Registro.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <utility>

namespace dados {

namespace {

// Restores a value when the scope ends, also on a failure.
template<typename T> class Restaura
{
public:
    // The old value is copied before the new one is assigned, so guards nested on one variable
    // unwind in order: a calculation that triggers another gets its own record back afterwards.
    Restaura(T &alvo, T novo)
        : m_alvo(alvo)
        , m_antigo(alvo)
    {
        m_alvo = novo;
    }
    ~Restaura() { m_alvo = m_antigo; }
    // A copy would restore the value a second time, later, over whatever had been set since.
    Restaura(const Restaura &) = delete;
    Restaura &operator=(const Restaura &) = delete;

private:
    T &m_alvo;
    T m_antigo;
};

// Three-way comparison used for sorting and for finding a row again by its ID. Nulls are equal to
// each other and come before any value: null against 5 gives 0 - 1 = -1.
int compara(const QVariant &a, const QVariant &b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() - b.isValid();
    if (a.typeId() == QMetaType::Int && b.typeId() == QMetaType::Int) {
        const int x = *static_cast<const int *>(a.constData());
        const int y = *static_cast<const int *>(b.constData());
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // One text side is enough to compare both as text, so the number 10 against the text "9" is
    // ordered by its first character and comes first.
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return comoTexto(a).compare(comoTexto(b));
    const double x = comoDouble(a);
    const double y = comoDouble(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace

DataSet::DataSet(QObject *parent)
    : QObject(parent)
{ }

DataSet::~DataSet() = default;

void DataSet::checkInactive(const char *operation) const
{
    if (active())
        throw Erro(QStringLiteral("%1: não é possível com o conjunto de dados aberto").arg(QLatin1String(operation)));
}

// A field's index is its position in m_fields and also its slot in a record's values. Records get
// one slot per field when they are made, so fields can be added only while the dataset is closed.
Field &DataSet::addField(const QString &name, FieldType type, int size, FieldKind kind)
{
    checkInactive("addField");
    // findField also matches without regard to case, so "Id" is refused when "ID" exists.
    if (findField(name))
        throw Erro(QStringLiteral("Campo '%1' duplicado").arg(name));
    const int index = static_cast<int>(m_fields.size());
    m_fields.push_back(std::make_unique<Field>(*this, name, type, size, kind, index));
    // setIndexField accepts a name while there are no fields yet; the name is tied to its slot
    // here, once the field arrives.
    if (!m_indexFieldName.isEmpty() && m_indexFieldName.compare(name, Qt::CaseInsensitive) == 0)
        m_indexField = index;
    return *m_fields.back();
}

Field *DataSet::findField(const QString &name) const
{
    // Callers mostly spell the name as declared: the exact pass is the quick one.
    for (const auto &f : m_fields)
        if (f->fieldName() == name)
            return f.get();
    for (const auto &f : m_fields)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field &DataSet::fieldByName(const QString &name) const
{
    if (Field *f = findField(name))
        return *f;
    throw Erro(QStringLiteral("%1: campo '%2' não encontrado").arg(objectName(), name));
}

// A bad index, a negative one included (it turns into a huge size_t), makes at() throw
// std::out_of_range.
Field &DataSet::field(int index) const
{
    return *m_fields.at(static_cast<size_t>(index));
}

int DataSet::fieldCount() const
{
    return static_cast<int>(m_fields.size());
}

std::vector<const Field *> DataSet::dataFields() const
{
    std::vector<const Field *> campos;
    for (const auto &f : m_fields)
        if (f->fieldKind() == FieldKind::Data)
            campos.push_back(f.get());
    return campos;
}

// passesFilter reads values by slot, while valueOf fetches a lookup field's value from another
// dataset, so lookup fields are left out.
std::vector<const Field *> DataSet::filterableFields() const
{
    std::vector<const Field *> campos;
    for (const auto &f : m_fields)
        if (f->fieldKind() != FieldKind::Lookup)
            campos.push_back(f.get());
    return campos;
}

bool DataSet::hasCalculatedFields() const
{
    return std::any_of(
        m_fields.begin(), m_fields.end(), [](const auto &f) { return f->fieldKind() == FieldKind::Calculated; });
}

// Deleter behind RegistroPtr: a row marked emBloco is not freed one by one, so dropping its
// pointer leaves its memory alone.
void LiberaRegistro::operator()(Registro *registro) const noexcept
{
    if (!registro->emBloco)
        delete registro;
}

// Adds an empty row to the store only; it shows up in the view at the next rebuildView. The row's
// seq starts equal to its id, which gives rows with equal index keys their order of creation.
Registro &DataSet::newRecord()
{
    RegistroPtr r(new Registro);
    r->id = m_nextId++;
    r->seq = r->id;
    r->valores().resize(m_fields.size());
    m_store.push_back(std::move(r));
    linhasMudaram();
    return *m_store.back();
}

// Sorts the view by a field, or goes back to store order for an empty name. An unknown name is an
// error only once there are fields to look in. On an open dataset the cursor goes to the first
// row.
void DataSet::setIndexField(const QString &name)
{
    forgetKeptView();
    m_indexFieldName = name;
    m_indexField = -1;
    if (!name.isEmpty()) {
        if (Field *f = findField(name))
            m_indexField = f->index();
        else if (!m_fields.empty())
            throw Erro(QStringLiteral("Campo de índice '%1' não encontrado").arg(name));
    }
    if (active()) {
        checkBrowseMode();
        rebuildView();
        m_current = m_view.empty() ? -1 : 0;
        m_bof = true;
        m_eof = m_view.empty();
        emitReset();
    }
}

QString DataSet::indexField() const
{
    return m_indexFieldName;
}

// Runs onCalcFields for one record, be it the edit buffer or a stored row. Does nothing without a
// handler, so the calculated cells then stay as they are.
void DataSet::calculate(Registro &registro) const
{
    if (!onCalcFields)
        return;
    // Cleared first, so a field the handler does not set this time ends up null instead of keeping
    // its former result.
    for (const auto &f : m_fields)
        if (f->fieldKind() == FieldKind::Calculated)
            registro.semCelula(static_cast<size_t>(f->index())) = QVariant();
    // While this guard lives, activeRecord returns this record and setFieldValue writes into it,
    // whatever row the cursor is on.
    Restaura<const Registro *> guarda(m_calcRecord, &registro);
    onCalcFields(const_cast<DataSet &>(*this));
}

// ---- state and life cycle ----

void DataSet::setState(DataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    if (!controlsDisabled())
        emit stateChanged(state);
}

void DataSet::setActive(bool ativo)
{
    if (ativo)
        open();
    else
        close();
}

void DataSet::open()
{
    if (active())
        return;
    m_rowsTakenAgain = false;
    doOpen();
    // Copied before openView, because retomaVista resets the flag when it looks at it.
    const bool lidas = !m_rowsTakenAgain;
    openView();
    // Only a fresh read is stamped; rows taken again keep the stamp of the read they came from.
    if (lidas)
        m_versaoDaLeitura = m_rowsVersion;
}

void DataSet::failClosed() const
{
    const QString nome = objectName().isEmpty() ? QString::fromLatin1(metaObject()->className()) : objectName();
    throw Erro(QStringLiteral("%1: conjunto de dados fechado").arg(nome));
}

// Builds the view after doOpen has supplied the rows. m_state becomes Browse only after that has
// worked, so a failure such as a filter that cannot be bound undoes the open through doClose and
// leaves the dataset closed.
void DataSet::openView()
{
    try {
        bindFilter();
        if (!retomaVista()) {
            linhasMudaram();
            rebuildView();
        }
    } catch (...) {
        forgetKeptView();
        doClose();
        throw;
    }
    forgetKeptView();
    m_current = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    m_modified = false;
    m_state = DataSetState::Browse;
    if (!controlsDisabled())
        emit stateChanged(m_state);
    emitReset();
    // An empty dataset opens without running afterScroll; the reset above has already told the
    // listeners about the cursor.
    if (!m_view.empty())
        scrolled();
}

void DataSet::close()
{
    if (!active())
        return;
    // Comes first because it may post: if that throws, the dataset stays open with its edit
    // intact.
    checkBrowseMode();
    m_buffer.reset();
    // The kept view holds pointers to rows, so it is worth keeping only where the rows outlive the
    // close. The filter and index settings go with it, and retomaVista compares them on the next
    // open.
    if (keepsRowsWhenClosed())
        m_vistaGuardada = { std::move(m_view), m_viewVersion, m_filterText, m_filtered, m_filterCaseInsensitive,
            m_indexField, true };
    // Emptied before doClose, so the view never points to rows that doClose lets go.
    m_view.clear();
    novaVersao();
    m_current = -1;
    m_bof = m_eof = true;
    doClose();
    setState(DataSetState::Inactive);
    emitReset();
}

// Reads the rows again and tries to stay on the same row: first by record id, then by the value of
// a field named ID (freshly read records can have new ids), and last by row number.
void DataSet::refresh()
{
    if (!active())
        failClosed();
    checkBrowseMode();
    const Field *chave = findField(QStringLiteral("ID"));
    QVariant valorChave;
    quint64 id = 0;
    if (const Registro *r = activeRecord()) {
        id = r->id;
        if (chave)
            valorChave = r->valor(static_cast<size_t>(chave->index()));
    }
    const int antes = m_current;
    m_rowsTakenAgain = false;
    doRefresh();
    // Rows taken again unchanged stand in the view as they stood.
    if (!std::exchange(m_rowsTakenAgain, false)) {
        linhasMudaram();
        rebuildView();
        m_versaoDaLeitura = m_rowsVersion;
    }
    int novo = viewIndexOf(id);
    if (novo < 0 && chave && valorChave.isValid())
        for (size_t i = 0; i < m_view.size(); ++i)
            if (compara(m_view[i]->valor(static_cast<size_t>(chave->index())), valorChave) == 0) {
                novo = static_cast<int>(i);
                break;
            }
    if (novo < 0)
        novo = std::min(antes, static_cast<int>(m_view.size()) - 1);
    // With the cursor at 5 and only 4 rows left, none of them the old one, novo is min(5, 3) = 3,
    // the last row. If the view was empty before, novo is -1 and becomes 0.
    m_current = m_view.empty() ? -1 : std::max(novo, 0);
    m_bof = m_eof = m_view.empty();
    emitReset();
    if (afterRefresh)
        afterRefresh(*this);
}

// ---- view ----

bool DataSet::retomaVista()
{
    // The exchange stands first so that the flag is cleared whatever the other tests say. The kept
    // view fits only if the same rows came back and filter text, filtered flag, case rule and
    // index are all as they were at close.
    const bool retoma = std::exchange(m_rowsTakenAgain, false) && m_vistaGuardada.valida
        && m_vistaGuardada.filtro == m_filterText && m_vistaGuardada.filtrado == m_filtered
        && m_vistaGuardada.semCaixa == m_filterCaseInsensitive && m_vistaGuardada.indice == m_indexField;
    if (!retoma)
        return false;
    m_view = std::move(m_vistaGuardada.linhas);
    // The version comes back with the rows, as the view is the very one that had that number.
    m_viewVersion = m_vistaGuardada.versao;
    return true;
}

void DataSet::forgetKeptView()
{
    m_vistaGuardada = {};
}

// Rebuilds the view and puts the cursor back on the given row, or on the first one if that row is
// no longer shown. Emits the reset but does not run afterScroll.
void DataSet::restoreView(const Bookmark &atual)
{
    rebuildView();
    const int i = viewIndexOf(atual.id);
    m_current = i >= 0 ? i : (m_view.empty() ? -1 : 0);
    m_bof = m_eof = m_view.empty();
    emitReset();
}

void DataSet::bindFilter()
{
    if (!m_filterExpr)
        return;
    // Ties the names in the expression to field indexes, the slots by which passesFilter reads a
    // record.
    m_filterExpr->bind(filterableFields(), [](const Field &f) { return f.index(); });
}

bool DataSet::passesFilter(const Registro &registro) const
{
    // Deleted rows that stay in the store are kept out of the view here, even with no filter in
    // force.
    if (registro.apagado)
        return false;
    if (!m_filtered || !m_filterExpr || m_filterExpr->isEmpty())
        return true;
    // Declared outside the lambda because the lambda returns a reference to it. The next number
    // read overwrites it, so such a reference holds only until then.
    QVariant numero;
    return m_filterExpr->matches(
        [&](int slot) -> const QVariant & {
            const auto s = static_cast<size_t>(slot);
            return registro.numeroLido(s, numero) ? numero : valorDoRegistro(registro, s);
        },
        m_filterCaseInsensitive);
}

// Order used to place a single row: by key, with ties broken by seq. Needs an index field to be
// set.
bool DataSet::indexLess(const Registro *a, const Registro *b) const
{
    const size_t k = static_cast<size_t>(m_indexField);
    const int c = compara(a->valor(k), b->valor(k));
    if (c != 0)
        return c < 0;
    return a->seq < b->seq;
}

// Fills the view from the store and sorts it. It collects whole-number keys along the way and
// picks one of three sorts: counting, sorting pairs of number and row, or comparing values. All
// three are stable, so equal keys keep store order. The cursor is not touched; callers must set it
// afterwards.
void DataSet::rebuildView()
{
    novaVersao();
    m_view.clear();
    m_view.reserve(m_store.size());
    // Whole-number keys (ORDEM) are read once, in the same pass, and sorted as numbers; nulls first.
    const bool indexado = m_indexField >= 0;
    // Without an index this is -1 turned into a huge number; it is used only where indexado holds.
    const size_t k = static_cast<size_t>(m_indexField);
    std::vector<qint64> chaves;
    if (indexado)
        chaves.reserve(m_store.size());
    qint64 menor = INT64_MAX, maior = INT64_MIN;
    bool inteiros = indexado;
    for (const auto &r : m_store) {
        if (!passesFilter(*r))
            continue;
        m_view.push_back(r.get());
        if (!inteiros)
            continue;
        qint64 n = 0;
        bool nulo = false;
        // Tries to read the number without making the row's values; only when that is not possible
        // is the value itself looked at.
        if (!r->inteiroLido(k, n, nulo)) {
            const QVariant &v = r->valor(k);
            nulo = !v.isValid();
            // One key that is neither null nor an int ends the number path for the whole view. The
            // loop goes on filling m_view, and chaves, now too short, is no longer used.
            if (!nulo && v.typeId() != QMetaType::Int) {
                inteiros = false;
                continue;
            }
            if (!nulo)
                n = *static_cast<const int *>(v.constData());
        }
        if (nulo) {
            // The lowest number sorts nulls first. It is left out of menor and maior, as it would
            // stretch the key range beyond what counting can handle.
            chaves.push_back(INT64_MIN);
            continue;
        }
        menor = std::min(menor, n);
        maior = std::max(maior, n);
        chaves.push_back(n);
    }
    // A view much smaller than the store (one day of many) gives back the room the whole one took.
    if (m_view.capacity() > 4 * m_view.size() + 4096)
        m_view.shrink_to_fit();
    if (!indexado)
        return;
    if (inteiros) {
        const size_t n = m_view.size();
        // Counting needs a slot per possible key, so the range must be modest next to the row
        // count: 100 rows allow a span of up to 1224. An empty or all-null view leaves menor above
        // maior and goes to the pair sort.
        if (menor <= maior && static_cast<quint64>(maior - menor) <= 2 * n + 1024) {
            // Few distinct keys (the positions within a day): counted, which keeps equal keys in order.
            std::vector<size_t> inicio(static_cast<size_t>(maior - menor) + 3, 0);
            // Bucket 0 is for nulls and key c gets c - menor + 1. With keys from 5 to 7, key 5
            // goes to bucket 1 and key 7 to bucket 3.
            const auto balde
                = [&](qint64 c) { return c == INT64_MIN ? size_t(0) : static_cast<size_t>(c - menor) + 1; };
            // Each count goes one place ahead of its bucket, so that the running sum below turns
            // inicio[b] into the first position of bucket b.
            for (qint64 c : chaves)
                ++inicio[balde(c) + 1];
            // For the keys 7, null, 5, 7 the counts 0 1 1 0 2 become 0 1 2 2 4: the null goes to
            // position 0, the 5 to 1 and the two 7s to 2 and 3.
            for (size_t b = 1; b < inicio.size(); ++b)
                inicio[b] += inicio[b - 1];
            std::vector<Registro *> ordenada(n);
            for (size_t i = 0; i < n; ++i)
                ordenada[inicio[balde(chaves[i])]++] = m_view[i];
            m_view = std::move(ordenada);
            return;
        }
        // For widely spread keys the number is kept beside its row, so the sort compares plain
        // numbers without going back to the records.
        std::vector<std::pair<qint64, Registro *>> pares;
        pares.reserve(n);
        for (size_t i = 0; i < n; ++i)
            pares.emplace_back(chaves[i], m_view[i]);
        std::stable_sort(pares.begin(), pares.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (size_t i = 0; i < n; ++i)
            m_view[i] = pares[i].second;
        return;
    }
    std::stable_sort(m_view.begin(), m_view.end(),
        [k](const Registro *a, const Registro *b) { return compara(a->valor(k), b->valor(k)) < 0; });
}

// Id 0 stands for no row, which is what refresh passes when there was no active record. Otherwise
// a linear search through the view.
int DataSet::viewIndexOf(quint64 id) const
{
    if (id == 0)
        return -1;
    for (size_t i = 0; i < m_view.size(); ++i)
        if (m_view[i]->id == id)
            return static_cast<int>(i);
    return -1;
}

// Puts one new or changed row where it belongs without rebuilding the view, and moves the cursor
// to it. atual is the row's present place in the view, or -1 for a row not yet there; hintRow is
// where to put it when no index decides.
void DataSet::placeInView(Registro *registro, int hintRow, int atual)
{
    novaVersao();
    linhasMudaram();
    // Taken out before the search, because its key may have changed and upper_bound needs the
    // remaining rows in order.
    if (atual >= 0)
        m_view.erase(m_view.begin() + atual);
    // The row no longer passes the filter, so it stays out and the cursor keeps its row number as
    // far as possible: after the last of 5 rows goes, clamp(4, 0, 3) gives 3.
    if (!passesFilter(*registro)) {
        m_current
            = m_view.empty() ? -1 : std::clamp(atual >= 0 ? atual : hintRow, 0, static_cast<int>(m_view.size()) - 1);
        return;
    }
    int pos;
    if (m_indexField >= 0) {
        pos = static_cast<int>(std::upper_bound(m_view.begin(), m_view.end(), registro,
                                   [this](const Registro *a, const Registro *b) { return indexLess(a, b); })
            - m_view.begin());
    } else {
        pos = std::clamp(atual >= 0 ? atual : hintRow, 0, static_cast<int>(m_view.size()));
    }
    m_view.insert(m_view.begin() + pos, registro);
    m_current = pos;
}

// An insert in progress counts as a row even though the view does not hold it yet.
bool DataSet::isEmpty() const
{
    return m_view.empty() && m_state != DataSetState::Insert;
}

int DataSet::recordCount() const
{
    return static_cast<int>(m_view.size());
}

int DataSet::displayRowCount() const
{
    if (!active())
        return 0;
    return recordCount() + (m_state == DataSetState::Insert ? 1 : 0);
}

// Maps a displayed row to its record. The buffer of an insert takes up row m_current and pushes
// the later rows down by one: with m_current at 2, displayed row 3 is m_view[2]. In an edit the
// buffer covers its stored row, so unposted values show.
const Registro *DataSet::displayRecord(int row) const
{
    if (row < 0 || row >= displayRowCount())
        return nullptr;
    if (m_state == DataSetState::Insert) {
        if (row == m_current)
            return m_buffer.get();
        return m_view[static_cast<size_t>(row > m_current ? row - 1 : row)];
    }
    if (m_state == DataSetState::Edit && row == m_current)
        return m_buffer.get();
    return m_view[static_cast<size_t>(row)];
}

// The order matters: a calculation must see its own record even during an edit or inside
// withActiveRow, and an override must win over the edit buffer so that other rows can be read
// meanwhile.
const Registro *DataSet::activeRecord() const
{
    if (m_calcRecord)
        return m_calcRecord;
    if (m_activeOverride >= 0)
        return displayRecord(m_activeOverride);
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return m_buffer.get();
    if (m_current >= 0 && m_current < static_cast<int>(m_view.size()))
        return m_view[static_cast<size_t>(m_current)];
    return nullptr;
}

int DataSet::currentRow() const
{
    if (!active())
        return -1;
    return m_current;
}

// Numbers count from 1, and a row being inserted has number 0. Inserting at m_current 2, displayed
// row 1 is record 2, while displayed row 3, pushed down by the buffer, is record 3.
int DataSet::recNo() const
{
    if (m_activeOverride >= 0) {
        if (m_state == DataSetState::Insert) {
            if (m_activeOverride == m_current)
                return 0;
            return m_activeOverride > m_current ? m_activeOverride : m_activeOverride + 1;
        }
        return m_activeOverride + 1;
    }
    if (m_state == DataSetState::Insert || m_current < 0)
        return 0;
    return m_current + 1;
}

// Lets f read fields as if viewRow were the current row. The cursor does not move, no signal goes
// out, and the former override returns even if f throws.
void DataSet::withActiveRow(int viewRow, const std::function<void()> &f) const
{
    Restaura<int> guarda(m_activeOverride, viewRow);
    f();
}

QVariant DataSet::valueOf(const Registro *registro, const Field &campo) const
{
    if (campo.fieldKind() == FieldKind::Lookup) {
        DataSet *outro = campo.lookupDataSet();
        const Field *chave = findField(campo.keyField());
        if (!outro || !chave || !registro)
            return {};
        // The key is read through valueOf as well, so it may itself be a calculated or lookup
        // field.
        return outro->lookup(campo.lookupKeyField(), valueOf(registro, *chave), campo.lookupResultField());
    }
    if (!registro)
        return {};
    // Computed at each read instead of being kept in a cell; the guard makes the function's own
    // field reads come from this record.
    if (campo.computeOnRead() && campo.fieldKind() == FieldKind::Calculated) {
        Restaura<const Registro *> guarda(m_calcRecord, registro);
        return campo.normalize(campo.computeOnRead()(campo));
    }
    return valorDoRegistro(*registro, static_cast<size_t>(campo.index()));
}

// The result may refer to m_avulso, which the next call can overwrite, so copy the value before
// reading another one.
const QVariant &DataSet::valorDoRegistro(const Registro &registro, size_t slot) const
{
    // A row whose values were never made keeps them so: reading, filtering and searching the
    // whole list then make no values for its rows.
    if (registro.pendente() && registro.valoresLidos().empty()
        && registro.origem->valorAvulso(registro, slot, m_avulso))
        return m_avulso;
    return registro.valor(slot);
}

QVariant DataSet::valueAt(int viewRow, const Field &campo) const
{
    return valueOf(displayRecord(viewRow), campo);
}

// A short cut only: on false the value is still to be had through valueAt.
bool DataSet::utf8At(int viewRow, const Field &campo, QByteArrayView &bytes) const
{
    const Registro *registro = displayRecord(viewRow);
    // A row's values are the ones in its cells until it is decoded, as any change to it does first.
    return registro && registro->pendente() && campo.fieldKind() == FieldKind::Data
        && registro->origem->utf8(*registro, static_cast<size_t>(campo.index()), bytes);
}

QVariant DataSet::fieldValue(const Field &campo) const
{
    return valueOf(activeRecord(), campo);
}

// An edit changes only the buffer, so the row in the view still holds the values from before it. A
// row being inserted has no old values.
QVariant DataSet::fieldOldValue(const Field &campo) const
{
    if (m_state == DataSetState::Insert)
        return {};
    if (m_current >= 0 && m_current < static_cast<int>(m_view.size()))
        return valueOf(m_view[static_cast<size_t>(m_current)], campo);
    return {};
}

void DataSet::setFieldValue(const Field &campo, const QVariant &valor)
{
    // Inside a calculation the value goes straight into the record, with no edit state, signals or
    // further calculate call, so the handler does not set itself off again.
    if (m_calcRecord) {
        if (campo.fieldKind() != FieldKind::Calculated)
            throw Erro(QStringLiteral("Campo '%1' não pode ser modificado no cálculo").arg(campo.fieldName()));
        const_cast<Registro *>(m_calcRecord)->semCelula(static_cast<size_t>(campo.index())) = campo.normalize(valor);
        return;
    }
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        throw Erro(QStringLiteral("%1: o conjunto de dados não está em modo de edição ou inserção")
                       .arg(objectName().isEmpty() ? campo.fieldName() : objectName()));
    if (campo.fieldKind() != FieldKind::Data || campo.readOnly() || campo.dataType() == FieldType::AutoInc)
        throw Erro(QStringLiteral("Campo '%1' não pode ser modificado").arg(campo.fieldName()));
    // If normalize throws, the buffer and the modified mark stay as they were.
    m_buffer->valores()[static_cast<size_t>(campo.index())] = campo.normalize(valor);
    m_modified = true;
    // Done for each change, so calculated fields follow the input before the signals go out.
    calculate(*m_buffer);
    if (!controlsDisabled()) {
        emit fieldChanged(&campo);
        emit rowChanged(m_current);
    }
}

// ---- navigation ----

void DataSet::scrolled()
{
    if (!controlsDisabled())
        emit currentChanged(m_current);
    // Runs even while controls are disabled; only the signal is held back.
    if (afterScroll)
        afterScroll(*this);
}

void DataSet::first()
{
    checkBrowseMode();
    m_current = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    scrolled();
}

void DataSet::last()
{
    checkBrowseMode();
    m_current = static_cast<int>(m_view.size()) - 1;
    m_eof = true;
    m_bof = m_view.empty();
    scrolled();
}

void DataSet::next()
{
    moveBy(1);
}

void DataSet::prior()
{
    moveBy(-1);
}

// Returns how many rows the cursor really moved, negative when going back. With 10 rows and the
// cursor at 7, moveBy(5) stops at 9, sets m_eof and returns 2.
int DataSet::moveBy(int distancia)
{
    checkBrowseMode();
    if (!active())
        failClosed();
    // m_eof is set only by a step past the last row, not by arriving on it. A loop of next() until
    // the end therefore still handles the last row.
    if ((distancia > 0 && m_eof) || (distancia < 0 && m_bof) || distancia == 0)
        return 0;
    m_bof = m_eof = false;
    const int n = static_cast<int>(m_view.size());
    const int alvo = m_current + distancia;
    int movidas;
    if (alvo >= n) {
        movidas = n - 1 - m_current;
        m_current = n - 1;
        m_eof = true;
    } else if (alvo < 0) {
        movidas = -m_current;
        m_current = n == 0 ? -1 : 0;
        m_bof = true;
    } else {
        movidas = distancia;
        m_current = alvo;
    }
    if (n == 0)
        m_bof = m_eof = true;
    scrolled();
    return movidas;
}

void DataSet::setRecNo(int numero)
{
    checkBrowseMode();
    // Numbers out of range are ignored without an error, and asking for the current row does not
    // run afterScroll again.
    if (numero < 1 || numero > static_cast<int>(m_view.size()) || numero - 1 == m_current)
        return;
    m_current = numero - 1;
    m_bof = m_eof = false;
    scrolled();
}

// Two nulls match, a null and a value do not. Anything but text is compared as double, so an int
// and a double of equal value match.
bool DataSet::sameValue(const Field &campo, const QVariant &a, const QVariant &b, bool semCaixa) const
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    if (campo.isTextType())
        return a.toString().compare(b.toString(), semCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
    return a.toDouble() == b.toDouble();
}

// Searches from the first row of the view, wherever the cursor is, and moves the cursor only on a
// hit. A pending edit is posted or dropped even when nothing is found.
bool DataSet::locate(const QString &fieldName, const QVariant &value, bool caseInsensitive)
{
    checkBrowseMode();
    const Field &campo = fieldByName(fieldName);
    QVariant procurado;
    try {
        procurado = campo.normalize(value);
    } catch (const Erro &) {
        return false; // a value that the field cannot hold matches no row
    }
    // Text is searched for as given, not in the form normalize returns; the call above still
    // rejects values the field cannot hold.
    if (campo.dataType() == FieldType::String || campo.dataType() == FieldType::WideString)
        procurado = value.isValid() ? QVariant(value.toString()) : QVariant();
    // A whole number (an ID) is compared straight in the cells of rows whose values are not made.
    const bool inteiro = procurado.typeId() == QMetaType::Int && campo.fieldKind() == FieldKind::Data;
    const qint64 alvo = inteiro ? procurado.toInt() : 0;
    const auto slot = static_cast<size_t>(campo.index());
    for (size_t i = 0; i < m_view.size(); ++i) {
        qint64 n = 0;
        bool nulo = false;
        // Rows whose number cannot be read this way fall through to the general comparison, so
        // both kinds of row may be mixed in one view.
        if (inteiro && m_view[i]->inteiroLido(slot, n, nulo)) {
            if (nulo || n != alvo)
                continue;
        } else if (!sameValue(campo, valueOf(m_view[i], campo), procurado, caseInsensitive)) {
            continue;
        }
        m_current = static_cast<int>(i);
        m_bof = m_eof = false;
        scrolled();
        return true;
    }
    return false;
}

// Finds the first matching row without moving the cursor. Only rows in the view are searched, so
// an active filter hides the others. Text keys must match in case, and a null key finds nothing
// even if some row has a null key.
QVariant DataSet::lookup(const QString &keyField, const QVariant &keyValue, const QString &resultField) const
{
    const Field *chave = findField(keyField);
    const Field *resultado = findField(resultField);
    if (!chave || !resultado || !keyValue.isValid())
        return {};
    for (const Registro *r : m_view)
        if (sameValue(*chave, valueOf(r, *chave), keyValue, false))
            return valueOf(r, *resultado);
    return {};
}

// A bookmark holds the row's id, not its position, so it still finds the row after a sort or
// filter change. During an insert there is no stored row to mark.
Bookmark DataSet::bookmark() const
{
    if (m_state == DataSetState::Insert || m_current < 0 || m_current >= static_cast<int>(m_view.size()))
        return {};
    return Bookmark { m_view[static_cast<size_t>(m_current)]->id };
}

Bookmark DataSet::bookmarkAt(int viewRow) const
{
    if (viewRow < 0 || viewRow >= static_cast<int>(m_view.size()))
        return {};
    return Bookmark { m_view[static_cast<size_t>(viewRow)]->id };
}

bool DataSet::bookmarkValid(const Bookmark &marca) const
{
    return viewIndexOf(marca.id) >= 0;
}

void DataSet::gotoBookmark(const Bookmark &marca)
{
    checkBrowseMode();
    const int i = viewIndexOf(marca.id);
    if (i < 0)
        throw Erro(QStringLiteral("%1: registro não encontrado").arg(objectName()));
    m_current = i;
    m_bof = m_eof = false;
    scrolled();
}

// ---- editing ----

void DataSet::checkBrowseMode()
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    // Sent before m_modified is tested, since a listener may still hand in a value through
    // setFieldValue, and that decides between post and cancel.
    emit updatingRecord();
    if (m_modified)
        post();
    else
        cancel();
}

void DataSet::startInsert(bool append)
{
    if (!active())
        failClosed();
    checkBrowseMode();
    m_buffer = RegistroPtr(new Registro);
    m_buffer->valores().resize(m_fields.size());
    // In an empty view there is no row to insert before, so the new row counts as appended. An
    // appended row has m_current one past the last row until it is posted or dropped.
    m_appending = append || m_view.empty();
    m_current = m_appending ? static_cast<int>(m_view.size()) : std::max(m_current, 0);
    // Set before the handlers run, as setFieldValue refuses values outside Edit and Insert.
    m_state = DataSetState::Insert;
    try {
        calculate(*m_buffer);
        if (onNewRecord)
            onNewRecord(*this);
    } catch (...) {
        // A failing handler ends the insert; an appended row's cursor, one past the end, is
        // brought back to the last row.
        m_buffer.reset();
        m_state = DataSetState::Browse;
        m_current = std::min(m_current, static_cast<int>(m_view.size()) - 1);
        throw;
    }
    // Defaults set by onNewRecord do not count as changes, so checkBrowseMode drops an insert
    // nobody has typed into.
    m_modified = false;
    m_eof = m_bof = false;
    if (!controlsDisabled())
        emit stateChanged(m_state);
    emitReset();
    scrolled();
}

void DataSet::insert()
{
    startInsert(false);
}

void DataSet::append()
{
    startInsert(true);
}

void DataSet::edit()
{
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    if (!active())
        failClosed();
    if (m_view.empty()) {
        insert();
        return;
    }
    m_buffer = RegistroPtr(new Registro);
    // Works on a copy; the stored row stays as it is until doPost, so cancel only has to drop the
    // buffer.
    m_buffer->valores() = m_view[static_cast<size_t>(m_current)]->valores();
    m_modified = false;
    setState(DataSetState::Edit);
}

void DataSet::post()
{
    emit updatingRecord();
    // Tested after the signal because a listener may have ended the edit.
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    if (beforePost)
        beforePost(*this);
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return; // beforePost dropped the row: there is nothing to write
    // Any answer of onPostError other than Fail and Abort tries again. This works because a
    // throwing applyInsert or applyUpdate leaves the buffer and the state in place. Failures that
    // are not an Erro pass straight through.
    for (;;) {
        try {
            doPost();
            break;
        } catch (const Erro &falha) {
            if (!onPostError)
                throw;
            const PostErrorAction acao = onPostError(*this, falha);
            if (acao == PostErrorAction::Fail)
                throw;
            if (acao == PostErrorAction::Abort)
                throw Abortado();
            if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
                return; // the handler ended the edit: nothing left to retry
        }
    }
    if (afterPost)
        afterPost(*this);
}

void DataSet::doPost()
{
    if (m_state == DataSetState::Insert) {
        Registro &novo = *m_buffer;
        // The id is lent to the row for applyInsert and used up only after that succeeds, so a
        // retry gets the same one.
        novo.id = m_nextId;
        applyInsert(novo);
        auto dono = std::move(m_buffer);
        dono->id = m_nextId++;
        dono->seq = dono->id;
        // Calculated again because applyInsert gets the row by non-const reference and may have
        // filled in values.
        calculate(*dono);
        Registro *r = dono.get();
        // Without an index the new row stands in the store where it stands in the view.
        auto pos = m_store.end();
        if (m_indexField < 0 && !m_appending && m_current >= 0 && m_current < static_cast<int>(m_view.size())) {
            const Registro *antes = m_view[static_cast<size_t>(m_current)];
            pos = std::find_if(m_store.begin(), m_store.end(), [&](const auto &p) { return p.get() == antes; });
        }
        m_store.insert(pos, std::move(dono));
        m_state = DataSetState::Browse;
        m_modified = false;
        placeInView(r, m_current, -1);
    } else {
        Registro *r = m_view[static_cast<size_t>(m_current)];
        // Needs the stored row with its old values beside the new ones, so it must run before they
        // are overwritten.
        applyUpdate(*r, m_buffer->valores());
        r->valores() = std::move(m_buffer->valores());
        // The row no longer has the values it was read with, so what depends on them is reset too.
        r->pacote.clear();
        r->comoLido = false;
        m_buffer.reset();
        calculate(*r);
        m_state = DataSetState::Browse;
        m_modified = false;
        // The row is passed with its present place: a changed key may move it, and a changed value
        // may take it out through the filter.
        placeInView(r, m_current, m_current);
    }
    if (!controlsDisabled())
        emit stateChanged(m_state);
    emitReset();
}

void DataSet::cancel()
{
    if (m_state == DataSetState::Edit) {
        m_buffer.reset();
        m_modified = false;
        setState(DataSetState::Browse);
        emitRow(m_current);
        if (!controlsDisabled())
            emit currentChanged(m_current);
    } else if (m_state == DataSetState::Insert) {
        m_buffer.reset();
        m_modified = false;
        // An appended row had the cursor one past the end; with 3 rows it goes from 3 back to 2,
        // and to -1 in an empty view.
        m_current = std::min(m_current, static_cast<int>(m_view.size()) - 1);
        m_eof = m_bof = m_view.empty();
        setState(DataSetState::Browse);
        emitReset();
    }
}

// Deletes the current row, or just cancels when that row is an unposted insert. An edit in
// progress is dropped with its row, not posted.
void DataSet::remove()
{
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (!active())
        failClosed();
    if (m_view.empty())
        return;
    Registro *r = m_view[static_cast<size_t>(m_current)];
    // Runs before anything changes here, so if it throws, the row, the view and any edit remain.
    applyDelete(*r);
    m_buffer.reset();
    m_modified = false;
    m_state = DataSetState::Browse;
    m_view.erase(m_view.begin() + m_current);
    novaVersao();
    linhasMudaram();
    // Where deleted rows are kept, the record stays in the store marked apagado and passesFilter
    // hides it; a row marked descartado goes all the same.
    if (!keepsDeletedRows() || r->descartado) {
        // Searched from the end: a row deleted soon after it was added stands there.
        const auto it = std::find_if(m_store.rbegin(), m_store.rend(), [&](const auto &p) { return p.get() == r; });
        // base() of a reverse iterator points one past the element found, hence the -1: for the
        // row at position 3 it points to 4.
        const auto pos = static_cast<size_t>(std::distance(m_store.begin(), it.base()) - 1);
        // Ownership is taken out before the erase, so the record is still alive when rowDropped
        // gets it with its former position.
        RegistroPtr dono = std::move(m_store[pos]);
        m_store.erase(m_store.begin() + static_cast<std::ptrdiff_t>(pos));
        rowDropped(std::move(dono), pos);
    } else {
        r->apagado = true;
    }
    // The number stays, so the cursor lands on the row that followed, or on the new last row.
    m_current = std::min(m_current, static_cast<int>(m_view.size()) - 1);
    m_bof = m_eof = m_view.empty();
    if (!controlsDisabled())
        emit stateChanged(m_state);
    emitReset();
    if (afterDelete)
        afterDelete(*this);
    scrolled();
}

// Deletes several rows as one batch and returns how many went. Bookmarks of rows not in the view
// are ignored and repeated ones count once. If a deletion fails, the earlier ones still take
// effect when endBatch succeeds, and the failure is thrown at the end.
int DataSet::removeRows(const std::vector<Bookmark> &rows)
{
    checkBrowseMode();
    if (!active())
        throw Erro(QStringLiteral("%1: conjunto de dados fechado").arg(objectName()));
    std::vector<quint64> ids;
    ids.reserve(rows.size());
    for (const Bookmark &b : rows)
        ids.push_back(b.id);
    std::sort(ids.begin(), ids.end());
    std::vector<Registro *> alvos;
    for (Registro *r : m_view)
        if (std::binary_search(ids.begin(), ids.end(), r->id))
            alvos.push_back(r);
    if (alvos.empty())
        return 0;

    // Counts completed deletions; since alvos is worked through in order, its first feitos entries
    // are exactly the rows deleted.
    size_t feitos = 0;
    std::exception_ptr falha;
    beginBatch();
    try {
        for (Registro *r : alvos) {
            applyDelete(*r);
            ++feitos;
        }
    } catch (...) {
        falha = std::current_exception();
    }
    try {
        endBatch();
    } catch (...) {
        // Nothing of the batch was kept.
        feitos = 0;
        // The first failure is the one reported; an error from endBatch does not replace it.
        if (!falha)
            falha = std::current_exception();
    }
    if (feitos > 0) {
        std::vector<Registro *> apagados(alvos.begin(), alvos.begin() + static_cast<std::ptrdiff_t>(feitos));
        // Sorted by address only so that the binary search below works; the order means nothing
        // else.
        std::sort(apagados.begin(), apagados.end());
        const auto apagado = [&](const Registro *r) { return std::binary_search(apagados.begin(), apagados.end(), r); };
        // The current row, or the one after it when it went, is the one after the rows that stay before it.
        int antes = 0;
        // For rows A B C D E with the cursor on D, deleting B and D counts A and C, so antes is 2,
        // and in the remaining A C E that is E, the row after D.
        for (int i = 0; i < m_current && i < static_cast<int>(m_view.size()); ++i)
            if (!apagado(m_view[static_cast<size_t>(i)]))
                ++antes;
        // The view lets go of the rows before the store frees them, and the marking below must
        // also come before that, as it still writes to the records.
        std::erase_if(m_view, [&](const Registro *r) { return apagado(r); });
        for (Registro *r : apagados)
            if (keepsDeletedRows() && !r->descartado)
                r->apagado = true;
        std::erase_if(
            m_store, [&](const RegistroPtr &p) { return apagado(p.get()) && (!keepsDeletedRows() || p->descartado); });
        const int n = static_cast<int>(m_view.size());
        m_current = n == 0 ? -1 : std::min(antes, n - 1);
        m_bof = m_eof = m_view.empty();
        novaVersao();
        linhasMudaram();
        emitReset();
        if (afterDelete)
            afterDelete(*this);
        scrolled();
    }
    // Thrown only now, when view, store and cursor agree again and the listeners know about the
    // rows that did go.
    if (falha)
        std::rethrow_exception(falha);
    return static_cast<int>(feitos);
}

// ---- filter ----

void DataSet::setFilter(const QString &text)
{
    // Parsed and bound on the side: text that fails in either step throws and leaves the former
    // filter in force.
    auto expressao = std::make_unique<FilterExpression>(FilterExpression::parse(text));
    // With no fields declared yet there is nothing to bind to; openView binds the expression
    // later.
    if (!m_fields.empty() || active())
        expressao->bind(filterableFields(), [](const Field &f) { return f.index(); });
    m_filterExpr = std::move(expressao);
    m_filterText = text;
    forgetKeptView();
    if (active() && m_filtered) {
        checkBrowseMode();
        rebuildView();
        first();
        emitReset();
    }
}

void DataSet::setFiltered(bool filtrado)
{
    if (m_filtered == filtrado)
        return;
    forgetKeptView();
    if (active()) {
        // A pending edit is settled under the old setting, before the flag changes and the view is
        // rebuilt.
        checkBrowseMode();
        m_filtered = filtrado;
        bindFilter();
        rebuildView();
        first();
        emitReset();
    } else {
        m_filtered = filtrado;
    }
}

void DataSet::setFilterCaseInsensitive(bool semCaixa)
{
    if (m_filterCaseInsensitive == semCaixa)
        return;
    m_filterCaseInsensitive = semCaixa;
    forgetKeptView();
    if (active() && m_filtered) {
        checkBrowseMode();
        rebuildView();
        first();
        emitReset();
    }
}

// ---- attached views ----

void DataSet::disableControls()
{
    // Calls nest: after two calls, signals start again only at the second enableControls.
    ++m_disableCount;
}

void DataSet::enableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0) {
        // Nothing was signalled in between, so listeners get state, rows and cursor afresh,
        // whatever really changed.
        emit stateChanged(m_state);
        emit dataReset();
        emit currentChanged(m_current);
    }
}

// Marks both the view and the rows as changed before the signal goes out. The marks are made even
// while controls are disabled, and the view itself is not rebuilt.
void DataSet::notifyReset()
{
    novaVersao();
    linhasMudaram();
    emitReset();
}

void DataSet::emitReset()
{
    if (controlsDisabled())
        return;
    emit dataReset();
    emit currentChanged(m_current);
}

void DataSet::emitRow(int viewRow)
{
    if (!controlsDisabled() && viewRow >= 0)
        emit rowChanged(viewRow);
}

} // namespace dados
