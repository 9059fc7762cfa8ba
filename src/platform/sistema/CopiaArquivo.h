#pragma once

#include <QObject>
#include <QString>

// A synchronous file copy in blocks that keeps the user interface alive: before each block the
// pending events are handled. The copy is written into a new file in the destination's folder and
// then renamed over the destination, so an existing file is replaced without asking, a link planted
// under the destination's name is replaced rather than written through, and a copy that fails
// leaves the previous destination as it was and no partial file behind.
// Signals: antesDeAbrir when the source is found, progresso after each block with the running byte
// count, depoisDeCopiar at the end of every copy, also one that failed; the failure then goes on to
// the caller as Erro, its reason in Portuguese.
class CopiaArquivo final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CopiaArquivo)

public:
    static constexpr qint64 TamanhoBloco = 1024 * 1024;

    explicit CopiaArquivo(QObject *parent = nullptr);

    QString origem() const { return m_origem; }
    void defineOrigem(const QString &caminho) { m_origem = caminho; }
    QString destino() const { return m_destino; }
    void defineDestino(const QString &caminho) { m_destino = caminho; }
    // Whether the copy gets the source's date and time (on by default).
    bool copiaDataHora() const { return m_copiaDataHora; }
    void defineCopiaDataHora(bool copia) { m_copiaDataHora = copia; }

    // Copies origem onto destino; throws Erro when the source cannot be read or the destination
    // cannot be created or written.
    void copia();
    // Ends the running copy after the block being copied; what was copied until then takes the
    // destination's name.
    void cancela() { m_cancelado = true; }
    bool emAndamento() const { return m_emAndamento; }

signals:
    void antesDeAbrir();
    void progresso(qint64 copiados);
    void depoisDeCopiar();

private:
    void executa();

    QString m_origem;
    QString m_destino;
    bool m_copiaDataHora = true;
    bool m_cancelado = false;
    bool m_emAndamento = false;
};
