// The clip editor at the top left: one clip of the library, its code, title, file and length, the
// choosers of file and client, and the cleanup of clips whose media file is missing.

#include "UFrmPrincipal.h"

#include "CodigoMidia.h"
#include "DBNavigator.h"
#include "Dialogos.h"
#include "LimpezaClipes.h"
#include "Localidade.h"
#include "TextBinder.h"
#include "Tratador.h"
#include "UDataModule.h"
#include "UFrameFileEdit.h"
#include "UFrmClientes.h"
#include "UFrmVideoEdit.h"
#include "funcoes.h"

#include <QFileInfo>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

#include <utility>
#include <vector>

namespace {

const QString kCodigo = QStringLiteral("CODIGO");
const QString kTitulo = QStringLiteral("TITULO");
const QString kArquivo = QStringLiteral("ARQUIVO");
const QString kCueIn = QStringLiteral("CUE_IN");
const QString kCueOut = QStringLiteral("CUE_OUT");
const QString kCliente = QStringLiteral("CLIENTE");
const QString kTipo = QStringLiteral("TIPO");
const QString kId = QStringLiteral("ID");

bool existeArquivo(const QString &caminho)
{
    return QFileInfo(caminho).isFile();
}

// What was typed into a bound box reaches its field now, so that the field's new value set by the
// program shows in the box instead of waiting behind the typed text.
void gravaDigitado(QWidget *caixa)
{
    if (auto *ligacao = caixa->findChild<dados::TextBinder *>(QString(), Qt::FindDirectChildrenOnly))
        ligacao->updateRecord();
}

} // namespace

void TFrmPrincipal::ligaClipe()
{
    DBNavigator4->setHints({ QStringLiteral("Primeiro Clip"), QStringLiteral("Clip anterior"),
        QStringLiteral("Próximo Clip"), QStringLiteral("Último clip"), QStringLiteral("Incluir clip"),
        QStringLiteral("Deletar clip"), QStringLiteral("Editar clip"), QStringLiteral("Salvar clip"),
        QStringLiteral("Cancelar edição"), QStringLiteral("Refresh") });
    DBNavigator4->onClick = [this](dados::DBNavigator::Button) { DBNavigator4Click(DBNavigator4); };

    DBEditCodigo->installEventFilter(this);
    DBEdit6->installEventFilter(this);
    connect(DBEditArquivo, &QLineEdit::textChanged, this, ui::tratado([this] { DBEditArquivoChange(DBEditArquivo); }));
    connect(BtSet, &QToolButton::clicked, this, ui::tratado([this] { BtSetClick(BtSet); }));
    connect(btarquivo, &QToolButton::clicked, this, ui::tratado([this] { btarquivoClick(btarquivo); }));
    connect(btcliente, &QToolButton::clicked, this, ui::tratado([this] { btclienteClick(btcliente); }));
    connect(BtDeletarAusentes, &QToolButton::clicked, this,
        ui::tratado([this] { BtDeletarAusentesClick(BtDeletarAusentes); }));
    connect(BtEditaVideo, &QToolButton::clicked, this, ui::tratado([this] { BtEditaVideoClick(BtEditaVideo); }));
}

bool TFrmPrincipal::filtroClipe(QObject *alvo, QEvent *evento)
{
    if (alvo == DBEditCodigo && evento->type() == QEvent::FocusOut) {
        // The box handles its leaving first (the typed text reaches CODIGO), then the code is
        // normalised, as the class library runs the exit handler after the box's own exit.
        static_cast<QObject *>(DBEditCodigo)->event(evento);
        ui::executaTratado([this] { DBEditCodigoExit(DBEditCodigo); });
        return true;
    }
    if (alvo == DBEdit6 && evento->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(evento)->button() == Qt::LeftButton)
        ui::executaTratado([this] { DBEdit6Click(DBEdit6); });
    return false;
}

void TFrmPrincipal::DBEditCodigoExit(QObject *)
{
    if (!DM->Sql_Clips.inEditMode())
        return;
    const QString codigo = CodigoMidia::normaliza(DBEditCodigo->text());
    if (codigo == DBEditCodigo->text())
        return;
    DBEditCodigo->setText(codigo);
    // As typed text: the code waits in the box and reaches CODIGO when the clip is posted.
    emit DBEditCodigo->textEdited(codigo);
}

void TFrmPrincipal::DBEdit6Click(QObject *)
{
    dados::SqlQuery &clipes = DM->Sql_Clips;
    clipes.edit();
    gravaDigitado(DBEdit6);
    clipes.fieldByName(kTitulo).setAsString(QString());
}

void TFrmPrincipal::DBEditArquivoChange(QObject *)
{
    BtEditaVideo->setEnabled(existeArquivo(DBEditArquivo->text()));
}

void TFrmPrincipal::BtSetClick(QObject *)
{
    dados::SqlQuery &clipes = DM->Sql_Clips;
    // The code the clip has now: text still being typed reaches the field only with the post.
    const QString codigo = clipes.fieldByName(kCodigo).asString();
    clipes.edit();
    clipes.fieldByName(kCueIn).setAsFloat(0);
    clipes.fieldByName(kCueOut).setAsFloat(Localidade::leNumero(EdTempo->text()).value_or(0));
    // A failed save shows its message and ends the click here (silent abort): no rundown row changes.
    clipes.post();
    DM->sql_clips_pesquisa.locate(kCodigo, codigo);

    dados::ClientDataSet &roteiro = DM->sql_roteiros;
    const QVariant atual = roteiro.fieldByName(kId).value();
    const double duracao = clipes.fieldByName(kCueOut).asFloat();
    const QString titulo = clipes.fieldByName(kTitulo).asString();
    const QString cliente = clipes.fieldByName(kCliente).asString();
    const QString tipo = clipes.fieldByName(kTipo).asString();
    TDM::AdiaGravacao adia(*DM);
    roteiro.first();
    const int linhas = roteiro.recordCount();
    for (int i = 0; i < linhas; ++i) {
        if (roteiro.fieldByName(kCodigo).asString() == codigo) {
            roteiro.edit();
            roteiro.fieldByName(QStringLiteral("DURACAO")).setAsFloat(duracao);
            roteiro.fieldByName(kTitulo).setAsString(titulo);
            roteiro.fieldByName(kCliente).setAsString(cliente);
            roteiro.fieldByName(kTipo).setAsString(tipo);
            roteiro.post();
        }
        roteiro.next();
    }
    roteiro.locate(kId, atual);
    adia.conclui();
}

void TFrmPrincipal::btarquivoClick(QObject *)
{
    dados::SqlQuery &clipes = DM->Sql_Clips;
    dados::SqlQuery &tipos = DM->sql_tipos;
    ui::OpcoesArquivo opcoes;
    opcoes.pastaInicial = tipos.locate(kTipo, clipes.fieldByName(kTipo).value())
        ? tipos.fieldByName(QStringLiteral("DIRETORIO")).asString()
        : dir_storage;
    const std::optional<QString> escolhido = ui::dialogos().abreArquivo(opcoes);
    if (!escolhido || escolhido->isEmpty())
        return;
    clipes.edit();
    gravaDigitado(DBEditArquivo);
    // Stored as the dialog gives it; the clip is saved by the operator.
    clipes.fieldByName(kArquivo).setAsString(*escolhido);
}

void TFrmPrincipal::btclienteClick(QObject *)
{
    if (!FrmClientes)
        FrmClientes = new TFrmClientes(this);
    // Selection mode: "Selecionar" writes the chosen client into the clip and posts it.
    FrmClientes->Tag = 1;
    FrmClientes->exec();
}

void TFrmPrincipal::BtDeletarAusentesClick(QObject *)
{
    // A storage folder that is not there (a drive not mounted) would make every clip look missing.
    const QString pasta = LimpezaClipes::pastaDoStorage(m_storageConfigurado, dir_storage);
    if (!LimpezaClipes::pastaLegivel(pasta)) {
        ui::dialogos().mostraMensagem(LimpezaClipes::avisoPastaIlegivel(pasta));
        return;
    }
    dados::SqlQuery &clipes = DM->Sql_Clips;
    clipes.refresh();
    const dados::Field &arquivo = clipes.fieldByName(kArquivo);
    std::vector<dados::Bookmark> ausentes;
    for (int linha = 0; linha < clipes.recordCount(); ++linha)
        if (!existeArquivo(arquivo.textOf(clipes.valueAt(linha, arquivo))))
            ausentes.push_back(clipes.bookmarkAt(linha));
    if (!ausentes.empty()) {
        if (ui::dialogos().dialogoMensagem(LimpezaClipes::perguntaExclusao(static_cast<int>(ausentes.size())),
                ui::TipoDialogo::Confirmacao, ui::Botoes::SimNao)
            != ui::Resposta::Sim)
            return;
        // One batch, without moving through the clips: each move would read the search list again.
        try {
            clipes.removeRows(ausentes);
        } catch (...) {
            // The clips deleted before the failure stay deleted; the list shows what is left.
            clipes.refresh();
            throw;
        }
    }
    clipes.refresh();
    // Where the walk over every clip ends.
    clipes.last();
}

void TFrmPrincipal::DBNavigator4Click(QObject *)
{
    if (FrmVideoEdit) {
        const dados::SqlQuery &clipes = DM->Sql_Clips;
        FrmVideoEdit->ChangeFile(clipes.fieldByName(kArquivo).asString(), clipes.fieldByName(kCueIn).asFloat());
    }
}

void TFrmPrincipal::BtEditaVideoClick(QObject *)
{
    cue_in_atual = 0;
    cue_out_atual = 0;
    // Destroyed without its close steps: the new window replaces it.
    delete std::exchange(FrmVideoEdit, nullptr);
    FrmVideoEdit = new TFrmVideoEdit(this);
    // The file of the search list's current row, which need not be the editor's clip.
    const QString arquivo = DM->sql_clips_pesquisa.fieldByName(kArquivo).asString();
    if (!existeArquivo(arquivo))
        return;
    FrmVideoEdit->FrameFileEdit1->video_file = arquivo;
    FrmVideoEdit->show();
}
