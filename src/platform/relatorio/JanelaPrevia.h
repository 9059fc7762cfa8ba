#pragma once

#include <QDialog>
#include <QPageLayout>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QSpinBox;

namespace relatorio {

class FiltroExportacao;
class PaginaPreparada;
class Relatorio;
class VistaPagina;

// The modal preview of a prepared report: page view with zoom (100 % at first), page navigator,
// print, page setup, export through the report's filters (PDF, CSV, RTF) and find text.
class JanelaPrevia final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(JanelaPrevia)

public:
    explicit JanelaPrevia(Relatorio &relatorio, QWidget *parent = nullptr);
    ~JanelaPrevia() override;

    // Pages from 1; 0 when the report has no pages.
    int paginaAtual() const { return m_pagina; }
    int totalPaginas() const;
    void vaiParaPagina(int pagina);
    void primeira() { vaiParaPagina(1); }
    void anterior() { vaiParaPagina(m_pagina - 1); }
    void proxima() { vaiParaPagina(m_pagina + 1); }
    void ultima() { vaiParaPagina(totalPaginas()); }
    double zoom() const;
    void defineZoom(double zoom);
    // Finds the next text holding the words (without case) after the last one found; its page is
    // shown and the text framed. False (and a message) when there is none further.
    bool localiza(const QString &texto);
    // The export filters the window offers, in the order of its export menu.
    std::vector<FiltroExportacao *> filtros() const;
    bool exportaCom(FiltroExportacao &filtro);
    // Asks for the printer and the pages in the print dialog, then prints them.
    void imprime();
    // Prints the pages de to ate (from 1) on a printer already set up.
    void imprimeEm(QPrinter &impressora, int de, int ate);
    void configuraPagina();

private:
    void mostraPagina();
    void zoomEscolhido(int indice);

    Relatorio &m_relatorio;
    std::vector<std::unique_ptr<FiltroExportacao>> m_filtrosProprios;
    std::unique_ptr<PaginaPreparada> m_mostrada;
    VistaPagina *m_vista = nullptr;
    QScrollArea *m_rolagem = nullptr;
    QSpinBox *m_numeroPagina = nullptr;
    QLabel *m_total = nullptr;
    QComboBox *m_zoom = nullptr;
    QLineEdit *m_busca = nullptr;
    int m_pagina = 0;
    // Where the last find stopped: page (from 0) and text on it.
    int m_buscaPagina = 0;
    int m_buscaItem = -1;
    QPageLayout m_layoutImpressao;
};

} // namespace relatorio
