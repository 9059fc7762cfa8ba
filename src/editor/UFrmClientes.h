#pragma once

#include <QDialog>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace dados {
class DBNavigator;
class DataSetModel;
class LineEditBinder;
} // namespace dados

// The clients catalogue: browse, add, rename and delete clients, mark the default client that new
// clips receive, and, in selection mode, hand the chosen client to the clip being edited. Modal;
// created into FrmClientes when that is empty, it empties the reference and goes away when it closes.
class TFrmClientes final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrmClientes)

public:
    explicit TFrmClientes(QWidget *parent = nullptr);
    ~TFrmClientes() override;

    // Design size of the client area.
    static constexpr int LarguraProjeto = 278;
    static constexpr int AlturaProjeto = 244;

    void BitBtn1Click(QObject *Sender);
    void BitBtn2Click(QObject *Sender);
    void FormClose(QObject *Sender);
    void Chk_ClienteClick(QObject *Sender);
    void DBEdit1Change(QObject *Sender);
    void DBNavigator1Click(QObject *Sender);

    // 0: the plain catalogue; 1: selection mode, in which "Selecionar" gives the clip its client.
    int Tag = 0;

    dados::DBNavigator *DBNavigator1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *DBEdit1 = nullptr;
    QCheckBox *Chk_Cliente = nullptr;
    QTableView *DBGrid1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

protected:
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void criaControles();
    void ligaDados();

    dados::DataSetModel *m_modeloClientes = nullptr;
    dados::LineEditBinder *m_cliente = nullptr;
};

extern TFrmClientes *FrmClientes;
