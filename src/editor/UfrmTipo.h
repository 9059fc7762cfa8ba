#pragma once

#include "CoresVcl.h"
#include "DataSetModel.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QuadradoCor;

namespace dados {
class DBNavigator;
class LineEditBinder;
} // namespace dados

// The catalogue of clip types (the data module's sql_tipos): code, folder and the two grid colours
// of each type, the default type of new clips, and the reset to the default types. Modal; created
// from the menu into FrmTipo when that is empty, and FrmTipo is cleared when the window closes.
class TFrmTipo final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrmTipo)

public:
    explicit TFrmTipo(QWidget *parent = nullptr);
    ~TFrmTipo() override;

    void DBEdit1Change(QObject *Sender);
    // Colours of one cell; the dataset's active row is the painted row.
    void DBGrid1DrawColumnCell(dados::DataSetModel::Cell &celula);
    void SpeedButton7Click(QObject *Sender);
    void SpeedButton1Click(QObject *Sender);
    void ButtonBackgroundClick(QObject *Sender);
    void ButtonColorClick(QObject *Sender);
    void SpeedButton6Click(QObject *Sender);
    void Chk_TipoClick(QObject *Sender);
    void FormClose(QObject *Sender);

    dados::DBNavigator *DBNavigator1 = nullptr;
    QPushButton *SpeedButton7 = nullptr;
    QLabel *LbL_Padrao = nullptr;
    QLineEdit *DBEdit1 = nullptr;
    QCheckBox *Chk_Tipo = nullptr;
    QPushButton *SpeedButton6 = nullptr;
    QLabel *Label21 = nullptr;
    QLineEdit *DBEdit2 = nullptr;
    QFrame *Panel1 = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QPushButton *ButtonBackground = nullptr;
    QuadradoCor *ShapeBackground = nullptr;
    QPushButton *ButtonColor = nullptr;
    QuadradoCor *ShapeColor = nullptr;
    QTableView *DBGrid1 = nullptr;

private:
    void criaControles();
    void ligaEventos();
    // What both colour buttons do: the button finds its square by name, the dialog picks the colour.
    void escolheCorDoBotao(QObject *botao);
    // Puts the current row into edit mode unless it is being edited or inserted already.
    static void editaSeNavegando();

    dados::DataSetModel *m_modelo = nullptr;
    dados::LineEditBinder *m_tipo = nullptr;
    dados::LineEditBinder *m_diretorio = nullptr;
};

// The folder a new clip type gets: the local storage folder when it exists, else the program folder.
QString pastaDeTipoNovo();
// The colour square that goes with a colour button: its name with the first "Button" (in any case)
// turned into "Shape".
QString nomeDoQuadrado(const QString &nomeBotao);
// The colour a type's colour text names, or gray when the type has none; fails with Erro on a text
// that is neither a colour identifier nor a number.
CoresVcl::TColor corDoTipo(const QString &texto);

extern TFrmTipo *FrmTipo;
