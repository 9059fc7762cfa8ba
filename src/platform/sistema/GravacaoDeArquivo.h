#pragma once

#include <QSaveFile>

// A QSaveFile for large files written often. The disk starts writing every few MiB as the data
// comes, so the sync before the rename waits only for the tail; and the file it replaces is held
// open across the rename and closed on another thread, so freeing its blocks does not hold up the
// caller. The next commit waits for that close, so no more than the old and the new file take
// space at any time, as with a plain QSaveFile.
class GravacaoDeArquivo final : public QSaveFile
{
public:
    explicit GravacaoDeArquivo(const QString &nome);

    // Hides QSaveFile::commit, which is not virtual: call it through this type.
    bool commit();

protected:
    qint64 writeData(const char *data, qint64 len) override;

private:
    qint64 m_escritos = 0;
    qint64 m_enviados = 0;
};
