#pragma once

#include "DataPacket.h"
#include "DataSet.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace dados {

// The in-memory dataset in place of the DataSnap client dataset: its rows live only here and in
// the XML data packet it loads and saves. The change log is always kept (never merged).
//
//   ClientDataSet roteiros;
//   roteiros.addField("ID", FieldType::AutoInc); roteiros.addField("DATA", FieldType::DateTime); ...
//   roteiros.setIndexFieldNames("ORDEM");           // ascending, equal keys keep the store's order
//   roteiros.createDataSet();                        // open, empty, next ID 1
//   roteiros.append(); ...; roteiros.post();         // ID given at post: 1, 2, 3, never reused
//   roteiros.saveToFile(caminho);                    // one pass, replaced atomically (QSaveFile)
//   roteiros.loadFromFile(caminho);                  // Erro: left closed
//
// Closing keeps the rows, change log and next ID; open shows them again on the first row of the
// filtered view. emptyDataSet() drops every row (for tables that must start empty again).
class OrigemPacote;

class ClientDataSet final : public DataSet
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClientDataSet)

public:
    explicit ClientDataSet(QObject *parent = nullptr);
    ~ClientDataSet() override;

    void setIndexFieldNames(const QString &fieldName);
    QString indexFieldNames() const;

    // Opens the dataset with its declared fields and no rows.
    void createDataSet();
    // Drops every row and the change log (the next ID stays); the dataset stays open.
    void emptyDataSet();

    // Closes the dataset, reads the packet and opens it with the packet's rows, change log and next
    // ID; index, filter text and filter switch stay. A file that cannot be read, is not a data
    // packet or declares other fields fails with Erro and leaves the dataset closed.
    void loadFromFile(const QString &path);
    void loadFromBytes(const QByteArray &packet);
    // With the reader chosen; true when the direct reader read the rows.
    bool loadFromBytes(const QByteArray &packet, LeitorPacote leitor);
    // Every row of the store (whatever the filter), the change log and the next ID. Fails with Erro
    // when the dataset is closed or the file cannot be written; the old file then stays whole.
    void saveToFile(const QString &path) const;
    QByteArray saveToBytes() const;

    // Entries of the change log (inserted, modified and deleted rows).
    int changeCount() const;
    qint32 autoIncValue() const { return m_autoInc; }

    // Changes made from beginUndo on can be taken back together: undo() puts the rows, the change
    // log and the next ID back as they were at the outermost beginUndo, with its current row;
    // commitUndo() keeps them. Nested calls count; the outermost one acts.
    void beginUndo();
    void commitUndo();
    void undo();

protected:
    void doOpen() override;
    void doClose() override;
    void applyInsert(Registro &novo) override;
    void applyUpdate(Registro &registro, const std::vector<QVariant> &antigos) override;
    void applyDelete(Registro &registro) override;
    bool keepsDeletedRows() const override { return true; }
    void rowDropped(RegistroPtr registro, size_t posicao) override;
    // Its rows stay while closed, so a reopening takes its last view again unless they changed.
    bool keepsRowsWhenClosed() const override { return true; }

private:
    friend class DataPacket;

    bool load(QByteArray packet, LeitorPacote leitor = LeitorPacote::Qualquer);
    void dropRows();

    // The loaded packet that rows still read their values from; between loads it keeps its memory
    // for the next one.
    std::unique_ptr<OrigemPacote> m_origem;

    // What undo() needs to take one change back.
    struct Desfeito;
    std::vector<Desfeito> m_desfazer;
    int m_niveisDesfazer = 0;
    qint32 m_autoIncAntes = 1;
    quint64 m_changeSeqAntes = 0;
    bool m_ativoAntes = false;
    Bookmark m_atualAntes;

    qint32 m_autoInc = 1;
    quint64 m_changeSeq = 0;
    bool m_created = false;
};

} // namespace dados
