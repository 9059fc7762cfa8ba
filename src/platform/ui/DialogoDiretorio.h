#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QTreeView;

namespace ui {

// The classic directory chooser: the folder tree, the drive list and the editable folder name, with
// an optional Help button. It hands out the name as typed or picked; whether that folder exists is
// the caller's business.
class DialogoDiretorio final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DialogoDiretorio)

public:
    DialogoDiretorio(const QString &pastaInicial, bool comAjuda, int contextoAjuda, QWidget *parent = nullptr);
    ~DialogoDiretorio() override;

    QString pastaEscolhida() const;

private:
    void mostraPasta(const QString &pasta);
    void pedeAjuda();

    int m_contextoAjuda = 0;
    QLineEdit *m_nome = nullptr;
    QTreeView *m_arvore = nullptr;
    QComboBox *m_unidades = nullptr;
    QFileSystemModel *m_modelo = nullptr;
};

} // namespace ui
