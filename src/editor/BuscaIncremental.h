#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

namespace dados {
class DataSet;
}

// The incremental search of the clip library over its search list: the list goes to the first
// row whose CODIGO immediately followed by TITULO contains the text (both upper-cased), or back to
// its first row when none does; the controls bound to the list are updated once, at the end.
//
//   BuscaIncremental busca(DM->sql_clips_pesquisa);
//   bool achou = busca.procura(Edpesquisa->text());
//
// Every keystroke searches the same rows until the list changes, so the joined, upper-cased texts
// of the list's rows (as filtered) are kept, for as many rows as searches have reached, until the
// list's view version changes (its rows, their values, its filter or its order). A reopening that
// takes the same rows again keeps them.
class BuscaIncremental final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BuscaIncremental)

public:
    explicit BuscaIncremental(dados::DataSet &lista, QObject *parent = nullptr);
    ~BuscaIncremental() override;

    // An empty text matches no row.
    bool procura(const QString &texto);

private:
    void descarta();
    const QString &texto(int linha);

    QPointer<dados::DataSet> m_lista;
    std::vector<QString> m_textos;
    quint64 m_versao = 0;
    bool m_valido = false;
};
