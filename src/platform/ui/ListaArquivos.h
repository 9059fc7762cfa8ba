#pragma once

#include <QListWidget>
#include <QString>

namespace ui {

// The file list box: the files of one folder whose names match a mask, sorted by name, one
// selectable at a time, each with its file icon.
//
//   auto *lista = controle<ListaArquivos>(this, "PlayListBox", 0, 0, 200, 137);
//   lista->setMask("*.xml");
//   lista->setDirectory(pasta);                      // Erro when the folder does not exist
//   connect(lista, &ListaArquivos::clicado, ...);    // every click, on an item or not
//   QString escolhido = lista->fileName();           // full path; empty with nothing selected
class ListaArquivos final : public QListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListaArquivos)

public:
    explicit ListaArquivos(QWidget *parent = nullptr);
    ~ListaArquivos() override;

    // Patterns separated by ";"; letter case does not matter.
    void setMask(const QString &mask);
    QString mask() const { return m_mask; }
    // Shows the folder's files, read again also when the folder is the one shown; the selection is
    // dropped. Fails with Erro (and keeps the list as it was) when the folder does not exist.
    void setDirectory(const QString &directory);
    QString directory() const { return m_directory; }
    void update();
    // Full path of the selected file; empty when none is selected.
    QString fileName() const;

signals:
    // A click of the left button anywhere in the list, after the selection has followed it; the
    // second click of a double click counts as one too.
    void clicado();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void read(const QString &directory);

    QString m_mask = QStringLiteral("*.*");
    QString m_directory;
};

} // namespace ui
