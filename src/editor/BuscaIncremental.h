#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

namespace dados {
class DataSet;
class Field;
} // namespace dados

// The incremental search of the clip library over its search list: the list goes to the first
// row whose CODIGO immediately followed by TITULO contains the text (both upper-cased), or back to
// its first row when none does; the controls bound to the list are updated once, at the end.
//
//   BuscaIncremental busca(DM->sql_clips_pesquisa);
//   bool achou = busca.procura(Edpesquisa->text());
//
// Every keystroke searches the same rows until the list changes, so the upper-cased texts of the
// view's rows are kept one after the other in one UTF-8 text, in the view's order and apart by a
// character that nobody types, searched at once, and made as far as a search reaches. A row still
// as read is upper-cased straight from the bytes it was read as; the text of any other row is kept
// by row until the list's rows change (read again, posted, deleted), so that another filter or
// order of the same rows, or a reopening that takes the same rows again, keeps it. While the rows
// stand as the list's last read left them, the texts that read made (SqlQuery::setSearchText) are
// searched instead, filtered or not.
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
    char *espaco(qsizetype bytes);
    void juntaLinha(int linha, const dados::Field &codigo, const dados::Field &titulo);
    int procuraNaVista(const QString &alvo);
    int linhaNoJunto(qsizetype posicao) const;

    QPointer<dados::DataSet> m_lista;
    // By row: the bookmark's number less m_base.
    std::vector<QString> m_textos;
    std::vector<bool> m_feitos;
    quint64 m_base = 0;
    quint64 m_versaoLinhas = 0;
    bool m_valido = false;
    // The view's rows so far, in its order: their texts joined in UTF-8 (up to m_fimDoJunto; the
    // room stays from one search to the next), where each one starts.
    std::vector<char> m_junto;
    qsizetype m_fimDoJunto = 0;
    std::vector<qsizetype> m_inicios;
    quint64 m_versaoVista = 0;
};
