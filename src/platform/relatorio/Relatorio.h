#pragma once

#include "PaginaPreparada.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace dados {
class DataSet;
}

namespace relatorio {

class FiltroExportacao;
class ModeloRelatorio;
class ObjetoRelatorio;
class Preparador;

// The report component: one loaded template with its variables, the data sets it reads by their
// user names, and the pages it prepared.
//
//   Relatorio r;
//   r.registraDados("Data_Log", &sql_log);
//   if (r.carrega(pasta + "/Reports/log.fr3")) {            // false: no such file, report empty
//       r.defineVariavel("TITULO", TextoCitado::citado(titulo));
//       if (auto *logo = dynamic_cast<ImagemRelatorio *>(r.objeto("logo")))
//           logo->carregaImagem(arquivoLogo);
//       r.mostra();                                          // prepares, then the modal preview
//   }
//   r.prepara();                                             // or: count the pages, then draw each
//   for (int i = 0; i < r.totalPaginas(); ++i) {
//       const PaginaPreparada pagina = r.pagina(i);
//   }
class Relatorio final
{
public:
    Relatorio();
    ~Relatorio();
    Q_DISABLE_COPY_MOVE(Relatorio)

    // Replaces the design, its variables and the prepared pages with those of the template. A
    // missing file leaves the report empty and gives false; a file that is not a readable template
    // fails with Erro (the report is then empty too).
    bool carrega(const QString &arquivo);
    bool vazio() const { return !m_modelo; }
    QString arquivo() const { return m_arquivo; }

    // Sets a variable to an expression of the report's script (text values as quoted literals),
    // adding it when the template has none of that name. Names compare without case.
    void defineVariavel(const QString &nome, const QString &expressao);
    std::optional<QString> variavel(const QString &nome) const;
    QStringList variaveis() const { return m_ordemVariaveis; }

    // The object of the loaded design of that name (without case), or none.
    ObjetoRelatorio *objeto(const QString &nome) const;

    // Presents a data set to templates under a user name ("Data_Log"); the report does not own it.
    void registraDados(const QString &nomeUsuario, dados::DataSet *dados);
    // The export filters the preview window offers, each once (the report does not own them); without any,
    // the window offers PDF, CSV and RTF with their dialogs.
    void registraFiltro(FiltroExportacao *filtro);
    const std::vector<FiltroExportacao *> &filtros() const { return m_filtros; }

    // Discards the earlier prepared pages and goes through the report again, counting its pages.
    // Failures of a template's expressions or data sets fail with Erro and leave no pages.
    void prepara();
    // Pages of the last preparation; each is laid out when asked for (from 0), so that a report of
    // any length holds one page at a time.
    int totalPaginas() const;
    PaginaPreparada pagina(int indice) const;

    // Prepares the report and shows it in the modal preview window at 100 % (or hands it to the
    // installed presenter).
    void mostra(QWidget *pai = nullptr);
    // Exports the prepared pages; false when the filter did not write (it reports why itself).
    bool exporta(FiltroExportacao &filtro);

    // What mostra() opens in place of the preview window (tests capture the pages with it).
    using Apresentador = std::function<void(Relatorio &relatorio, QWidget *pai)>;
    static Apresentador defineApresentador(Apresentador apresentador);

private:
    std::unique_ptr<ModeloRelatorio> m_modelo;
    QString m_arquivo;
    QHash<QString, QString> m_variaveis; // upper-case name to expression
    QStringList m_ordemVariaveis;
    QHash<QString, dados::DataSet *> m_dados;
    std::vector<FiltroExportacao *> m_filtros;
    std::unique_ptr<Preparador> m_preparador;
};

} // namespace relatorio
