#include "Estilo.h"

#include "Dialogos.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QWidget>

namespace ui {

namespace {

bool g_falhaDeLeitura = false;
QtMessageHandler g_anterior = nullptr;

// Qt reports a style sheet that does not parse only as a warning, the first time a widget is
// polished with it; this catches that warning while the style is tried.
void observaAvisos(QtMsgType tipo, const QMessageLogContext &contexto, const QString &mensagem)
{
    if (tipo == QtWarningMsg && mensagem.contains(QLatin1String("Could not parse")))
        g_falhaDeLeitura = true;
    else if (g_anterior)
        g_anterior(tipo, contexto, mensagem);
}

} // namespace

bool aplicaFolhaDeEstilo(const QString &nome, const QString &folha)
{
    g_falhaDeLeitura = false;
    g_anterior = qInstallMessageHandler(observaAvisos);
    qApp->setStyleSheet(folha);
    {
        QWidget sonda;
        sonda.ensurePolished();
    }
    qInstallMessageHandler(g_anterior);
    g_anterior = nullptr;
    if (!g_falhaDeLeitura)
        return true;
    qApp->setStyleSheet(QString());
    dialogos().erroPadrao(QStringLiteral("Estilo '%1' inválido").arg(nome));
    return false;
}

bool aplicaEstilo(const QString &nome)
{
    QFile arquivo(QStringLiteral(":/estilos/%1.qss").arg(nome));
    if (!arquivo.open(QIODevice::ReadOnly)) {
        dialogos().erroPadrao(QStringLiteral("Estilo '%1' não encontrado").arg(nome));
        return false;
    }
    return aplicaFolhaDeEstilo(nome, QString::fromUtf8(arquivo.readAll()));
}

void pinta(QWidget *controle, QPalette::ColorRole papel, const QColor &cor)
{
    QPalette paleta = controle->palette();
    paleta.setColor(papel, cor);
    controle->setPalette(paleta);

    const bool texto = papel == QPalette::WindowText || papel == QPalette::Text || papel == QPalette::ButtonText;
    if (!texto && papel == QPalette::Window)
        controle->setAutoFillBackground(true);
    // The control's own sheet outranks the application's; the name keeps the rule off its children.
    const QString seletor = qobject_cast<QHeaderView *>(controle) ? QStringLiteral("QHeaderView::section")
                                                                  : QLatin1Char('#') + controle->objectName();
    Q_ASSERT(qobject_cast<QHeaderView *>(controle) || !controle->objectName().isEmpty());
    controle->setStyleSheet(controle->styleSheet()
        + QStringLiteral("\n%1 { %2: %3; }")
              .arg(seletor, texto ? QStringLiteral("color") : QStringLiteral("background-color"), cor.name()));
}

} // namespace ui
