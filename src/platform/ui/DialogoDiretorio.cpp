/*
 * Builds a modal folder chooser in which an editable name field holds the result. Picking a folder
 * in the tree writes its path into the field, and picking a drive moves the tree, which updates
 * the field through the same signal. The constructor wires those signals before it shows the
 * starting folder, then sets the field once more so that the caller's text wins. After the dialog
 * is accepted, the caller reads the field through pastaEscolhida.
 */
#include "DialogoDiretorio.h"

#include "Caminhos.h"
#include "Dialogos.h"
#include "Tratador.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

namespace ui {

DialogoDiretorio::DialogoDiretorio(const QString &pastaInicial, bool comAjuda, int contextoAjuda, QWidget *parent)
    : QDialog(parent)
    , m_contextoAjuda(contextoAjuda)
    , m_nome(new QLineEdit(this))
    , m_arvore(new QTreeView(this))
    , m_unidades(new QComboBox(this))
    , m_modelo(new QFileSystemModel(this))
{
    setWindowTitle(QStringLiteral("Selecionar diretório"));
    m_nome->setObjectName(QStringLiteral("EdNome"));
    m_arvore->setObjectName(QStringLiteral("ArvorePastas"));
    m_unidades->setObjectName(QStringLiteral("CbUnidades"));

    m_modelo->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // Setting a root path makes the model start loading and watching the file system.
    m_modelo->setRootPath(QDir::rootPath());
    m_arvore->setModel(m_modelo);
    m_arvore->setHeaderHidden(true);
    // Column 0 holds the folder name; the model's remaining columns are hidden.
    for (int c = 1; c < m_modelo->columnCount(); ++c)
        m_arvore->hideColumn(c);

    // The drive list: the drive of the starting folder first, then the mounted volumes.
    QStringList unidades { Caminhos::unidade(pastaInicial) };
    // The starting drive is already in the list, so the duplicate test keeps it from appearing
    // twice when it is also mounted. Volumes that are not ready are left out.
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString raiz = QDir::toNativeSeparators(volume.rootPath());
        if (volume.isValid() && volume.isReady() && !unidades.contains(raiz))
            unidades << raiz;
    }
    m_unidades->addItems(unidades);

    auto *botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    if (comAjuda)
        botoes->addButton(QDialogButtonBox::Help);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Nome do diretório:"), this));
    layout->addWidget(m_nome);
    layout->addWidget(new QLabel(QStringLiteral("Diretórios:"), this));
    layout->addWidget(m_arvore, 1);
    layout->addWidget(new QLabel(QStringLiteral("Unidades:"), this));
    layout->addWidget(m_unidades);
    layout->addWidget(botoes);
    resize(420, 460);

    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(botoes, &QDialogButtonBox::helpRequested, this, ui::tratado([this] { pedeAjuda(); }));
    // The tree gets its selection model for these folders from setModel, so this connection has to
    // come after that call.
    connect(m_arvore->selectionModel(), &QItemSelectionModel::currentChanged, this,
        ui::tratado([this](const QModelIndex &atual, const QModelIndex &) {
            if (atual.isValid())
                m_nome->setText(QDir::toNativeSeparators(m_modelo->filePath(atual)));
        }));
    // The activated signal comes from the user's choice and not from changes made in code, so
    // filling the list does not move the tree.
    connect(m_unidades, &QComboBox::activated, this,
        ui::tratado([this](int indice) { mostraPasta(m_unidades->itemText(indice)); }));

    // A starting folder that does not exist cannot be shown in the tree, so its drive is shown
    // instead.
    const QString inicio = QFileInfo(pastaInicial).isDir() ? pastaInicial : Caminhos::unidade(pastaInicial);
    mostraPasta(inicio);
    // This must follow mostraPasta, whose change of current item overwrites the field. A starting
    // folder that does not exist thus stays in the field as given, while the tree stands at its
    // drive.
    m_nome->setText(QDir::toNativeSeparators(pastaInicial.isEmpty() ? inicio : pastaInicial));
}

DialogoDiretorio::~DialogoDiretorio() = default;

QString DialogoDiretorio::pastaEscolhida() const
{
    return Caminhos::nativo(m_nome->text().trimmed());
}

// Making the folder current also fires the tree's signal, which rewrites the name field. A path
// the model cannot find leaves both the tree and the field as they were.
void DialogoDiretorio::mostraPasta(const QString &pasta)
{
    const QModelIndex indice = m_modelo->index(QDir::fromNativeSeparators(pasta));
    if (!indice.isValid())
        return;
    m_arvore->setCurrentIndex(indice);
    m_arvore->expand(indice);
    m_arvore->scrollTo(indice);
}

void DialogoDiretorio::pedeAjuda()
{
    // The program carries no help file: the request fails as the class library reports it.
    dialogos().erroPadrao(
        QStringLiteral("Nenhuma ajuda sensível ao contexto instalada (contexto %1)").arg(m_contextoAjuda));
}

} // namespace ui
