/*
 * Sets up the datasets over one database connection plus the rundown store kept in an XML file,
 * and applies the rules that go with them. The constructor binds the queries to the connection,
 * gives them their SQL, declares fields, hooks up events and creates the rundown dataset, in that
 * order. After that, control arrives mainly through dataset events: a post, scroll or refresh of
 * the clips reopens the search list, and a post or delete in the rundown asks for a save. Such a
 * save is written at once or, while a guard is alive, noted in a pending flag that the outermost
 * guard acts on. A failed load of the rundown raises a second flag that makes saves throw until a
 * load succeeds.
 */
#include "UDataModule.h"

#include "BancoOcupado.h"
#include "Caminhos.h"
#include "DataHora.h"
#include "Dialogos.h"
#include "Erro.h"
#include "Field.h"
#include "UFrmPrincipal.h"
#include "funcoes.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <exception>

using dados::DataSet;
using dados::Field;
using dados::FieldKind;
using dados::FieldType;
using dados::SqlQuery;

// Set by the start-up code once the module exists, and reset by the destructor of the module it
// points at. It does not own the module.
TDM *DM = nullptr;

namespace {

const QString kNomeRoteiros = QStringLiteral("roteiros.xml");
const QString kSemMiniatura = QStringLiteral("NO-CUE");

// ID .. FORMATO, as the clip record and the search list both declare them.
void declaraCamposDoClipe(DataSet &ds)
{
    ds.addField(QStringLiteral("ID"), FieldType::AutoInc).setReadOnly(true);
    ds.addField(QStringLiteral("CODIGO"), FieldType::WideString, 25);
    ds.addField(QStringLiteral("TIPO"), FieldType::WideString, 30);
    ds.addField(QStringLiteral("TITULO"), FieldType::WideString, 50);
    ds.addField(QStringLiteral("CUE_IN"), FieldType::Float);
    ds.addField(QStringLiteral("CUE_OUT"), FieldType::Float);
    ds.addField(QStringLiteral("ARQUIVO"), FieldType::WideString, 255);
    ds.addField(QStringLiteral("CLIENTE"), FieldType::WideString, 100);
    ds.addField(QStringLiteral("INFO"), FieldType::WideString, 255);
    ds.addField(QStringLiteral("GRAFICO"), FieldType::WideString, 255);
    ds.addField(QStringLiteral("DETALHE"), FieldType::WideMemo);
    ds.addField(QStringLiteral("FORMATO"), FieldType::WideString, 255);
}

// Kept apart from the clip fields above because both clip datasets place their calculated fields
// between FORMATO and these two.
void declaraDataEValidade(DataSet &ds)
{
    ds.addField(QStringLiteral("DATA"), FieldType::DateTime);
    ds.addField(QStringLiteral("VALIDADE"), FieldType::SmallInt);
}

void declaraId(DataSet &ds)
{
    ds.addField(QStringLiteral("ID"), FieldType::AutoInc).setReadOnly(true);
}

// A catalogue row without its name is not stored: a new row in which nothing was typed (its
// handlers may have set other fields) is dropped, and so is an edit that empties the name.
void descartaSemNome(DataSet &ds, const QString &campo, bool tambemEditando)
{
    if (!ds.fieldByName(campo).asString().isEmpty())
        return;
    // Cancelling inside a before-post handler takes the dataset out of Insert or Edit, so a
    // handler that goes on to set fields must check the state first, as sql_programasBeforePost
    // does. With tambemEditando false, an edit whose name was emptied passes through untouched.
    if (ds.state() == dados::DataSetState::Insert || (tambemEditando && ds.state() == dados::DataSetState::Edit))
        ds.cancel();
}

// CUE_OUT minus CUE_IN, handed to FormataTimecode. A new clip starts with 0.0 and 30.0, so its
// length is 30.0 before formatting. Both clip datasets use this, so they show the same text for
// the same cues.
QString duracaoDoClipe(const DataSet &ds)
{
    return FormataTimecode(
        ds.fieldByName(QStringLiteral("CUE_OUT")).asFloat() - ds.fieldByName(QStringLiteral("CUE_IN")).asFloat());
}

// The file of that name in the folder, its letter case ignored (the thumbnails are written as
// ".jpg" and looked up as ".JPG"); empty when there is none.
QString arquivoSemDistinguirCaixa(const QString &pasta, const QString &nome)
{
    // The exact name is tried first: a hit costs one file check instead of a listing of the whole
    // folder.
    const QString exato = pasta + QDir::separator() + nome;
    if (QFileInfo(exato).isFile())
        return exato;
    // Hidden and system files are listed too, so a thumbnail with such an attribute is still
    // found. If several names differ only in case, the first one listed wins.
    const QStringList nomes = QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &n : nomes)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return pasta + QDir::separator() + n;
    return {};
}

} // namespace

// The count of exceptions in flight is taken at creation because a guard may itself be built while
// another exception unwinds the stack. The destructor then compares counts: 0 at creation and 1 at
// the end means that this guarded block failed, while 1 and 1 means that it ended normally.
TDM::AdiaGravacao::AdiaGravacao(TDM &dm)
    : m_dm(dm)
    , m_falhasAoCriar(std::uncaught_exceptions())
{
    // Each guard adds one to the counter and opens one undo level. conclui() takes both back
    // exactly once on each of its paths, so the two stay paired however guards are nested.
    ++m_dm.m_adiamentos;
    m_dm.sql_roteiros.beginUndo();
}

// Destructors are noexcept by default, and a failed write leaving one would end the program.
// noexcept(false) lets the failure of the final write reach the caller when the block ended
// without calling conclui().
TDM::AdiaGravacao::~AdiaGravacao() noexcept(false)
{
    if (m_concluido)
        return;
    // Greater than, not merely non-zero: only an exception raised since this guard was created
    // counts as the operation failing.
    if (std::uncaught_exceptions() > m_falhasAoCriar) {
        // The operation is already failing: the rows it changed so far still reach the file (or, when
        // that write fails too, go back to what the file holds), and the operation reports its own
        // failure.
        try {
            // An exception leaving a destructor during unwinding would call std::terminate, so the
            // failure of this write is swallowed here. conclui() has already put the rows back by
            // then.
            conclui();
        } catch (...) { }
        return;
    }
    conclui();
}

// Ends the deferral and, for the outermost guard with a save pending, writes the file. A second
// call does nothing, which lets a block call it explicitly and still have the destructor run
// afterwards.
void TDM::AdiaGravacao::conclui()
{
    if (m_concluido)
        return;
    // Marked before the write, not after it: if gravaRoteiros throws, the destructor must find the
    // guard finished, or it would lower the counter and close an undo level a second time.
    m_concluido = true;
    dados::ClientDataSet &roteiros = m_dm.sql_roteiros;
    // The decrement stands first in the condition so that it happens whatever the pending flag
    // says. With two nested guards the counter is 2: the inner one brings it to 1 and returns, the
    // outer one to 0 and writes if a save was asked for.
    if (--m_dm.m_adiamentos > 0 || !m_dm.m_gravacaoPendente) {
        roteiros.commitUndo(); // an inner guard: the outermost one decides
        return;
    }
    // Cleared before the attempt. If the write fails, the undo below removes the changes that
    // wanted saving, so nothing is left pending for a later guard.
    m_dm.m_gravacaoPendente = false;
    try {
        m_dm.gravaRoteiros();
    } catch (...) {
        // All or nothing: the rows go back to what the file still holds.
        roteiros.undo();
        // Rethrown unchanged, so the caller of conclui() sees the error of the write itself. The
        // undo has to come before it, as nothing after this line runs.
        throw;
    }
    roteiros.commitUndo();
}

TDM::TDM(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DM"));
    // sql_roteiros is left out of the list: it is a client dataset that loads from and saves to
    // its own file, not a query on this connection.
    for (SqlQuery *q :
        { &Sql_Clips, &sql_clips_pesquisa, &sql_tipos, &sql_clientes, &sql_usuarios, &sql_log, &sql_programas })
        q->setConnection(&FDConnection1);

    Sql_Clips.setSql({ QStringLiteral("select * from clips"), QStringLiteral("order by codigo ") });
    sql_clips_pesquisa.setSql({ QStringLiteral("select * from clips"), QStringLiteral("order by codigo ") });
    sql_tipos.setSql({ QStringLiteral("select * from tipos"), QStringLiteral("order by tipo") });
    sql_clientes.setSql({ QStringLiteral("select * from clientes"), QStringLiteral("order by cliente") });
    sql_usuarios.setSql({ QStringLiteral("select * from usuarios"), QString() });
    sql_log.setSql({ QStringLiteral("select * from log"), QStringLiteral("order by id desc") });
    sql_programas.setSql({ QStringLiteral("select * from programas"), QStringLiteral("order by ordem") });

    // A clip save must not overwrite another program's change to the same columns.
    auto &clips = Sql_Clips.updateOptions();
    clips.updateMode = SqlQuery::UpdateMode::WhereChanged;
    clips.keyFields = QStringLiteral("ID");
    auto &pesquisa = sql_clips_pesquisa.updateOptions();
    pesquisa.updateChangedFields = false;
    pesquisa.refreshMode = SqlQuery::RefreshMode::Manual;
    // Both are read again at every move of the clip: a database that nobody changed meanwhile gives
    // the same rows, which are then taken again.
    Sql_Clips.setReuseUnchangedRows(true);
    sql_clips_pesquisa.setReuseUnchangedRows(true);
    // Both read the whole catalogue at the first show: the search list stands on the clips' read.
    sql_clips_pesquisa.setRowsSource(&Sql_Clips);

    // Fields come before createDataSet() below, which needs the rundown's columns to exist. The
    // handlers also look fields up by name, so a field renamed in declaraCampos must be renamed in
    // them as well.
    declaraCampos();
    ligaEventos();

    sql_programas.setFilter(QString());
    sql_programas.setFiltered(true);

    // The datasets' names are those their failures give.
    const std::pair<DataSet *, const char *> nomes[]
        = { { &Sql_Clips, "Sql_Clips" }, { &sql_clips_pesquisa, "sql_clips_pesquisa" }, { &sql_tipos, "sql_tipos" },
              { &sql_clientes, "sql_clientes" }, { &sql_usuarios, "sql_usuarios" }, { &sql_log, "sql_log" },
              { &sql_programas, "sql_programas" }, { &sql_roteiros, "sql_roteiros" } };
    for (const auto &[ds, nome] : nomes)
        ds->setObjectName(QString::fromLatin1(nome));

    // Rows are presented by ORDEM, the number that sql_roteirosNewRecord gives to a new row,
    // whatever order they were added in.
    sql_roteiros.setIndexFieldNames(QStringLiteral("ORDEM"));
    sql_roteiros.setFilter(QString());
    sql_roteiros.setFiltered(true);
    // The store is open and empty from here on, before any file is read. CarregaRoteiros brings in
    // the saved rows.
    sql_roteiros.createDataSet();

    DataModuleCreate(this);
}

// DM is cleared only if it still points at this module, so destroying another instance leaves the
// global alone. Guards hold a reference to the module and must end before it does.
TDM::~TDM()
{
    if (DM == this)
        DM = nullptr;
}

void TDM::declaraCampos()
{
    declaraCamposDoClipe(Sql_Clips);
    // Computed when read, as the search list's: opening the whole catalogue makes no text for rows
    // that nobody looks at.
    const auto doClipe = [this](const Field &campo) { return Sql_ClipsCalcFields(campo); };
    // The letter case of these names matters: the calculating functions compare fieldName()
    // exactly, with "Duracao" here and "DURACAO" in the search list. In Sql_ClipsCalcFields a name
    // that does not match falls through to the client text.
    Sql_Clips.addField(QStringLiteral("Cliente_info"), FieldType::WideString, 20, FieldKind::Calculated)
        .setComputeOnRead(doClipe);
    Sql_Clips.addField(QStringLiteral("Duracao"), FieldType::String, 20, FieldKind::Calculated)
        .setComputeOnRead(doClipe);
    declaraDataEValidade(Sql_Clips);

    declaraCamposDoClipe(sql_clips_pesquisa);
    sql_clips_pesquisa.fieldByName(QStringLiteral("FORMATO")).setDisplayLabel(QStringLiteral("Padrão"));
    // The row's TIPO is looked up among the TIPO values of sql_tipos and the matching row supplies
    // the colour. The colours therefore belong to the type, not to the clip.
    sql_clips_pesquisa.addField(QStringLiteral("FONT_BACK_COLOR"), FieldType::String, 20, FieldKind::Lookup)
        .setLookup(&sql_tipos, QStringLiteral("TIPO"), QStringLiteral("TIPO"), QStringLiteral("FONT_BACK_COLOR"));
    sql_clips_pesquisa.addField(QStringLiteral("FONT_COLOR"), FieldType::String, 20, FieldKind::Lookup)
        .setLookup(&sql_tipos, QStringLiteral("TIPO"), QStringLiteral("TIPO"), QStringLiteral("FONT_COLOR"));
    // The search list's calculated fields are computed when they are read: a reopening of the
    // whole list then costs no disk access and no text for rows that nobody looks at.
    const auto aoLer = [this](const Field &campo) { return sql_clips_pesquisaCalcFields(campo); };
    sql_clips_pesquisa.addField(QStringLiteral("DURACAO"), FieldType::String, 20, FieldKind::Calculated)
        .setComputeOnRead(aoLer);
    sql_clips_pesquisa.addField(QStringLiteral("FRAME"), FieldType::WideString, 100, FieldKind::Calculated)
        .setComputeOnRead(aoLer);
    declaraDataEValidade(sql_clips_pesquisa);

    declaraId(sql_tipos);
    sql_tipos.addField(QStringLiteral("TIPO"), FieldType::WideString, 15);
    sql_tipos.addField(QStringLiteral("DIRETORIO"), FieldType::WideString, 255);
    sql_tipos.addField(QStringLiteral("FONT_COLOR"), FieldType::WideString, 255);
    sql_tipos.addField(QStringLiteral("FONT_BACK_COLOR"), FieldType::WideString, 255);

    declaraId(sql_clientes);
    sql_clientes.addField(QStringLiteral("CLIENTE"), FieldType::WideString, 45);

    declaraId(sql_usuarios);
    for (const char *nome : { "NOME", "USUARIO", "SENHA", "NIVEL" })
        sql_usuarios.addField(QString::fromLatin1(nome), FieldType::WideString, 255);

    declaraId(sql_log);
    sql_log.addField(QStringLiteral("PROGRAMA"), FieldType::WideString, 45);
    sql_log.addField(QStringLiteral("TITULO"), FieldType::WideString, 50);
    sql_log.addField(QStringLiteral("DURACAO"), FieldType::WideString, 20);
    sql_log.addField(QStringLiteral("EXIBIDO"), FieldType::WideString, 20);
    sql_log.addField(QStringLiteral("HORARIO"), FieldType::DateTime);
    sql_log.addField(QStringLiteral("CLIENTE"), FieldType::WideString, 45);
    sql_log.addField(QStringLiteral("USUARIO"), FieldType::WideString, 20);

    declaraId(sql_programas);
    sql_programas.addField(QStringLiteral("ORDEM"), FieldType::Integer);
    sql_programas.addField(QStringLiteral("PROGRAMA"), FieldType::WideString, 50);
    sql_programas.addField(QStringLiteral("MNPGM"), FieldType::WideString, 20);
    sql_programas.addField(QStringLiteral("DIASEMANA"), FieldType::WideString, 30);
    // Wide enough for all seven days: seven names of 3 letters and 6 hyphens make 27 characters.
    // Its value is set by sql_programasCalcFields, through onCalcFields rather than on each read.
    sql_programas.addField(QStringLiteral("AGENDA"), FieldType::String, 35, FieldKind::Calculated);

    // The rundown row: the order is the file's and the export's.
    declaraId(sql_roteiros);
    sql_roteiros.addField(QStringLiteral("DATA"), FieldType::DateTime);
    sql_roteiros.addField(QStringLiteral("ORDEM"), FieldType::Integer);
    sql_roteiros.addField(QStringLiteral("CODIGO"), FieldType::String, 8);
    sql_roteiros.addField(QStringLiteral("DURACAO"), FieldType::Float);
    sql_roteiros.addField(QStringLiteral("TIPO"), FieldType::String, 20);
    sql_roteiros.addField(QStringLiteral("TITULO"), FieldType::String, 50);
    sql_roteiros.addField(QStringLiteral("CLIENTE"), FieldType::String, 50);
    sql_roteiros.addField(QStringLiteral("PROGRAMA"), FieldType::String, 50);
    sql_roteiros.addField(QStringLiteral("BREAK"), FieldType::String, 20);
    // The clip's whole path (the width of the clip's own ARQUIVO): a cut one points at no file.
    sql_roteiros.addField(QStringLiteral("ARQUIVO"), FieldType::String, 255);
    sql_roteiros.addField(QStringLiteral("INICIO"), FieldType::String, 12);
}

// The handlers capture this. That holds because the datasets are members, destroyed with the
// module, and the module can be neither copied nor moved. The search list has no entry here, as
// its calculations were attached field by field in declaraCampos.
void TDM::ligaEventos()
{
    Sql_Clips.onNewRecord = [this](DataSet &ds) { Sql_ClipsNewRecord(ds); };
    Sql_Clips.onPostError = [this](DataSet &ds, const Erro &e) { return Sql_ClipsPostError(ds, e); };
    Sql_Clips.afterPost = [this](DataSet &ds) { Sql_ClipsAfterPost(ds); };
    Sql_Clips.afterScroll = [this](DataSet &ds) { Sql_ClipsAfterScroll(ds); };
    Sql_Clips.afterRefresh = [this](DataSet &ds) { Sql_ClipsAfterRefresh(ds); };
    sql_tipos.beforePost = [this](DataSet &ds) { sql_tiposBeforePost(ds); };
    sql_clientes.beforePost = [this](DataSet &ds) { sql_clientesBeforePost(ds); };
    sql_programas.onNewRecord = [this](DataSet &ds) { sql_programasNewRecord(ds); };
    sql_programas.beforePost = [this](DataSet &ds) { sql_programasBeforePost(ds); };
    sql_programas.onCalcFields = [this](DataSet &ds) { sql_programasCalcFields(ds); };
    sql_usuarios.onNewRecord = [this](DataSet &ds) { sql_usuariosNewRecord(ds); };
    sql_roteiros.onNewRecord = [this](DataSet &ds) { sql_roteirosNewRecord(ds); };
    sql_roteiros.afterPost = [this](DataSet &ds) { sql_roteirosAfterPost(ds); };
    sql_roteiros.afterDelete = [this](DataSet &ds) { sql_roteirosAfterDelete(ds); };
}

// Built anew from dir_programa at each call, so a save goes to the folder that variable names at
// that moment.
QString TDM::caminhoRoteiros()
{
    return Caminhos::junta(dir_programa, kNomeRoteiros);
}

// Loads the store and decides whether it may be saved. An Erro is wrapped in a longer message that
// names the file, while any other exception passes on as it is; both block saving. Without the
// block, the next post would write a store lacking the file's rows over that file.
void TDM::CarregaRoteiros(const QString &caminho)
{
    try {
        sql_roteiros.loadFromFile(caminho);
    } catch (const Erro &e) {
        m_roteirosBloqueados = true;
        // Both texts go into one arg() call, which replaces them in a single pass: a "%2" that
        // happened to occur inside the error message is not taken for the path's place.
        throw Erro(QStringLiteral("Os roteiros não foram carregados. %1\n\nA edição dos roteiros fica bloqueada até "
                                  "que o arquivo \"%2\" seja reparado ou removido e o programa reiniciado, para que "
                                  "nada o sobrescreva.")
                       .arg(e.mensagem(), caminho));
    } catch (...) {
        m_roteirosBloqueados = true;
        throw;
    }
    // Reached only after a successful load. The rows now match the file, so an earlier block is
    // lifted and a save still pending from before the load is dropped.
    m_roteirosBloqueados = false;
    m_gravacaoPendente = false;
}

// Runs at the end of the constructor and leaves the connection closed, so that a caller can set
// its parameters before opening it.
void TDM::DataModuleCreate(QObject *)
{
    FDConnection1.setConnected(false);
}

// Defaults for a clip the operator is about to fill in. TITULO and CODIGO are left alone. The
// client and type are asked of LeGravaRegistro for each new record, so a changed default applies
// from the next clip on.
void TDM::Sql_ClipsNewRecord(DataSet &DataSet)
{
    DataSet.fieldByName(QStringLiteral("CUE_IN")).setAsFloat(0.0);
    DataSet.fieldByName(QStringLiteral("CUE_OUT")).setAsFloat(30.0);
    DataSet.fieldByName(QStringLiteral("CLIENTE"))
        .setAsString(LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("cliente_padrao"), QString()));
    DataSet.fieldByName(QStringLiteral("TIPO"))
        .setAsString(LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("tipo_padrao"), QString()));
    DataSet.fieldByName(QStringLiteral("GRAFICO")).setAsString(QStringLiteral("CG NÃO VINCULADO"));
    DataSet.fieldByName(QStringLiteral("DATA")).setAsDateTime(DataHora::deQDate(QDate::currentDate()));
    DataSet.fieldByName(QStringLiteral("VALIDADE")).setAsInteger(0);
}

dados::PostErrorAction TDM::Sql_ClipsPostError(DataSet &DataSet, const Erro &E)
{
    ui::dialogos().mostraMensagem(QStringLiteral("Não foi possível cadastrar o clip!"));
    // A database that another program holds wrote nothing: the edit stays in the boxes, so that the
    // operator saves it once the database is free. Any other refusal ends the edit.
    if (!dynamic_cast<const dados::BancoOcupado *>(&E))
        DataSet.cancel();
    // Abort in both cases, whether the edit was cancelled or kept: the operator has already been
    // told by the message above.
    return dados::PostErrorAction::Abort;
}

// Serves two calculated fields and tells them apart by name. Anything other than "Duracao" is
// answered with the client's name, or " LOCAL " when the clip has none.
QVariant TDM::Sql_ClipsCalcFields(const Field &Field)
{
    const DataSet &ds = Field.dataSet();
    if (Field.fieldName() == QLatin1String("Duracao"))
        return duracaoDoClipe(ds);
    const QString cliente = ds.fieldByName(QStringLiteral("CLIENTE")).asString();
    return cliente.isEmpty() ? QStringLiteral(" LOCAL ") : cliente;
}

void TDM::Sql_ClipsAfterPost(DataSet &)
{
    reabrePesquisa();
}

// Runs at each move between clips, which is why the constructor asks both queries to reuse
// unchanged rows: without that, stepping through the catalogue would rebuild the search list each
// time.
void TDM::Sql_ClipsAfterScroll(DataSet &)
{
    reabrePesquisa();
}

void TDM::Sql_ClipsAfterRefresh(DataSet &)
{
    reabrePesquisa();
}

// Closing first makes open() read the list again instead of finding it already open. A caller
// holding a position in sql_clips_pesquisa should not count on keeping it across a post, scroll or
// refresh of Sql_Clips.
void TDM::reabrePesquisa()
{
    sql_clips_pesquisa.close();
    sql_clips_pesquisa.open();
}

QVariant TDM::sql_clips_pesquisaCalcFields(const Field &Field)
{
    const DataSet &ds = Field.dataSet();
    if (Field.fieldName() == QLatin1String("DURACAO"))
        return duracaoDoClipe(ds);
    // FRAME: every failure on the way is ignored and leaves it empty.
    return frameDoClipe(
        ds.fieldByName(QStringLiteral("ARQUIVO")).asString(), ds.fieldByName(QStringLiteral("CODIGO")).asString());
}

// For "/m/spot.mpg" and code "123" the folder is "/m/JPG" and the name sought is "123.JPG", so a
// file "123.jpg" is found as well. Reading the field can create the folder on disk. An empty
// result means the folder could not be made, whereas "NO-CUE" means it is there but holds no such
// thumbnail.
QString TDM::frameDoClipe(const QString &arquivo, const QString &codigo)
{
    const QString pasta = pastaMiniaturas(arquivo);
    if (!QFileInfo(pasta).isDir() && !QDir().mkpath(pasta))
        return {};
    const QString miniatura = arquivoSemDistinguirCaixa(pasta, codigo + QStringLiteral(".JPG"));
    return miniatura.isEmpty() ? kSemMiniatura : miniatura;
}

// The separators are made native first, as the search is for QDir::separator() alone. For a bare
// "spot.mpg" lastIndexOf gives -1, left(0) is empty and the result is just "JPG", a path relative
// to the current folder.
QString TDM::pastaMiniaturas(const QString &arquivo)
{
    const QString caminho = Caminhos::nativo(arquivo);
    return caminho.left(caminho.lastIndexOf(QDir::separator()) + 1) + QStringLiteral("JPG");
}

void TDM::sql_programasNewRecord(DataSet &DataSet)
{
    // Taken from the number of rows, not from the highest ORDEM: with a count of 4 the new
    // programme gets 5.
    DataSet.fieldByName(QStringLiteral("ORDEM")).setAsInteger(DataSet.recordCount() + 1);
}

void TDM::sql_tiposBeforePost(DataSet &DataSet)
{
    descartaSemNome(DataSet, QStringLiteral("TIPO"), false);
}

void TDM::sql_clientesBeforePost(DataSet &DataSet)
{
    // True here and false for types and programmes: cancelling the edit is what gives a client
    // back its former name.
    descartaSemNome(DataSet, QStringLiteral("CLIENTE"), true);
}

void TDM::sql_programasBeforePost(DataSet &DataSet)
{
    descartaSemNome(DataSet, QStringLiteral("PROGRAMA"), false);
    // The row may just have been dropped by the call above. Its fields can then no longer be set,
    // and there is nothing left to store.
    if (!DataSet.inEditMode())
        return;
    // Each post takes the days from the shared dias_semana, replacing what the row held. Code that
    // edits a programme must therefore set that variable before posting, even when the days are
    // not what changed.
    DataSet.fieldByName(QStringLiteral("DIASEMANA")).setAsString(dias_semana);
}

void TDM::sql_programasCalcFields(DataSet &DataSet)
{
    DataSet.fieldByName(QStringLiteral("AGENDA"))
        .setAsString(agendaDosDias(DataSet.fieldByName(QStringLiteral("DIASEMANA")).asString()));
}

// The days come out in week order, each at most once, however the digits are arranged: "531" and
// "1355" both give "Dom-Ter-Qui". Text without a digit from 1 to 7, such as "8" or an empty
// string, comes back as it is.
QString TDM::agendaDosDias(const QString &diasSemana)
{
    static const char *const abreviaturas[] = { "Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sab" };
    QStringList dias;
    // Index 0 stands for the digit '1', so d = 6 looks for '7' and adds "Sab".
    for (int d = 0; d < 7; ++d)
        if (diasSemana.contains(QLatin1Char(static_cast<char>('1' + d))))
            dias << QString::fromLatin1(abreviaturas[d]);
    return dias.isEmpty() ? diasSemana : dias.join(QLatin1Char('-'));
}

void TDM::sql_usuariosNewRecord(DataSet &DataSet)
{
    DataSet.fieldByName(QStringLiteral("NIVEL")).setAsString(QStringLiteral("1"));
}

void TDM::sql_roteirosNewRecord(DataSet &DataSet)
{
    DataSet.fieldByName(QStringLiteral("ORDEM")).setAsInteger(DataSet.recordCount() + 1);
    // The row is dated with the shared data_roteiro, not with today's date, so that variable must
    // be set before a row is added.
    DataSet.fieldByName(QStringLiteral("DATA")).setAsDateTime(data_roteiro);
}

void TDM::sql_roteirosAfterPost(DataSet &)
{
    pedeGravacaoRoteiros();
}

void TDM::sql_roteirosAfterDelete(DataSet &)
{
    pedeGravacaoRoteiros();
}

// Both rundown events end here. Under a guard, any number of posts and deletes only set the flag,
// so a loop over 200 rows costs one write of the file instead of 200.
void TDM::pedeGravacaoRoteiros()
{
    if (m_adiamentos > 0) {
        m_gravacaoPendente = true;
        return;
    }
    gravaRoteiros();
}

void TDM::gravaRoteiros()
{
    // Checked at the single place that writes the file, so immediate and deferred saves are both
    // stopped. It throws instead of returning quietly, which makes conclui() undo the guarded
    // changes and tells the operator that nothing was saved.
    if (m_roteirosBloqueados)
        throw Erro(QStringLiteral("Os roteiros não foram carregados de \"%1\": a edição dos roteiros fica bloqueada "
                                  "até que o arquivo seja reparado ou removido e o programa reiniciado, para que "
                                  "nada o sobrescreva.")
                       .arg(caminhoRoteiros()));
    sql_roteiros.saveToFile(caminhoRoteiros());
}
