#pragma once

#include <QImage>
#include <QWidget>

class QLabel;

// The splash window shown while the data module and the main window are created.
class TFrmSplash final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrmSplash)

public:
    explicit TFrmSplash(QWidget *parent = nullptr);
    ~TFrmSplash() override;

    void FormCreate(QObject *Sender);
    void SplashImageClick(QObject *Sender);

    QLabel *SplashImage = nullptr;
    QLabel *LblVersao = nullptr;
    QLabel *lblModelo = nullptr;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
    void hideEvent(QHideEvent *evento) override;

private:
    void mostraImagem(const QImage &imagem);
};

// The picture with the window's transparent colour key applied: black pixels become transparent.
QImage aplicaChaveTransparente(const QImage &imagem);

extern TFrmSplash *FrmSplash;
