/*
 * Fills a list widget with the files of a folder that match the mask. Setting a folder, setting a
 * mask and update all go through read, which checks the folder before it touches the list, and
 * fileName joins the selected text to the folder that read stored.
 */
#include "ListaArquivos.h"

#include "Erro.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMouseEvent>

namespace ui {

ListaArquivos::ListaArquivos(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

ListaArquivos::~ListaArquivos() = default;

void ListaArquivos::setMask(const QString &mask)
{
    m_mask = mask;
    // Before a folder is set the mask is only kept, since read throws on an empty path.
    if (!m_directory.isEmpty())
        read(m_directory);
}

void ListaArquivos::setDirectory(const QString &directory)
{
    read(directory);
}

void ListaArquivos::update()
{
    read(m_directory);
}

QString ListaArquivos::fileName() const
{
    const QList<QListWidgetItem *> escolhidos = selectedItems();
    if (escolhidos.isEmpty())
        return {};
    return QDir(m_directory).filePath(escolhidos.first()->text());
}

void ListaArquivos::mouseReleaseEvent(QMouseEvent *event)
{
    QListWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicado();
}

void ListaArquivos::mouseDoubleClickEvent(QMouseEvent *event)
{
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicado();
}

void ListaArquivos::read(const QString &directory)
{
    const QFileInfo pasta(directory);
    if (directory.isEmpty() || !pasta.isDir())
        throw Erro(QStringLiteral("Pasta não encontrada: %1").arg(directory));
    QDir dir(pasta.absoluteFilePath());
    // "*.xml;*.txt" gives two patterns; an empty mask gives none, and QDir then lists every file.
    dir.setNameFilters(m_mask.split(QLatin1Char(';'), Qt::SkipEmptyParts));
    dir.setFilter(QDir::Files | QDir::NoDotAndDotDot);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    // Stored as an absolute path, so fileName still holds if the working directory changes.
    m_directory = dir.path();
    clear();
    const QFileIconProvider icones;
    for (const QFileInfo &arquivo : dir.entryInfoList())
        addItem(new QListWidgetItem(icones.icon(arquivo), arquivo.fileName()));
}

} // namespace ui
