#include "UFrmPrincipal.h"

#include "Tratador.h"

#include <QApplication>
#include <QMenuBar>

TFrmPrincipal *FrmPrincipal = nullptr;

QString dir_programa;
QString caminho_banco;
QString dir_playlist;
QString smtp_host;
QString smtp_user;
QString smtp_password;
QString smtp_port;
QString nome_origem;
QString email_origem;
QString email_destino;
QString email_cc;
QString email_bcc;
qint64 indice_playlist = 0;

TFrmPrincipal::TFrmPrincipal(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmPrincipal"));
    setWindowTitle(QStringLiteral("GRELHIX    - release  Vs. 10.1.12.16"));
    auto *sair = menuBar()->addAction(QStringLiteral("Sair"));
    sair->setObjectName(QStringLiteral("Sair1"));
    connect(sair, &QAction::triggered, this, ui::tratado([this] { Sair1Click(this); }));
}

TFrmPrincipal::~TFrmPrincipal()
{
    if (FrmPrincipal == this)
        FrmPrincipal = nullptr;
}

void TFrmPrincipal::Sair1Click(QObject *)
{
    QApplication::quit();
}
