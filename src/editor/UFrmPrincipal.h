#pragma once

#include <QMainWindow>
#include <QString>

// The main window, in which the operator does the day's work.
class TFrmPrincipal final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrmPrincipal)

public:
    explicit TFrmPrincipal(QWidget *parent = nullptr);
    ~TFrmPrincipal() override;

    void Sair1Click(QObject *Sender);
};

extern TFrmPrincipal *FrmPrincipal;

// Shared state kept in the main window's unit.
extern QString dir_programa;
extern QString caminho_banco;
extern QString dir_playlist;
extern QString smtp_host;
extern QString smtp_user;
extern QString smtp_password;
extern QString smtp_port;
extern QString nome_origem;
extern QString email_origem;
extern QString email_destino;
extern QString email_cc;
extern QString email_bcc;
extern qint64 indice_playlist;
