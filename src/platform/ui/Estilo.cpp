#include "Estilo.h"

#include "Dialogos.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QStringList>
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

// The style last applied, and the rules of the colours that windows give their controls: both make
// the application's sheet, so that no control needs a sheet of its own (a widget's own sheet makes
// the controls inside it lose the font of their window).
QString &folhaDoEstilo()
{
    static QString folha;
    return folha;
}

QStringList &regrasProprias()
{
    static QStringList regras;
    return regras;
}

QString folhaCompleta()
{
    return folhaDoEstilo() + QLatin1Char('\n') + regrasProprias().join(QLatin1Char('\n'));
}

// The control within its window: "#Janela #Controle", or "#Janela" for the window itself.
QString seletorDe(const QWidget *controle)
{
    const QWidget *janela = controle->window();
    Q_ASSERT(!controle->objectName().isEmpty());
    if (janela == controle || janela->objectName().isEmpty())
        return QLatin1Char('#') + controle->objectName();
    return QStringLiteral("#%1 #%2").arg(janela->objectName(), controle->objectName());
}

} // namespace

bool aplicaFolhaDeEstilo(const QString &nome, const QString &folha)
{
    g_falhaDeLeitura = false;
    g_anterior = qInstallMessageHandler(observaAvisos);
    folhaDoEstilo() = folha;
    qApp->setStyleSheet(folhaCompleta());
    {
        QWidget sonda;
        sonda.ensurePolished();
    }
    qInstallMessageHandler(g_anterior);
    g_anterior = nullptr;
    if (!g_falhaDeLeitura)
        return true;
    folhaDoEstilo().clear();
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

namespace {

// New rules join the application's sheet once, when the next window is shown: setting the sheet
// polishes every control again, too slow to do for each rule while a window is being built.
class AplicaRegras final : public QObject
{
public:
    bool pendente = false;

    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (pendente && evento->type() == QEvent::Show && objeto->isWidgetType()
            && static_cast<QWidget *>(objeto)->isWindow())
            aplica();
        return false;
    }

    void aplica()
    {
        pendente = false;
        // Without a style the palettes and fonts alone make the windows' look.
        if (!folhaDoEstilo().isEmpty())
            qApp->setStyleSheet(folhaCompleta());
    }
};

AplicaRegras &aplicador()
{
    static AplicaRegras *unico = [] {
        auto *a = new AplicaRegras;
        a->setParent(qApp);
        qApp->installEventFilter(a);
        return a;
    }();
    return *unico;
}

} // namespace

void regra(QWidget *controle, const QString &propriedades, const QString &parte)
{
    const QString texto = QStringLiteral("%1%2 { %3 }").arg(seletorDe(controle), parte, propriedades);
    if (regrasProprias().contains(texto))
        return;
    regrasProprias().append(texto);
    aplicador().pendente = true;
}

void aplicaRegras()
{
    aplicador().aplica();
}

void fonteDaJanela(QWidget *janela, const QFont &fonte)
{
    janela->setFont(fonte);
    regra(janela,
        QStringLiteral("font: %1%2px \"%3\";")
            .arg(fonte.bold() ? QStringLiteral("bold ") : QString())
            .arg(fonte.pixelSize())
            .arg(fonte.family()));
}

void pinta(QWidget *controle, QPalette::ColorRole papel, const QColor &cor)
{
    QPalette paleta = controle->palette();
    paleta.setColor(papel, cor);
    controle->setPalette(paleta);

    const bool texto = papel == QPalette::WindowText || papel == QPalette::Text || papel == QPalette::ButtonText;
    if (!texto && papel == QPalette::Window)
        controle->setAutoFillBackground(true);
    const QString propriedade = QStringLiteral("%1: %2;").arg(
        texto ? QStringLiteral("color") : QStringLiteral("background-color"), cor.name());
    // On a header view the colour is that of its sections.
    if (auto *titulos = qobject_cast<QHeaderView *>(controle)) {
        regra(titulos->parentWidget(), propriedade, QStringLiteral(" QHeaderView::section"));
        // The row of titles beyond the last column as well.
        if (!texto)
            regra(titulos->parentWidget(), propriedade, QStringLiteral(" QHeaderView"));
    } else
        regra(controle, propriedade);
}

void folhaPropria(QWidget *controle, const QString &folha)
{
    const QFont fonte = controle->font();
    const bool explicita = controle->testAttribute(Qt::WA_SetFont);
    controle->setStyleSheet(folha);
    // A sheet of its own makes the control take the application's font; it keeps its own.
    if (explicita || controle->font() != fonte)
        controle->setFont(fonte);
}

} // namespace ui
