#pragma once

#include <QWidget>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;
class TFrameFileEdit;

// The clip edit window: the preview of the main window's current clip, with its type and title,
// shown beside the main window without blocking it. While it exists the main window's clip
// navigator hands it every new clip through ChangeFile.
class TFrmVideoEdit final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrmVideoEdit)

public:
    explicit TFrmVideoEdit(QWidget *owner = nullptr);
    ~TFrmVideoEdit() override;

    // Opens another clip, paused at cue_in.
    void ChangeFile(const QString &arquivo, double cue_in);

    // Event handlers.
    void FormCreate(QObject *Sender);
    void FormShow(QObject *Sender);
    void ForwardExecute(QObject *Sender);
    void RewindExecute(QObject *Sender);
    void DBEdit3Click(QObject *Sender);
    void BtEditClick(QObject *Sender);

    TFrameFileEdit *FrameFileEdit1 = nullptr;
    QFrame *PanelClip = nullptr;
    QLabel *Label5 = nullptr;
    QComboBox *DBLookupTIPO = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *DBEdit3 = nullptr;
    QToolButton *BtEdit = nullptr;
    QAction *Forward = nullptr;
    QAction *Rewind = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Steps the seek bar by that many thousandths, seeking as the operator's drag does.
    void passo(int delta);
    void mostraTitulo();
    // Makes the search list's current row the clip that the editor holds (and the preview shows).
    static void acompanhaOClipe();
};

// The one clip edit window, or nothing; cleared when it closes or is destroyed.
extern TFrmVideoEdit *FrmVideoEdit;
