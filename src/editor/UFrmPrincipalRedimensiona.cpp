// Proportional scaling of every control whenever the window's client area is resized.

#include "UFrmPrincipal.h"

#include "MulDiv.h"
#include "UDataModule.h"
#include "funcoes.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QTableView>

#include <algorithm>

namespace {

// The program's controls carry a name; the parts from which Qt builds its composite widgets are
// named "qt_…" or not at all, and the widget that owns them places them itself.
bool ehControleDoPrograma(const QWidget *w)
{
    const QString nome = w->objectName();
    return !nome.isEmpty() && !nome.startsWith(QLatin1String("qt_"));
}

// A control that its parent's layout places (a page of the page control, the panel filling the
// "Exportação" page) is placed again by that layout once the parent has its new size.
bool colocadoPorLayout(QWidget *w)
{
    const QWidget *pai = w->parentWidget();
    return pai && pai->layout() && pai->layout()->indexOf(w) >= 0;
}

// Repainting stays off while the controls are moved, and comes back however the walk ends.
class PinturaSuspensa final
{
public:
    explicit PinturaSuspensa(QWidget *w)
        : m_widget(w)
        , m_estava(w->updatesEnabled())
    {
        m_widget->setUpdatesEnabled(false);
    }
    ~PinturaSuspensa() { m_widget->setUpdatesEnabled(m_estava); }
    PinturaSuspensa(const PinturaSuspensa &) = delete;
    PinturaSuspensa &operator=(const PinturaSuspensa &) = delete;

private:
    QWidget *m_widget;
    bool m_estava;
};

} // namespace

void TFrmPrincipal::FormResize(QObject *)
{
    const qint32 W = AreaCliente->width();
    const qint32 H = AreaCliente->height();
    // A client area reduced to nothing gives no ratio. The controls then keep their bounds and the
    // last non-empty size stays the base of the next scaling, so that enlarging the window again
    // brings the layout back in proportion.
    if (W <= 0 || H <= 0)
        return;
    {
        PinturaSuspensa suspensa(AreaCliente);
        for (QObject *filho : AreaCliente->children()) {
            auto *w = qobject_cast<QWidget *>(filho);
            if (w && !w->isWindow())
                RedimensionaControle(w, W, largura_anterior, H, altura_anterior);
        }
        realinhaFilhos(AreaCliente);
    }
    largura_anterior = W;
    altura_anterior = H;
    ajustaGrades();
}

void TFrmPrincipal::RedimensionaControle(QWidget *controle, qint32 nw, qint32 ow, qint32 nh, qint32 oh)
{
    if (!ehControleDoPrograma(controle)) {
        // Only the program's controls inside it are scaled.
        RedimensionaFilhos(controle, nw, ow, nh, oh);
        return;
    }
    // Depth first: what the control holds is scaled before the control itself.
    RedimensionaFilhos(controle, nw, ow, nh, oh);
    if (!colocadoPorLayout(controle)) {
        const QRect g = controle->geometry();
        const qint32 esquerda = MulDiv(g.x(), nw, ow);
        const qint32 topo = MulDiv(g.y(), nh, oh);
        const qint32 direita = MulDiv(g.x() + g.width(), nw, ow);
        const qint32 base = MulDiv(g.y() + g.height(), nh, oh);
        controle->setGeometry(esquerda, topo, direita - esquerda, base - topo);
    }
    realinhaFilhos(controle);
}

void TFrmPrincipal::RedimensionaFilhos(QWidget *controle, qint32 nw, qint32 ow, qint32 nh, qint32 oh)
{
    for (QObject *filho : controle->children()) {
        auto *w = qobject_cast<QWidget *>(filho);
        if (w && !w->isWindow())
            RedimensionaControle(w, nw, ow, nh, oh);
    }
}

void TFrmPrincipal::alinhaEmbaixo(QWidget *controle)
{
    m_alinhadosEmbaixo.append(controle);
}

void TFrmPrincipal::realinhaFilhos(QWidget *pai)
{
    QList<QWidget *> filhos;
    for (QWidget *w : std::as_const(m_alinhadosEmbaixo)) {
        // As in the class library, a hidden control takes no part in the alignment.
        if (w->parentWidget() == pai && !w->isHidden())
            filhos.append(w);
    }
    if (filhos.isEmpty())
        return;
    // The lowest control takes the bottom edge, the next one sits on it, each as wide as the parent.
    std::stable_sort(filhos.begin(), filhos.end(), [](const QWidget *a, const QWidget *b) { return a->y() > b->y(); });
    int base = pai->height();
    for (QWidget *w : std::as_const(filhos)) {
        const int altura = w->height();
        w->setGeometry(0, base - altura, pai->width(), altura);
        base -= altura;
    }
}

void TFrmPrincipal::ajustaGrades()
{
    const QScreen *tela = QGuiApplication::primaryScreen();
    if (tela && tela->geometry().width() == 1600)
        return;
    // Every column at least 30 pixels wide.
    const auto minimo = [](dados::DataSet &conjunto) {
        for (int i = 0; i < conjunto.fieldCount(); ++i)
            conjunto.field(i).setTag(30);
    };
    minimo(DM->sql_clips_pesquisa);
    AjustaColunasGrid(DBGrid1);
    minimo(DM->sql_roteiros);
    AjustaColunasGrid(DBGridProgramas);
}
