// The day's rundown: date and programme selection, break boxes, insertion and deletion of rows,
// start times and break totals, the rundown grid with its painting, drag and drop, and the arrows.

#include "UFrmPrincipal.h"

#include "DBNavigator.h"
#include "DelegadoGrade.h"
#include "Estilo.h"
#include "LineEditBinder.h"
#include "RegrasRoteiro.h"
#include "Tratador.h"
#include "UDataModule.h"
#include "funcoes.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>

#include <functional>
#include <memory>

using RegrasRoteiro::ehBreak;

namespace {

// These names serve the rundown, the programme list and the clip search alike, in field lookups,
// in locate calls and in the grid's column list, so changing one of them affects several datasets.
const QString kId = QStringLiteral("ID");
const QString kOrdem = QStringLiteral("ORDEM");
const QString kCodigo = QStringLiteral("CODIGO");
const QString kDuracao = QStringLiteral("DURACAO");
const QString kTipo = QStringLiteral("TIPO");
const QString kTitulo = QStringLiteral("TITULO");
const QString kCliente = QStringLiteral("CLIENTE");
const QString kPrograma = QStringLiteral("PROGRAMA");
const QString kBreak = QStringLiteral("BREAK");
const QString kArquivo = QStringLiteral("ARQUIVO");
const QString kInicio = QStringLiteral("INICIO");

// Passes the events of the rundown's controls to the window before the controls see them.
class ObservadorEventos final : public QObject
{
public:
    using Funcao = std::function<bool(QObject *, QEvent *)>;
    ObservadorEventos(QObject *parent, Funcao funcao)
        : QObject(parent)
        , m_funcao(std::move(funcao))
    { }

protected:
    // A true result stops the event here; with false it goes on to the watched control as usual.
    bool eventFilter(QObject *alvo, QEvent *evento) override { return m_funcao(alvo, evento); }

private:
    Funcao m_funcao;
};

// The grid's repainting is suspended while a dataset is walked, and comes back however the walk ends.
struct RetomaControles
{
    // The pointer never owns the dataset: its deleter only turns the controls back on, which pairs
    // with the disableControls call in suspende.
    void operator()(dados::DataSet *conjunto) const { conjunto->enableControls(); }
};
using Suspensao = std::unique_ptr<dados::DataSet, RetomaControles>;

// The result must be kept in a named variable for the whole walk. A discarded result is destroyed
// at once and turns the repainting back on before the first row is touched.
Suspensao suspende(dados::DataSet &conjunto)
{
    conjunto.disableControls();
    return Suspensao(&conjunto);
}

dados::ClientDataSet &roteiros()
{
    return DM->sql_roteiros;
}

dados::Field &campo(const dados::DataSet &conjunto, const QString &nome)
{
    return conjunto.fieldByName(nome);
}

// A field of the current row of a dataset that may be closed, or not hold the field before it is
// opened: empty text and 0 then, as for an empty list.
QString texto(const dados::DataSet &conjunto, const QString &nome)
{
    const dados::Field *f = conjunto.active() ? conjunto.findField(nome) : nullptr;
    return f ? f->asString() : QString();
}

// Callers that cast this to an ORDEM get 0 when there is no value, and BtInsereVideoClick takes 0
// to mean that no insertion point is set.
double numero(const dados::DataSet &conjunto, const QString &nome)
{
    const dados::Field *f = conjunto.active() ? conjunto.findField(nome) : nullptr;
    return f ? f->asFloat() : 0.0;
}

// The programme is the current row of the programme list.
QString programaAtual()
{
    return texto(DM->sql_programas, kPrograma);
}

// The ID of the rundown's current row; null when the view is empty.
QVariant idAtual()
{
    // An empty view yields an invalid QVariant, which is why callers test isValid before they try
    // to return to the remembered row.
    const dados::DataSet &r = roteiros();
    return r.isEmpty() ? QVariant() : campo(r, kId).value();
}

bool linhaAtualEhBreak()
{
    return ehBreak(texto(roteiros(), kCodigo));
}

} // namespace

void TFrmPrincipal::ligaRoteiro()
{
    m_modeloRoteiro = new dados::DataSetModel(&DM->sql_roteiros, this);
    m_modeloRoteiro->setColumns({
        { kOrdem, QString(), 54 },
        { QStringLiteral("DATA"), QString(), 67 },
        { kCodigo, QString(), 0 },
        { kDuracao, QString(), 67 },
        { kTipo, QString(), 40 },
        { kTitulo, QString(), 182 },
        { kCliente, QString(), 200 },
        { kPrograma, QString(), 185 },
        { kBreak, QString(), 48 },
        { kArquivo, QString(), 79 },
        { kInicio, QString(), 0 },
    });
    m_modeloRoteiro->setPaintHook([this](dados::DataSetModel::Cell &celula) { DBGridProgramasDrawColumnCell(celula); });
    DBGridProgramas->setItemDelegate(new ui::DelegadoGrade(DBGridProgramas));
    m_modeloRoteiro->attach(DBGridProgramas);
    // Titles and row indicator in the gradient from blue (0, 128, 192) to dark blue (29, 19, 111).
    for (QHeaderView *titulos : { DBGridProgramas->horizontalHeader(), DBGridProgramas->verticalHeader() })
        ui::folhaPropria(titulos,
            QStringLiteral("QHeaderView::section { color: white; background: qlineargradient(x1:0, y1:0, x2:0, "
                           "y2:1, stop:0 #0080C0, stop:1 #1D136F); }"));

    auto *programa = new dados::LineEditBinder(DBEdit3, &DM->sql_programas, kPrograma);
    programa->setReadOnly(true);
    DBNavigator2->onClick = ui::tratado([this] { DBNavigator2Click(DBNavigator2); });

    connect(calendario, &QDateEdit::dateChanged, this, ui::tratado([this] { calendarioChange(calendario); }));
    connect(CHKFiltraPGM, &QCheckBox::toggled, this, ui::tratado([this] { CHKFiltraPGMClick(CHKFiltraPGM); }));
    connect(EdBreak, &QLineEdit::textChanged, this, ui::tratado([this] { EdBreakChange(EdBreak); }));
    connect(EdBloco, &QLineEdit::textChanged, this, ui::tratado([this] { EdBlocoChange(EdBloco); }));
    connect(TimeInicio, &QTimeEdit::timeChanged, this, ui::tratado([this] { TimeInicioChange(TimeInicio); }));
    const auto botao = [this](QPushButton *b, void (TFrmPrincipal::*tratador)(QObject *)) {
        connect(b, &QPushButton::clicked, this, ui::tratado([this, b, tratador] { (this->*tratador)(b); }));
    };
    botao(BtInsereBloco, &TFrmPrincipal::BtInsereBlocoClick);
    botao(BtAlterar, &TFrmPrincipal::BtAlterarClick);
    botao(BtInsereVideo, &TFrmPrincipal::BtInsereVideoClick);
    botao(BtDeletar, &TFrmPrincipal::BtDeletarClick);
    botao(BtLimpar, &TFrmPrincipal::BtLimparClick);
    botao(BtUp, &TFrmPrincipal::BtUpClick);
    botao(BtDown, &TFrmPrincipal::BtDownClick);
    botao(BtExportar, &TFrmPrincipal::BtExportarClick);

    m_filtroRoteiro = new ObservadorEventos(this, [this](QObject *alvo, QEvent *evento) {
        bool consumido = false;
        ui::executaTratado([&] { consumido = filtroRoteiro(alvo, evento); });
        return consumido;
    });
    EdBreak->installEventFilter(m_filtroRoteiro);
    EdBloco->installEventFilter(m_filtroRoteiro);
    DBGridProgramas->installEventFilter(m_filtroRoteiro);
    DBGridProgramas->viewport()->installEventFilter(m_filtroRoteiro);
}

// Runs ahead of the controls' own handling and keeps the state of a row drag in two flags:
// m_botaoNaGrade from the press until the release, and m_arrastando from the first move until the
// drop or Escape.
bool TFrmPrincipal::filtroRoteiro(QObject *alvo, QEvent *evento)
{
    const QEvent::Type tipo = evento->type();
    if (alvo == EdBreak || alvo == EdBloco) {
        // An edit box's click: the left button released over it.
        if (tipo == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(evento)->button() == Qt::LeftButton) {
            if (alvo == EdBreak)
                EdBreakClick(EdBreak);
            else
                EdBlocoClick(EdBloco);
        }
        // The release is passed on even after the click was handled, so the edit box finishes its
        // own mouse handling.
        return false;
    }

    if (alvo == DBGridProgramas) {
        if (tipo != QEvent::KeyPress)
            return false;
        auto *tecla = static_cast<QKeyEvent *>(evento);
        if (m_arrastando && tecla->key() == Qt::Key_Escape) {
            terminaArrasto(true, QPoint());
            return true;
        }
        const QString t = tecla->text();
        // Arrow and function keys carry no text, and Enter or Escape carry a control character, so
        // they pass through to the grid and keyboard navigation goes on working.
        if (t.size() != 1 || !t.at(0).isPrint())
            return false;
        QChar Key = t.at(0);
        DBGridProgramasKeyPress(DBGridProgramas, Key);
        // The grid allows no editing: a typed character goes no further.
        return true;
    }

    if (alvo != DBGridProgramas->viewport())
        return false;
    switch (tipo) {
    case QEvent::MouseButtonPress:
        // The press itself is passed on, so the grid can select the row under the pointer before a
        // move starts the drag, which takes its ORDEM from the current row.
        if (static_cast<QMouseEvent *>(evento)->button() == Qt::LeftButton)
            m_botaoNaGrade = true;
        return false;
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(evento);
        // Global coordinates are used because the viewport goes on receiving moves while the
        // button is held, even when the pointer is over another widget.
        const QPoint global = mouse->globalPosition().toPoint();
        if (m_arrastando) {
            bool aceita = false;
            if (QTableView *grade = gradeSob(global)) {
                const QPoint p = grade->mapFromGlobal(global);
                DBGridProgramasDragOver(grade, DBGridProgramas, p.x(), p.y(), aceita);
            }
            DBGridProgramas->viewport()->setCursor(aceita ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
            return true;
        }
        // A drag needs a press that began on this grid; a move with the button pressed elsewhere
        // is left alone.
        if (!m_botaoNaGrade || !(mouse->buttons() & Qt::LeftButton))
            return false;
        const QPoint p = DBGridProgramas->mapFromGlobal(global);
        DBGridProgramasMouseMove(DBGridProgramas, mouse->buttons(), p.x(), p.y());
        // While a row is dragged the grid does not move its selection with the mouse.
        return m_arrastando;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(evento);
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_botaoNaGrade = false;
        // The release that ends a drag is consumed and returns before the cell click below, so a
        // drop does not also count as a click on a row.
        if (m_arrastando) {
            terminaArrasto(false, mouse->globalPosition().toPoint());
            return true;
        }
        // A click on a data cell, or anywhere in the grid of an empty view (its one blank row).
        const QModelIndex celula = DBGridProgramas->indexAt(mouse->position().toPoint());
        if (celula.isValid() || roteiros().isEmpty())
            DBGridProgramasCellClick(DBGridProgramas);
        return false;
    }
    default:
        return false;
    }
}

// ---- date, programme and break boxes ----

void TFrmPrincipal::calendarioChange(QObject *)
{
    // The date drives two filters: the rundown shows the day's rows, and the programme list shows
    // what filtroDiasSemana selects for that date.
    const QDate dia = calendario->date();
    data_roteiro = DataHora::deQDate(dia);
    roteiros().setFilter(RegrasRoteiro::filtroDia(dia));
    DM->sql_programas.setFilter(RegrasRoteiro::filtroDiasSemana(dia));
    DM->sql_programas.setFiltered(true);
}

void TFrmPrincipal::CHKFiltraPGMClick(QObject *)
{
    const QDate dia = calendario->date();
    data_roteiro = DataHora::deQDate(dia);
    const bool filtraPrograma = CHKFiltraPGM->isChecked();
    roteiros().setFilter(
        filtraPrograma ? RegrasRoteiro::filtroDiaPrograma(dia, programaAtual()) : RegrasRoteiro::filtroDia(dia));
    // Both insert buttons are off while the view is limited to one programme, and also while the
    // title box is empty.
    const bool insere = !filtraPrograma && !EdBloco->text().isEmpty();
    BtInsereVideo->setEnabled(insere);
    BtInsereBloco->setEnabled(insere);
}

void TFrmPrincipal::DBNavigator2Click(QObject *)
{
    // The title follows the new programme also when the number already was 1.
    if (EdBreak->text() == QLatin1String("1"))
        EdBreakChange(EdBreak);
    else
        EdBreak->setText(QStringLiteral("1"));
    // This comes last because it reads the programme the navigator has just reached and tests the
    // title box, which must already hold the new title.
    CHKFiltraPGMClick(CHKFiltraPGM);
}

void TFrmPrincipal::EdBreakClick(QObject *)
{
    // Only the number is set here; the title follows through the textChanged signal.
    EdBreak->setText(RegrasRoteiro::numeroSeguinte(EdBreak->text()));
}

void TFrmPrincipal::EdBreakChange(QObject *)
{
    EdBloco->setText(RegrasRoteiro::tituloBreak(programaAtual(), EdBreak->text()));
}

void TFrmPrincipal::EdBlocoChange(QObject *)
{
    // The title as the store keeps it (code page, cut to the field's width), so that a long title
    // finds the break it was added as.
    dados::ClientDataSet &r = roteiros();
    const bool existe = r.locate(kTitulo, campo(r, kTitulo).normalize(EdBloco->text()));
    BtInsereBloco->setEnabled(!existe);
}

void TFrmPrincipal::EdBlocoClick(QObject *)
{
    EdBloco->setText(RegrasRoteiro::tituloBreak(programaAtual(), EdBreak->text()));
    // The buttons are set after the text, so this emptiness test has the last word over what
    // EdBlocoChange did during setText.
    const bool titulo = !EdBloco->text().isEmpty();
    BtInsereBloco->setEnabled(titulo);
    BtInsereVideo->setEnabled(titulo);
}

// ---- rows ----

void TFrmPrincipal::preencheBreak()
{
    // The caller must already have put the dataset into insert or edit state and must post
    // afterwards. The duration starts at 0, and calculaBlocoDuration later writes the sum of the
    // clips into it.
    dados::DataSet &r = roteiros();
    const QString programa = programaAtual();
    campo(r, kCodigo).setAsString(RegrasRoteiro::codigoBreak);
    campo(r, kDuracao).setAsFloat(0);
    campo(r, kTipo).setAsString(RegrasRoteiro::tipoBreak);
    campo(r, kTitulo).setAsString(EdBloco->text());
    campo(r, kCliente).setAsString(programa);
    campo(r, kPrograma).setAsString(programa);
    campo(r, kBreak).setAsString(EdBreak->text());
}

void TFrmPrincipal::preencheClipe()
{
    dados::DataSet &r = roteiros();
    // When the clip search is closed, texto and numero supply empty text and 0 instead of failing.
    // Programme and break number come from the form, not from the clip.
    const dados::DataSet &clipe = DM->sql_clips_pesquisa;
    campo(r, kCodigo).setAsString(texto(clipe, kCodigo));
    campo(r, kDuracao)
        .setAsFloat(RegrasRoteiro::duracaoClipe(
            numero(clipe, QStringLiteral("CUE_IN")), numero(clipe, QStringLiteral("CUE_OUT"))));
    campo(r, kTipo).setAsString(texto(clipe, kTipo));
    campo(r, kTitulo).setAsString(texto(clipe, kTitulo));
    campo(r, kCliente).setAsString(texto(clipe, kCliente));
    campo(r, kPrograma).setAsString(programaAtual());
    campo(r, kBreak).setAsString(EdBreak->text());
    campo(r, kArquivo).setAsString(texto(clipe, kArquivo));
}

void TFrmPrincipal::BtInsereBlocoClick(QObject *)
{
    dados::DataSet &r = roteiros();
    {
        TDM::AdiaGravacao adia(*DM);
        r.append();
        preencheBreak();
        r.post();
        CalculaInicio();
        adia.conclui();
    }
    EdBlocoChange(EdBloco);
}

void TFrmPrincipal::BtAlterarClick(QObject *)
{
    dados::DataSet &r = roteiros();
    TDM::AdiaGravacao adia(*DM);
    r.edit();
    preencheBreak();
    r.post();
    CalculaInicio();
    adia.conclui();
}

// Collects IDs in view order from the given row to the end. IDs are used because row positions
// change once rows are inserted and the dataset is reopened. A negative start counts as row 0, and
// a start past the end gives an empty list.
QList<int> TFrmPrincipal::idsDesde(int inicio) const
{
    const dados::DataSet &r = roteiros();
    const dados::Field &id = campo(r, kId);
    QList<int> ids;
    for (int i = std::max(inicio, 0); i < r.recordCount(); ++i)
        ids.append(r.valueAt(i, id).toInt());
    return ids;
}

void TFrmPrincipal::BtInsereVideoClick(QObject *)
{
    dados::ClientDataSet &r = roteiros();
    const qint32 k = ordem_insercao;
    // The insertion point is the ORDEM of the clicked row; when the current row has moved since
    // the click, the rows are renumbered from the row that bears that number, so that the numbers
    // keep following the view's order.
    QList<int> seguintes;
    if (k > 0 && !r.isEmpty() && (campo(r, kOrdem).asInteger() == k || r.locate(kOrdem, k)))
        seguintes = idsDesde(r.currentRow());
    const QVariant lembrado = idAtual();

    // One write of the store for the whole action, or none when any part of it fails.
    TDM::AdiaGravacao adia(*DM);
    {
        // The grid shows the rows once they are renumbered, not at each row visited.
        const Suspensao suspensos = suspende(r);
        r.insert();
        preencheClipe();
        r.post();
        const QVariant novo = campo(r, kId).value();
        hora_inicio = DataHora::deQTime(TimeInicio->time());

        dados::SqlQuery &clipes = DM->sql_clips_pesquisa;
        if (clipes.active()) {
            if (clipes.eof())
                clipes.first();
            else
                clipes.next();
        }

        if (k > 0) {
            r.close();
            r.open();
            dados::Field &ordem = campo(r, kOrdem);
            if (r.locate(kId, novo)) {
                r.edit();
                ordem.setAsInteger(k);
                r.post();
            }
            qint32 n = k;
            for (const int id : std::as_const(seguintes)) {
                if (!r.locate(kId, id))
                    continue;
                r.edit();
                ordem.setAsInteger(++n);
                r.post();
            }
        }
        ordem_insercao = 0;
        r.close();
        r.open();
        if (lembrado.isValid())
            r.locate(kId, lembrado);
    }

    CalculaInicio();
    calculaBlocoDuration();
    adia.conclui();
}

void TFrmPrincipal::BtDeletarClick(QObject *)
{
    dados::DataSet &r = roteiros();
    {
        TDM::AdiaGravacao adia(*DM);
        if (r.recordCount() > 0)
            r.remove();
        calculaBlocoDuration();
        adia.conclui();
    }
    ordem_insercao = 0;
}

void TFrmPrincipal::BtLimparClick(QObject *)
{
    dados::DataSet &r = roteiros();
    // The count is fixed beforehand because each removal shrinks recordCount. Compared with the
    // live count, a loop over 4 rows would stop after 2 removals.
    const int linhas = r.recordCount();
    r.first();
    {
        const Suspensao suspensos = suspende(r);
        TDM::AdiaGravacao adia(*DM);
        for (int i = 0; i < linhas; ++i)
            r.remove();
        adia.conclui();
    }
    ordem_insercao = 0;
}

// ---- start times and break totals ----

void TFrmPrincipal::TimeInicioChange(QObject *)
{
    hora_inicio = DataHora::deQTime(TimeInicio->time());
    CalculaInicio();
}

void TFrmPrincipal::CalculaInicio()
{
    dados::DataSet &r = roteiros();
    const QVariant lembrado = idAtual();
    r.first();
    {
        const Suspensao suspensos = suspende(r);
        TDM::AdiaGravacao adia(*DM);
        dados::Field &ordem = campo(r, kOrdem);
        dados::Field &inicio = campo(r, kInicio);
        dados::Field &duracao = campo(r, kDuracao);
        const int linhas = r.recordCount();
        dados::Field &codigo = campo(r, kCodigo);
        for (int i = 0; i < linhas; ++i) {
            r.edit();
            if (ordem.asInteger() == 1)
                hora_corrente = hora_inicio;
            inicio.setAsString(RegrasRoteiro::textoInicio(hora_corrente));
            // A break row starts with its first clip: its total is the time its clips take.
            if (!ehBreak(codigo.asString()))
                hora_corrente = RegrasRoteiro::avancaRelogio(hora_corrente, duracao.asFloat());
            r.post();
            r.next();
        }
        adia.conclui();
    }
    if (lembrado.isValid())
        r.locate(kId, lembrado);
}

void TFrmPrincipal::calculaBlocoDuration()
{
    dados::DataSet &r = roteiros();
    if (r.isEmpty())
        return;
    r.last();
    const Suspensao suspensos = suspende(r);
    TDM::AdiaGravacao adia(*DM);
    dados::Field &codigo = campo(r, kCodigo);
    dados::Field &duracao = campo(r, kDuracao);
    double soma = 0;
    for (;;) {
        if (ehBreak(codigo.asString())) {
            r.edit();
            duracao.setAsFloat(soma);
            r.post();
            break;
        }
        soma += duracao.asFloat();
        if (r.recNo() <= 1)
            break;
        r.prior();
    }
    adia.conclui();
}

// ---- the rundown grid ----

void TFrmPrincipal::DBGridProgramasCellClick(QObject *)
{
    const dados::DataSet &r = roteiros();
    dados::SqlQuery &pesquisa = DM->sql_clips_pesquisa;
    const QString codigo = texto(r, kCodigo);
    // The clip search is positioned by code first, and the clip table then follows by the ID of
    // the search's current row.
    if (pesquisa.active())
        pesquisa.locate(kCodigo, codigo);
    if (pesquisa.active() && DM->Sql_Clips.active())
        DM->Sql_Clips.locate(kId, campo(pesquisa, kId).value());
    ordem_insercao = static_cast<qint32>(numero(r, kOrdem));
    if (ehBreak(codigo)) {
        // The three values are copied before any box is set, because setText can reach
        // EdBlocoChange, whose locate may move the rundown to another row.
        const QString programa = texto(r, kPrograma);
        const QString numeroBreak = texto(r, kBreak);
        const QString titulo = texto(r, kTitulo);
        // The programme goes first, since changing the break number builds a title from the
        // current programme. The stored title is set last and so replaces the built one.
        if (DM->sql_programas.active())
            DM->sql_programas.locate(kPrograma, programa);
        EdBreak->setText(numeroBreak);
        EdBloco->setText(titulo);
        BtAlterar->setEnabled(true);
        // A click on a break clears the insertion point set above, so the next clip is inserted
        // without renumbering.
        ordem_insercao = 0;
    } else {
        BtAlterar->setEnabled(false);
    }
    BtInsereVideo->setEnabled(r.recordCount() > 0);
}

void TFrmPrincipal::DBGridProgramasDrawColumnCell(dados::DataSetModel::Cell &celula)
{
    const bool linhaBreak = ehBreak(campo(*celula.dataSet, kCodigo).asString());
    // The row is passed on plus one, so row 0 reaches coresLinha as 1.
    const RegrasRoteiro::Cores cores = RegrasRoteiro::coresLinha(celula.row + 1, celula.selected, linhaBreak);
    celula.text = cores.texto;
    celula.background = cores.fundo;
}

void TFrmPrincipal::DBGridProgramasKeyPress(QObject *, QChar &Key)
{
    const QString maiuscula = QLocale().toUpper(QString(Key));
    // Some letters have an upper case of more than one character, such as ß, which becomes SS;
    // these leave Key unchanged.
    if (maiuscula.size() == 1)
        Key = maiuscula.at(0);
}

// ---- drag and drop ----

void TFrmPrincipal::DBGridProgramasMouseMove(QObject *, Qt::MouseButtons Shift, int, int)
{
    // An immediate start: the first move with the left button held begins the drag.
    if (Shift & Qt::LeftButton)
        iniciaArrasto();
}

void TFrmPrincipal::iniciaArrasto()
{
    // Set before anything else because filtroRoteiro returns this flag for the same move, which
    // keeps the grid from changing its selection. The drag is followed through these mouse events
    // and does not use QDrag.
    m_arrastando = true;
    DBGridProgramas->viewport()->setCursor(Qt::DragMoveCursor);
    DBGridProgramasStartDrag(DBGridProgramas);
}

void TFrmPrincipal::DBGridProgramasStartDrag(QObject *)
{
    // The number is remembered now because the drop makes the target row current before the two
    // rows are exchanged.
    ordem_arrasto = static_cast<qint32>(numero(roteiros(), kOrdem));
}

QTableView *TFrmPrincipal::gradeSob(const QPoint &global) const
{
    // The widget under the pointer is usually a grid's viewport, so the search climbs through the
    // parents to the table view. Outside the program's widgets widgetAt gives null and so does
    // this method.
    for (QWidget *w = QApplication::widgetAt(global); w; w = w->parentWidget())
        if (auto *grade = qobject_cast<QTableView *>(w))
            return grade;
    return nullptr;
}

void TFrmPrincipal::DBGridProgramasDragOver(QObject *Sender, QObject *, int, int, bool &Accept)
{
    // Accepts any table view, which governs the cursor; DBGridProgramasEndDrag decides whether a
    // row really moves.
    Accept = qobject_cast<QTableView *>(Sender) != nullptr;
}

void TFrmPrincipal::terminaArrasto(bool cancelado, const QPoint &global)
{
    // Both flags are cleared before the drop is handled, so the drag is over whatever the drop
    // does. A cancelled or refused drop passes a null target, which DBGridProgramasEndDrag
    // ignores.
    m_arrastando = false;
    m_botaoNaGrade = false;
    DBGridProgramas->viewport()->unsetCursor();
    QObject *alvo = nullptr;
    QPoint ponto;
    if (!cancelado) {
        if (QTableView *grade = gradeSob(global)) {
            bool aceita = false;
            const QPoint p = grade->mapFromGlobal(global);
            DBGridProgramasDragOver(grade, DBGridProgramas, p.x(), p.y(), aceita);
            if (aceita) {
                alvo = grade;
                ponto = DBGridProgramas->mapFromGlobal(global);
            }
        }
    }
    DBGridProgramasEndDrag(DBGridProgramas, alvo, ponto.x(), ponto.y());
}

void TFrmPrincipal::DBGridProgramasEndDrag(QObject *, QObject *Target, int X, int Y)
{
    // Only a drop on this grid's own rows moves a row.
    if (Target != DBGridProgramas)
        return;
    dados::DataSet &r = roteiros();
    if (r.isEmpty() || linhaAtualEhBreak())
        return;
    QWidget *area = DBGridProgramas->viewport();
    // indexAt expects viewport coordinates, while X and Y are relative to the whole grid including
    // its headers.
    const QPoint ponto = area->mapFrom(DBGridProgramas, QPoint(X, Y));
    if (!area->rect().contains(ponto))
        return; // the title row, the indicator column or the grid's border
    const QModelIndex celula = DBGridProgramas->indexAt(ponto);
    if (!celula.isValid())
        return;
    // The move is relative: from row 5 to a drop on row 2 it is -3. The drop row is then current,
    // so TrocaOrdem's guard tests that row, and a drop on a break changes nothing.
    r.moveBy(celula.row() - r.currentRow());
    TrocaOrdem(ordem_arrasto, campo(r, kOrdem).asInteger());
}

// ---- ordering ----

void TFrmPrincipal::BtUpClick(QObject *)
{
    const qint32 o = static_cast<qint32>(numero(roteiros(), kOrdem));
    TrocaOrdem(o, o - 1);
}

void TFrmPrincipal::BtDownClick(QObject *)
{
    const qint32 o = static_cast<qint32>(numero(roteiros(), kOrdem));
    TrocaOrdem(o, o + 1);
}

void TFrmPrincipal::TrocaOrdem(qint32 origem, qint32 destino)
{
    dados::ClientDataSet &r = roteiros();
    // An empty view has no row to move (editing it would start a new row).
    if (r.isEmpty() || linhaAtualEhBreak())
        return;
    dados::Field &ordem = campo(r, kOrdem);
    dados::Field &codigo = campo(r, kCodigo);
    dados::Field &programa = campo(r, kPrograma);
    dados::Field &numeroBreak = campo(r, kBreak);
    // A break row takes the number before the one it is given.
    const auto breakDe = [&](const QString &numero) {
        return ehBreak(codigo.asString()) ? RegrasRoteiro::numeroAnterior(numero) : numero;
    };
    // Both rows or neither, with one write of the store.
    TDM::AdiaGravacao adia(*DM);

    r.locate(kOrdem, destino);
    const QString bD = breakDe(numeroBreak.asString());

    r.locate(kOrdem, origem);
    // The moving row is found again by bookmark: the post of the other row may reorder the view.
    const dados::Bookmark o = r.bookmark();
    const qint32 a = ordem.asInteger();
    const QString bO = numeroBreak.asString();
    const QString pO = programa.asString();

    r.locate(kOrdem, destino);
    r.edit();
    ordem.setAsInteger(a);
    programa.setAsString(pO);
    numeroBreak.setAsString(breakDe(bO));
    r.post();

    r.gotoBookmark(o);
    r.edit();
    ordem.setAsInteger(destino);
    numeroBreak.setAsString(bD);
    r.post();

    r.close();
    r.open();
    adia.conclui();
}
