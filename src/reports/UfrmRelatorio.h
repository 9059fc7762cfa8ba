#pragma once

#include "ClientDataSet.h"
#include "ExportaCsv.h"
#include "ExportaPdf.h"
#include "ExportaRtf.h"
#include "Relatorio.h"
#include "SqlQuery.h"

#include <QString>
#include <QWidget>

#include <memory>

class QCloseEvent;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QShowEvent;
class QTabWidget;
class QTableView;
class QWidget;

namespace dados {
class DBNavigator;
class DataSetModel;
} // namespace dados

namespace midia {
class IMPlaylist;
} // namespace midia

namespace ui {
class GrupoRadio;
class ListaArquivos;
} // namespace ui

// The reports window: proof of what the playout side aired (by client, code, period and
// channel) with the plays-per-title summary, the clip inventory with the presence of each media
// file, the air log with deletion, and the preview of a playout rundown file. Created once by the
// menu "Relatórios", shown non-modal; closing only hides it, and every showing reads the data anew.
class TFrmRelatorio final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrmRelatorio)

public:
    explicit TFrmRelatorio(QWidget *parent = nullptr);
    ~TFrmRelatorio() override;

    // Design size of the client area.
    static constexpr int LarguraProjeto = 695;
    static constexpr int AlturaProjeto = 501;

    // Handlers.
    void FormShow(QObject *Sender);
    void FormClose(QObject *Sender);
    void BtFiltrarClick(QObject *Sender);
    void RGCanalClick(QObject *Sender);
    void RgVideoPresentClick(QObject *Sender);
    void SpeedButton3Click(QObject *Sender);
    void PlayListBoxClick(QObject *Sender);
    void BtSelecionaPlaylistClick(QObject *Sender);
    void RGPresentVideosClick(QObject *Sender);

    // Datasets.
    dados::SqlQuery sql_relatorio;
    dados::SqlQuery sql_sumario;
    dados::SqlQuery Sql_Clientes;
    dados::SqlQuery sql_clipes_BASE;
    dados::ClientDataSet sql_clipes;
    dados::ClientDataSet TbPlayList;

    // Controls.
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QWidget *TabSheet3 = nullptr;
    QWidget *PreviewPL = nullptr;

    QLabel *Label1 = nullptr;
    QListWidget *listaClientes = nullptr;
    ui::GrupoRadio *RGCanal = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *ComboClipe = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label3 = nullptr;
    QDateEdit *inicio = nullptr;
    QLabel *Label4 = nullptr;
    QDateEdit *fim = nullptr;
    QPushButton *BtFiltrar = nullptr;
    QPushButton *btImprimir = nullptr;
    QPushButton *btsumario = nullptr;
    QPushButton *BtEmailSint = nullptr;
    QPushButton *BtEmailSum = nullptr;
    QTableView *DBGrid1 = nullptr;

    QTableView *DBGrid2 = nullptr;
    ui::GrupoRadio *RgVideoPresent = nullptr;
    QLabel *LblRegistros = nullptr;
    QPushButton *BtPrimtInventario = nullptr;
    QPushButton *BtEmailInventario = nullptr;

    QLabel *Label5 = nullptr;
    dados::DBNavigator *DBNavigator1 = nullptr;
    QPushButton *SpeedButton3 = nullptr;
    QPushButton *BtImpLog = nullptr;
    QPushButton *BtEmailLog = nullptr;
    QTableView *DBGrid3 = nullptr;

    QWidget *PanelTopPreview = nullptr;
    ui::ListaArquivos *PlayListBox = nullptr;
    ui::GrupoRadio *RGPresentVideos = nullptr;
    QPushButton *BtSelecionaPlaylist = nullptr;
    QPushButton *BtImprimePlayList = nullptr;
    QPushButton *BtEnviaEmailPlaylist = nullptr;
    QLabel *Label6 = nullptr;
    QLineEdit *EdCopiaEmail = nullptr;
    QTableView *DBGrid4 = nullptr;

    // The playlist object held during a load (none between loads), and the total duration of the
    // last loaded playlist as timecode.
    std::shared_ptr<midia::IMPlaylist> m_objPlaylistPreview;
    QString PlayList_Duration;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void criaControles();
    void criaAbaComprovante();
    void criaAbaInventario();
    void criaAbaLog();
    void criaAbaEspelho();
    void declaraDados();
    void ligaDados();
    void ligaEventos();

    dados::DataSetModel *m_modeloRelatorio = nullptr;
    dados::DataSetModel *m_modeloClipes = nullptr;
    dados::DataSetModel *m_modeloLog = nullptr;
    dados::DataSetModel *m_modeloPlayList = nullptr;

public:
    // Report output
    void btImprimirClick(QObject *Sender);
    void BtEmailSintClick(QObject *Sender);
    void btsumarioClick(QObject *Sender);
    void BtEmailSumClick(QObject *Sender);
    void BtPrimtInventarioClick(QObject *Sender);
    void BtEmailInventarioClick(QObject *Sender);
    void BtImpLogClick(QObject *Sender);
    void BtEmailLogClick(QObject *Sender);
    void BtImprimePlayListClick(QObject *Sender);
    void BtEnviaEmailPlaylistClick(QObject *Sender);

    // The report component shared by the ten actions, the PDF filter that the e-mail actions set
    // up, and the two other formats that the preview offers.
    relatorio::Relatorio FastReport;
    relatorio::ExportaPdf frxPDFExport;
    relatorio::ExportaCsv frxCSVExport1;
    relatorio::ExportaRtf frxRTFExport1;
    // User names of the report data sets, by which the templates name their data.
    static inline const QString FastRelatorio = QStringLiteral("Data_Relatorio");
    static inline const QString Sumario = QStringLiteral("DataSumario");
    static inline const QString Clipes = QStringLiteral("DataClipes");
    static inline const QString Log = QStringLiteral("Data_Log");
    static inline const QString PlayList = QStringLiteral("Data_PlayList");

private:
    struct SaidaRelatorio;
    void ligaRelatorio();
    QString cabecalhoCliente(const QString &padrao) const;
    // Loads the action's template with its variables and the logo; false (after the message) when
    // the template is missing.
    bool carregaRelatorio(const SaidaRelatorio &saida);
    void imprimeRelatorio(const SaidaRelatorio &saida);
    void enviaRelatorio(const SaidaRelatorio &saida);
};

// Fills the client and code lists and resets the air-log query's SQL text (of FrmRelatorio).
void PreencheListas();

extern TFrmRelatorio *FrmRelatorio;
