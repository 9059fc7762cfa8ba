#pragma once

#include "DataSet.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTableView;
class QWidget;

namespace dados {
class DBNavigator;
class DataSetModel;
class LineEditBinder;
} // namespace dados

// The programmes window: name, mnemonic, weekdays and display order of each programme, on the data
// module's sql_programas. The day boxes keep dias_semana equal to the digits of the ticked days,
// and the data module writes it into DIASEMANA at every post of a programme. While the window is
// open the weekday filter of sql_programas is off. Modal; created on first use into FrmProgramas
// and kept until the program ends.
class TFrmProgramas final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrmProgramas)

public:
    explicit TFrmProgramas(QWidget *parent = nullptr);
    ~TFrmProgramas() override;

    void FormShow(QObject *Sender);
    void FormClose(QObject *Sender);
    void DBEdit1Change(QObject *Sender);
    void ChkDomingoClick(QObject *Sender);
    void ChkTodosClick(QObject *Sender);
    void BtCimaClick(QObject *Sender);
    void BtBaixoClick(QObject *Sender);

    // The digits of the ticked day boxes, Sunday ("1") to Saturday ("7").
    QString diasMarcados() const;

    dados::DBNavigator *DBNavigator1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *DBEdit1 = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *DBEdit3 = nullptr;
    QWidget *PanelAgenda = nullptr;
    QCheckBox *ChkDomingo = nullptr;
    QCheckBox *ChkSegunda = nullptr;
    QCheckBox *ChkTerca = nullptr;
    QCheckBox *ChkQuarta = nullptr;
    QCheckBox *ChkQuinta = nullptr;
    QCheckBox *ChkSexta = nullptr;
    QCheckBox *ChkSabado = nullptr;
    QCheckBox *ChkTodos = nullptr;
    QGroupBox *GroupBox14 = nullptr;
    QPushButton *BtCima = nullptr;
    QPushButton *BtBaixo = nullptr;
    QTableView *DBGrid1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The seven day boxes, Sunday first: the box at index i stands for the digit '1' + i.
    QCheckBox *diaDaSemana(int indice) const;
    // Ticks each day box whose digit the current row's DIASEMANA holds, unticks the others.
    void mostraDiasDaLinha();
    // Exchanges ORDEM of the current row and its neighbour (-1 the previous, +1 the next).
    void trocaOrdem(int vizinho);

    dados::LineEditBinder *m_programa = nullptr;
    dados::LineEditBinder *m_mnemonico = nullptr;
    dados::DataSetModel *m_modelo = nullptr;
    // The row whose days the boxes last followed.
    dados::Bookmark m_linhaMostrada;
    // The day boxes are being set from the shown row, not by the operator.
    bool m_mostrandoDias = false;
};

extern TFrmProgramas *FrmProgramas;
