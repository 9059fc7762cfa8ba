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
// Every keystroke searches the same rows until the list changes, so the joined, upper-cased text
// of each row is kept, made when a search first reaches the row, until the list's rows change (read
// again, posted, deleted): another filter or order of the same rows, or a reopening that takes the
// same rows again, keeps them. The texts of the view's rows also stand one after the other in one
// text, in the view's order and apart by a character that nobody types, searched at once.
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
    int procuraNaVista(const QString &alvo);
    int linhaNoJunto(qsizetype posicao) const;

    QPointer<dados::DataSet> m_lista;
    // By row: the bookmark's number less m_base.
    std::vector<QString> m_textos;
    std::vector<bool> m_feitos;
    quint64 m_base = 0;
    quint64 m_versaoLinhas = 0;
    bool m_valido = false;
    // The view's rows so far, in its order: their texts joined, where each one starts.
    QString m_junto;
    std::vector<qsizetype> m_inicios;
    quint64 m_versaoVista = 0;
};
