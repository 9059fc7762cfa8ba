#pragma once

#include <QFrame>
#include <QString>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;
class QToolButton;

namespace midia {
class IMFile;
class IMObject;
class IMPreview;
} // namespace midia

// The preview of one clip's media file: plays it between its cue points, pauses, stops on the idle
// source, seeks with the bar, marks the cue-in and cue-out into the data module's current clip
// (Sql_Clips), grabs the shown picture as the clip's thumbnail and switches the audio preview and
// the level overlay. The host calls start() once after creating it and closeObjects() when it closes.
class TFrameFileEdit final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrameFileEdit)

public:
    explicit TFrameFileEdit(QWidget *parent = nullptr);
    ~TFrameFileEdit() override;

    // Creates the file player and the preview and connects them; ends silently at the first failure.
    void start();
    // The output video format of the settings "VideoFormatCH1" and "Scalling".
    void SetFormats();
    // Seeks to that fraction of the media's duration.
    void SetPos(double dblValue, double dblPreroll);
    // Stops the polling and closes the media objects.
    void closeObjects();

    // Event handlers.
    void panelPreviewResize(QObject *Sender);
    void panelPreviewDragOver(QObject *Sender, QObject *Source, int X, int Y, bool &Accept);
    void BTGTInClick(QObject *Sender);
    void btcueinClick(QObject *Sender);
    void trackBarSeekChange(QObject *Sender);
    void trackBarSeekMouseDown(QObject *Sender);
    void trackBarSeekMouseUp(QObject *Sender);
    void btcueoutClick(QObject *Sender);
    void BTGTOutClick(QObject *Sender);
    void ChkVUClick(QObject *Sender);
    void checkBoxAudioClick(QObject *Sender);
    void BtPlayClick(QObject *Sender);
    void BtPAuseClick(QObject *Sender);
    void BTStopClick(QObject *Sender);
    void BtRecueClick(QObject *Sender);
    void BtnFrameButtonClick(QObject *Sender);
    void TimerEditTimer(QObject *Sender);

    // The media objects: the file player (as IMFile and as IMObject) and the preview.
    std::shared_ptr<midia::IMFile> m_pFile;
    std::shared_ptr<midia::IMObject> m_pObject;
    std::shared_ptr<midia::IMPreview> m_pPreview;
    // The media file that Play opens.
    QString video_file;
    // The idle source that Stop opens.
    QString background;
    // The file player's state as last queried (0 before the first query).
    quint32 pState = 0;
    // Set while the operator holds the seek bar (or the host steps it).
    bool flag_shuttle = false;

    QFrame *panelPreview = nullptr;
    QLineEdit *LbLPosition = nullptr;
    QLineEdit *LblDuration = nullptr;
    QFrame *PanelSearch = nullptr;
    QToolButton *BTGTIn = nullptr;
    QPushButton *btcuein = nullptr;
    QSlider *trackBarSeek = nullptr;
    QPushButton *btcueout = nullptr;
    QToolButton *BTGTOut = nullptr;
    QFrame *PanelCTL = nullptr;
    QCheckBox *ChkVU = nullptr;
    QCheckBox *checkBoxAudio = nullptr;
    QToolButton *BtPlay = nullptr;
    QToolButton *BtPAuse = nullptr;
    QToolButton *BTStop = nullptr;
    QToolButton *BtRecue = nullptr;
    QToolButton *BtnFrameButton = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Edcodigo = nullptr;
    QTimer *TimerEdit = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void criaControles();
    void ligaEventos();
    void posicionaControles();
    // The duration box shows the span between the preview's cue points.
    void mostraDuracao();
    // pState := the file player's state (0 without one).
    void consultaEstado();
    // Refreshes the clip search list with its controls disabled and makes the code's row current again.
    static void relocalizaPesquisa(const QString &codigo);
    static void gravaPontos();

    QButtonGroup *m_grupoTransporte = nullptr;
    QButtonGroup *m_grupoPontos = nullptr;
};

// The duration box's text for the preview's cue points: their span when the cue-out lies after the
// cue-in, else a zero timecode.
QString textoDuracao(double cueIn, double cueOut);
// The seek bar's position for a media position: its share of the range, rounded half to even and
// clamped to the range; the start of the range when the duration is not positive.
int posicaoDaBarra(double posicao, double duracao, int minimo, int maximo);
// Where a seek to a fraction of the media goes: 0.05 s before that point of the duration, a
// duration that is not positive counting as 0.001 s.
double alvoDaBusca(double duracao, double fracao);
// The thumbnail file's name for a clip's code: the code without blanks around it, ".jpg"; a
// separator in the code becomes "_", so the name never leads out of its folder.
QString nomeDaMiniatura(const QString &codigo);
// The thumbnail file of a clip: its name in the "JPG" folder beside the media file.
QString caminhoMiniatura(const QString &arquivo, const QString &codigo);
// The output format index a setting text gives: a whole number, at least 1.
int indiceDoFormato(const QString &texto);
// A whole-number setting; 0 when empty or not a number.
int inteiroOuZero(const QString &texto);
