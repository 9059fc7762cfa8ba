/*
 * Shows a prepared report one page at a time and sends it to a printer or an export filter.
 * Navigation, from the buttons, the page box or a find, goes through vaiParaPagina, which limits
 * the number and has mostraPagina fetch and show that page. Page numbers run from 1 in the window
 * and from 0 in the report and the find position, so calls between them shift by one. Printing
 * fetches its pages afresh from the report, and the page setup lives in m_layoutImpressao between
 * print runs. The report is held by reference and must outlive the window.
 */
#include "JanelaPrevia.h"

#include "Dialogos.h"
#include "Erro.h"
#include "ExportaCsv.h"
#include "ExportaPdf.h"
#include "ExportaRtf.h"
#include "PaginaPreparada.h"
#include "Relatorio.h"
#include "Tratador.h"
#include "VistaPagina.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace relatorio {

namespace {

struct Zoom
{
    const char *texto;
    double valor; // 0: fit the width, -1: fit the whole page
};

constexpr Zoom kZooms[] = {
    { "25%", 0.25 },
    { "50%", 0.5 },
    { "75%", 0.75 },
    { "100%", 1.0 },
    { "150%", 1.5 },
    { "200%", 2.0 },
    { "Largura da página", 0 },
    { "Página inteira", -1 },
};
// Index into the table above: the 100% entry.
constexpr int kZoomInicial = 3;

} // namespace

JanelaPrevia::JanelaPrevia(Relatorio &relatorio, QWidget *parent)
    : QDialog(parent)
    , m_relatorio(relatorio)
    , m_layoutImpressao(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF())
{
    setWindowTitle(QStringLiteral("Visualização"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(900, 700);
    // The paper follows the first page's size; a report without pages keeps A4 portrait.
    if (m_relatorio.totalPaginas() > 0) {
        const QSizeF tamanho = m_relatorio.pagina(0).tamanho();
        m_layoutImpressao = QPageLayout(QPageSize(tamanho, QPageSize::Millimeter),
            tamanho.width() > tamanho.height() ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
    }

    // The window brings its own filters only when the report has none; filtros makes the same
    // choice when it builds the list.
    if (m_relatorio.filtros().empty()) {
        m_filtrosProprios.push_back(std::make_unique<ExportaPdf>());
        m_filtrosProprios.push_back(std::make_unique<ExportaCsv>());
        m_filtrosProprios.push_back(std::make_unique<ExportaRtf>());
    }

    auto *barra = new QToolBar(this);
    barra->addAction(QStringLiteral("Imprimir"), this, ui::tratado([this] { imprime(); }));
    barra->addAction(QStringLiteral("Configurar página"), this, ui::tratado([this] { configuraPagina(); }));

    auto *exportar = new QToolButton(barra);
    exportar->setText(QStringLiteral("Exportar"));
    exportar->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(exportar);
    // The menu is filled once, here, and each action keeps a pointer to its filter, so those
    // filters must stay alive as long as the window can be used.
    for (FiltroExportacao *filtro : filtros())
        menu->addAction(filtro->descricao(), this, ui::tratado([this, filtro] { exportaCom(*filtro); }));
    exportar->setMenu(menu);
    barra->addWidget(exportar);
    barra->addSeparator();

    m_zoom = new QComboBox(barra);
    for (const Zoom &z : kZooms)
        m_zoom->addItem(QString::fromUtf8(z.texto));
    m_zoom->setCurrentIndex(kZoomInicial);
    barra->addWidget(m_zoom);
    barra->addSeparator();

    m_busca = new QLineEdit(barra);
    m_busca->setPlaceholderText(QStringLiteral("Localizar"));
    m_busca->setMaximumWidth(180);
    barra->addWidget(m_busca);
    barra->addAction(QStringLiteral("Localizar"), this, ui::tratado([this] { localiza(m_busca->text()); }));
    barra->addSeparator();

    barra->addAction(QStringLiteral("Primeira"), this, [this] { primeira(); });
    barra->addAction(QStringLiteral("Anterior"), this, [this] { anterior(); });
    m_numeroPagina = new QSpinBox(barra);
    // Without pages the range is 0 to 0, matching the 0 that m_pagina holds then.
    m_numeroPagina->setRange(totalPaginas() > 0 ? 1 : 0, totalPaginas());
    barra->addWidget(m_numeroPagina);
    m_total = new QLabel(QStringLiteral(" de %1 ").arg(totalPaginas()), barra);
    barra->addWidget(m_total);
    barra->addAction(QStringLiteral("Próxima"), this, [this] { proxima(); });
    barra->addAction(QStringLiteral("Última"), this, [this] { ultima(); });
    barra->addSeparator();
    barra->addAction(QStringLiteral("Fechar"), this, &QDialog::reject);

    m_vista = new VistaPagina;
    m_rolagem = new QScrollArea(this);
    m_rolagem->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_rolagem->setBackgroundRole(QPalette::Dark);
    // The scroll area takes ownership of the view, which was created without a parent.
    m_rolagem->setWidget(m_vista);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(barra);
    layout->addWidget(m_rolagem, 1);

    // The connections come after the controls have their first values, so filling the zoom list
    // and setting the page range does not call the handlers during construction.
    connect(m_zoom, &QComboBox::currentIndexChanged, this, &JanelaPrevia::zoomEscolhido);
    connect(m_numeroPagina, &QSpinBox::valueChanged, this, [this](int pagina) {
        // Choosing the page already shown would only lay it out again.
        if (pagina != m_pagina)
            vaiParaPagina(pagina);
    });
    connect(m_busca, &QLineEdit::returnPressed, this, ui::tratado([this] { localiza(m_busca->text()); }));

    vaiParaPagina(1);
}

// Defined here, where the filter and page classes are complete types, because the unique_ptr
// members need that to delete what they own.
JanelaPrevia::~JanelaPrevia() = default;

int JanelaPrevia::totalPaginas() const
{
    return m_relatorio.totalPaginas();
}

// Out-of-range numbers are pulled to the nearest page, which lets anterior and proxima step
// blindly: from page 5 of 5, 6 becomes 5 again. The empty report is handled apart because
// std::clamp needs a lower bound no greater than the upper one.
void JanelaPrevia::vaiParaPagina(int pagina)
{
    m_pagina = totalPaginas() == 0 ? 0 : std::clamp(pagina, 1, totalPaginas());
    mostraPagina();
}

void JanelaPrevia::mostraPagina()
{
    // Only the page shown is laid out.
    m_vista->definePagina(nullptr);
    // The view is given a bare pointer, so it is cleared before the page behind it is destroyed
    // and set again once the new page exists.
    m_mostrada.reset();
    if (m_pagina > 0)
        m_mostrada = std::make_unique<PaginaPreparada>(m_relatorio.pagina(m_pagina - 1));
    m_vista->definePagina(m_mostrada.get());
    // Setting the number would otherwise emit valueChanged and come back through the page box's
    // handler.
    const QSignalBlocker bloqueio(m_numeroPagina);
    m_numeroPagina->setValue(m_pagina);
}

double JanelaPrevia::zoom() const
{
    return m_vista->zoom();
}

void JanelaPrevia::defineZoom(double zoom)
{
    m_vista->defineZoom(zoom);
}

void JanelaPrevia::zoomEscolhido(int indice)
{
    if (indice < 0 || indice >= static_cast<int>(std::size(kZooms)))
        return;
    double valor = kZooms[indice].valor;
    // For the two fitting entries, base is the screen's pixels per millimetre at zoom 1. At 96 dpi
    // an A4 page is about 794 x 1123 pixels, so a viewport of 880 x 650 gives 1.11 for the width
    // and 0.58 for the whole page, the smaller of the two ratios. The fit is computed at the
    // moment of choice, from the page then shown.
    if (valor <= 0 && m_vista->pagina()) {
        const QSizeF tamanho = m_vista->pagina()->tamanho();
        const double base = m_vista->logicalDpiX() / 25.4;
        const QSize area = m_rolagem->viewport()->size();
        const double largura = area.width() / (tamanho.width() * base);
        valor = valor == 0 ? largura : std::min(largura, area.height() / (tamanho.height() * base));
    }
    // With no page to fit, the value is still 0 or -1 and the current zoom stays.
    if (valor > 0)
        defineZoom(valor);
}

// Resumes from the page and item where the last find stopped. Each page is laid out again as it is
// reached, so a find over a long report costs one layout per page visited.
bool JanelaPrevia::localiza(const QString &texto)
{
    const QString procurado = texto.trimmed();
    if (procurado.isEmpty())
        return false;
    for (int p = m_buscaPagina; p < totalPaginas(); ++p) {
        int indice = 0;
        const PaginaPreparada pagina = m_relatorio.pagina(p);
        for (const PaginaPreparada::Faixa &faixa : pagina.faixas())
            for (const ItemDesenhado &item : faixa.itens) {
                // The index counts items of every type across the page's bands, so it identifies
                // the same place when the page is laid out again.
                const int atual = indice++;
                // Only the page of the last find skips items: after a find at item 5, items 0 to 5
                // are passed over and later pages are read from their start. The initial -1 skips
                // nothing.
                if (p == m_buscaPagina && atual <= m_buscaItem)
                    continue;
                if (item.tipo != ItemDesenhado::Tipo::Texto || !item.texto.contains(procurado, Qt::CaseInsensitive))
                    continue;
                m_buscaPagina = p;
                m_buscaItem = atual;
                vaiParaPagina(p + 1);
                // The page is changed first, so the highlight lands on the page now in view. The
                // item belongs to the local page copy and stays valid although m_mostrada was
                // replaced.
                m_vista->defineDestaque(item.caixa);
                const double ppm = m_vista->pontosPorMm();
                m_rolagem->ensureVisible(
                    static_cast<int>(item.caixa.center().x() * ppm), static_cast<int>(item.caixa.center().y() * ppm));
                return true;
            }
    }
    // Back to the start, so the next find begins again at the first page.
    m_buscaPagina = 0;
    m_buscaItem = -1;
    ui::dialogos().mostraMensagem(QStringLiteral("Texto não encontrado: ") + procurado);
    return false;
}

std::vector<FiltroExportacao *> JanelaPrevia::filtros() const
{
    if (!m_relatorio.filtros().empty())
        return m_relatorio.filtros();
    std::vector<FiltroExportacao *> proprios;
    for (const auto &filtro : m_filtrosProprios)
        proprios.push_back(filtro.get());
    return proprios;
}

bool JanelaPrevia::exportaCom(FiltroExportacao &filtro)
{
    return m_relatorio.exporta(filtro);
}

void JanelaPrevia::imprime()
{
    if (totalPaginas() == 0)
        return;
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setPageLayout(m_layoutImpressao);
    impressora.setFromTo(1, totalPaginas());
    QPrintDialog dialogo(&impressora, this);
    dialogo.setMinMax(1, totalPaginas());
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // The whole report is printed unless the dialog chose a range or the current page.
    int de = 1;
    int ate = totalPaginas();
    if (impressora.printRange() == QPrinter::PageRange) {
        de = impressora.fromPage();
        ate = impressora.toPage();
    } else if (impressora.printRange() == QPrinter::CurrentPage) {
        de = ate = m_pagina;
    }
    imprimeEm(impressora, de, ate);
}

void JanelaPrevia::imprimeEm(QPrinter &impressora, int de, int ate)
{
    // Limits are cut to the existing pages: 0 to 99 in a report of 12 prints 1 to 12. A range left
    // empty returns before the painter starts, so no print job is begun.
    de = std::max(1, de);
    ate = std::min(totalPaginas(), ate);
    if (de > ate)
        return;
    // Puts the origin at the paper's corner instead of the printable area's, since items are
    // measured from the page's corner.
    impressora.setFullPage(true);
    QPainter pintor;
    if (!pintor.begin(&impressora))
        throw Erro(QStringLiteral("Não foi possível iniciar a impressão."));
    const double pontosPorMm = impressora.resolution() / 25.4;
    for (int p = de; p <= ate; ++p) {
        // A new page is started only between pages, so no blank sheet comes first or last.
        if (p > de)
            impressora.newPage();
        m_relatorio.pagina(p - 1).pinta(pintor, pontosPorMm);
    }
    pintor.end();
}

void JanelaPrevia::configuraPagina()
{
    // This printer only carries the layout in and out of the dialog; imprime applies the stored
    // layout to its own printer. Cancelling leaves the stored layout as it was.
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setPageLayout(m_layoutImpressao);
    QPageSetupDialog dialogo(&impressora, this);
    if (dialogo.exec() == QDialog::Accepted)
        m_layoutImpressao = impressora.pageLayout();
}

} // namespace relatorio
