// The page "Exportação": media files copied from the local storage folder to the export storage
// folder, deleted on either side, and the destination folder chosen.

#include "UFrmPrincipal.h"

#include "Arquivos.h"
#include "Caminhos.h"
#include "CopiaArquivo.h"
#include "Dialogos.h"
#include "Tratador.h"
#include "funcoes.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeView>

#include <limits>

namespace {

// Both sides of a folder comparison go through this form, so that "C:/Midia/" and "C:/Midia" count
// as the same folder. An empty text stays empty, and callers read that as no folder.
QString limpo(const QString &pasta)
{
    return pasta.isEmpty() ? QString() : QDir::cleanPath(pasta);
}

} // namespace

void TFrmPrincipal::ligaCopia()
{
    VrCopyFile = new CopiaArquivo(this);
    VrCopyFile->setObjectName(QStringLiteral("VrCopyFile"));
    VrCopyFile->defineCopiaDataHora(true);
    connect(VrCopyFile, &CopiaArquivo::antesDeAbrir, this, ui::tratado([this] { VrCopyFileBeforeOpen(VrCopyFile); }));
    connect(VrCopyFile, &CopiaArquivo::progresso, this,
        ui::tratado([this](qint64 copiados) { VrCopyFileProgress(VrCopyFile, copiados); }));
    connect(VrCopyFile, &CopiaArquivo::depoisDeCopiar, this, ui::tratado([this] { VrCopyFileAfterCopy(VrCopyFile); }));

    const auto botao = [this](QPushButton *b, void (TFrmPrincipal::*tratador)(QObject *)) {
        connect(b, &QPushButton::clicked, this, ui::tratado([this, b, tratador] { (this->*tratador)(b); }));
    };
    botao(BtCopiar, &TFrmPrincipal::BtCopiarClick);
    botao(BtDeletarIngest, &TFrmPrincipal::BtDeletarIngestClick);
    botao(BtDeletarArquivo, &TFrmPrincipal::BtDeletarArquivoClick);
    botao(BtLocalDefault, &TFrmPrincipal::BtLocalDefaultClick);
    botao(BtSelecionardestino, &TFrmPrincipal::BtSelecionardestinoClick);
    // The list's own click: a click on the entry that is already selected marks it again.
    connect(FileListBoxIngest, &QListView::clicked, this,
        ui::tratado([this] { FileListBoxIngestClick(FileListBoxIngest); }));
    connect(
        FileListBoxIngest, &QListView::doubleClicked, this, ui::tratado([this] { BtCopiarClick(FileListBoxIngest); }));
    // Moves with the keyboard select too.
    ligaSelecaoIngest();

    // The drive chooser drives the folder tree, and the folder tree the storage file list.
    {
        const QSignalBlocker bloqueio(DriveComboBox1);
        DriveComboBox1->addItem(Caminhos::unidade(Caminhos::pastaPrograma()));
        for (const QFileInfo &unidade : QDir::drives())
            if (DriveComboBox1->findText(unidade.absoluteFilePath()) < 0)
                DriveComboBox1->addItem(unidade.absoluteFilePath());
    }
    connect(DriveComboBox1, &QComboBox::textActivated, this,
        ui::tratado([this](const QString &unidade) { mostraPastaArvore(unidade); }));
    connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
        ui::tratado([this](const QModelIndex &atual) {
            const QString pasta = limpo(m_modeloPastas->filePath(atual));
            if (pasta.isEmpty() || pasta == pastaMostrada(FileListBoxIngest))
                return;
            FileListBoxIngest->clearSelection();
            mostraPasta(FileListBoxIngest, pasta);
        }));
}

// An unset root index gives an empty text. The cast holds only while the list's model is a
// QFileSystemModel, as criaExportacao and releLista set it.
QString TFrmPrincipal::pastaMostrada(const QListView *lista) const
{
    const auto *modelo = static_cast<const QFileSystemModel *>(lista->model());
    return limpo(modelo->filePath(lista->rootIndex()));
}

QString TFrmPrincipal::entradaSelecionada(const QListView *lista) const
{
    // The current entry alone is not enough: clearSelection() leaves it in place, so it must also
    // be selected to count.
    const QModelIndex atual = lista->currentIndex();
    // An entry of a folder the list showed before is no longer one of its entries.
    if (!atual.isValid() || atual.parent() != lista->rootIndex() || !lista->selectionModel()->isSelected(atual))
        return QString();
    const auto *modelo = static_cast<const QFileSystemModel *>(lista->model());
    return QDir::toNativeSeparators(modelo->filePath(atual));
}

// Swaps the list's model for a new one on the same folder, then moves to the new model whatever
// depended on the old one: the filter, the member pointer and the selection connection.
void TFrmPrincipal::releLista(QListView *lista)
{
    // The file system model has no re-read of its own: a fresh one lists the folder as it is now.
    const QString pasta = pastaMostrada(lista);
    auto *antigo = static_cast<QFileSystemModel *>(lista->model());
    auto *novo = new QFileSystemModel(this);
    novo->setFilter(antigo->filter());
    // Taken before setModel(), which gives the view a new selection model but does not delete the
    // previous one.
    QItemSelectionModel *selecaoAntiga = lista->selectionModel();
    lista->setModel(novo);
    delete selecaoAntiga;
    if (!pasta.isEmpty())
        mostraPasta(lista, pasta);
    // Without this the member would keep pointing at a model that is about to be deleted.
    if (antigo == m_modeloArquivosIngest)
        m_modeloArquivosIngest = novo;
    if (antigo == m_modeloDestino)
        m_modeloDestino = novo;
    antigo->deleteLater();
    if (lista == FileListBoxIngest)
        ligaSelecaoIngest();
}

// The connection belongs to the selection model and ends with it, so releLista calls this again
// after each swap of the ingest list.
void TFrmPrincipal::ligaSelecaoIngest()
{
    connect(FileListBoxIngest->selectionModel(), &QItemSelectionModel::currentChanged, this,
        ui::tratado([this] { FileListBoxIngestClick(FileListBoxIngest); }));
}

void TFrmPrincipal::mostraPastaArvore(const QString &pasta)
{
    const QModelIndex indice = m_modeloPastas->index(pasta);
    if (!indice.isValid())
        return;
    // When this changes the current folder, currentChanged fires and the file list follows.
    DirectoryListBox1->setCurrentIndex(indice);
    DirectoryListBox1->scrollTo(indice);
}

void TFrmPrincipal::BtCopiarClick(QObject *)
{
    // The window stays responsive during a copy; a second copy does not start inside the first.
    if (VrCopyFile->emAndamento())
        return;
    const QString origem = entradaSelecionada(FileListBoxIngest);
    if (origem.isEmpty())
        return;
    // criaExportacao leaves the bar hidden, and a copy brings it into view.
    ProgressCopy->setVisible(true);
    VrCopyFile->defineOrigem(origem);
    // The source name is kept in the folder the right list shows: "A.mpg" copied to "D:/Storage"
    // becomes "A.mpg" inside that folder.
    VrCopyFile->defineDestino(
        Caminhos::comBarraFinal(pastaMostrada(ShellListViewIngest)) + QFileInfo(origem).fileName());
    VrCopyFile->copia();
    releLista(ShellListViewIngest);
}

void TFrmPrincipal::VrCopyFileBeforeOpen(QObject *)
{
    // The whole size: a file of 4 GiB or more fills the bar once, at its end. A file that cannot be
    // opened counts as 4294967295 bytes.
    const quint64 tamanho
        = Arquivos::tamanhoSemCompartilhar(VrCopyFile->origem()).value_or(std::numeric_limits<quint32>::max());
    ProgressCopy->setMaximum(static_cast<int>(tamanho / UnidadeProgresso));
}

void TFrmPrincipal::VrCopyFileProgress(QObject *, qint64 Bytes)
{
    ProgressCopy->setValue(static_cast<int>(Bytes / UnidadeProgresso));
}

void TFrmPrincipal::VrCopyFileAfterCopy(QObject *)
{
    ProgressCopy->setValue(0);
}

void TFrmPrincipal::FileListBoxIngestClick(QObject *)
{
    // Without a selected entry the path is empty, isFile() is false and the tag becomes 0, so
    // BtDeletarIngestClick has nothing to delete.
    FileListBoxIngestTag = QFileInfo(entradaSelecionada(FileListBoxIngest)).isFile() ? 1 : 0;
}

void TFrmPrincipal::BtDeletarIngestClick(QObject *)
{
    // Read before the selection is cleared, because entradaSelecionada returns nothing for an
    // entry that is no longer selected.
    const QString caminho = FileListBoxIngestTag == 1 ? entradaSelecionada(FileListBoxIngest) : QString();
    // Without a question; a deletion that fails is silent.
    if (!caminho.isEmpty())
        QFile::remove(caminho);
    FileListBoxIngest->clearSelection();
    releLista(FileListBoxIngest);
    FileListBoxIngestTag = 0;
}

void TFrmPrincipal::BtDeletarArquivoClick(QObject *)
{
    const QString caminho = entradaSelecionada(ShellListViewIngest);
    if (!caminho.isEmpty())
        QFile::remove(caminho);
    releLista(ShellListViewIngest);
}

void TFrmPrincipal::BtLocalDefaultClick(QObject *)
{
    // Goes through the tree, so that the tree and the file list end on the same folder.
    mostraPastaArvore(dir_storage);
}

void TFrmPrincipal::BtSelecionardestinoClick(QObject *)
{
    const QString inicial
        = Caminhos::nativo(LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("storage_dest_root"), QString()));
    // Without a chosen folder the list, the stored setting and the label all stay as they were.
    const std::optional<QString> pasta = ui::dialogos().escolhePasta(inicial, QString());
    if (!pasta)
        return;
    mostraPasta(ShellListViewIngest, *pasta);
    LeGravaRegistro(QStringLiteral("escrever"), QStringLiteral("storage_dest_root"), *pasta);
    LabelDestino->setText(*pasta);
}
