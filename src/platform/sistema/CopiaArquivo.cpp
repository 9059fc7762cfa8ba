/*
 * Copies one file onto another block by block and lets pending events run between the blocks.
 * copia sets the state flags, leaves the work to executa and announces the end on both the normal
 * and the failing way out. Slots that run during the copy act on it through the same object, as
 * cancela does by setting a flag that the loop reads after each block.
 */
#include "CopiaArquivo.h"

#include "Erro.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace {

// Whether both paths name the same file (links included): creating the destination would empty the
// source.
bool mesmoArquivo(const QString &a, const QString &b)
{
    // With an error code, equivalent returns false instead of throwing when a path does not exist,
    // the usual case for a new destination.
    std::error_code falha;
    return std::filesystem::equivalent(
        std::filesystem::path(a.toStdString()), std::filesystem::path(b.toStdString()), falha);
}

} // namespace

CopiaArquivo::CopiaArquivo(QObject *parent)
    : QObject(parent)
{ }

void CopiaArquivo::copia()
{
    // Cleared at the start, so a cancela called before copia has no effect on it.
    m_cancelado = false;
    m_emAndamento = true;
    try {
        executa();
    } catch (...) {
        // The flag falls before the signal, so a slot of depoisDeCopiar already sees emAndamento
        // as false.
        m_emAndamento = false;
        emit depoisDeCopiar();
        throw;
    }
    m_emAndamento = false;
    emit depoisDeCopiar();
}

void CopiaArquivo::executa()
{
    const QFileInfo infoOrigem(m_origem);
    if (infoOrigem.isFile())
        emit antesDeAbrir();

    QFile origem(m_origem);
    if (!origem.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível abrir o arquivo \"%1\". %2").arg(m_origem, origem.errorString()));
    // This test must come before the destination is opened, because Truncate empties the file at
    // once.
    if (mesmoArquivo(m_origem, m_destino))
        throw Erro(QStringLiteral("Não foi possível criar o arquivo \"%1\". A origem e o destino são o mesmo arquivo.")
                       .arg(m_destino));
    QFile destino(m_destino);
    if (!destino.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Erro(QStringLiteral("Não foi possível criar o arquivo \"%1\". %2").arg(m_destino, destino.errorString()));

    // The count wraps as the 32-bit count of the callers does.
    quint32 copiados = 0;
    char bloco[TamanhoBloco];
    for (;;) {
        QCoreApplication::processEvents();
        const qint64 lidos = origem.read(bloco, TamanhoBloco);
        if (lidos < 0)
            throw Erro(QStringLiteral("Erro de leitura no arquivo \"%1\". %2").arg(m_origem, origem.errorString()));
        if (destino.write(bloco, lidos) != lidos)
            throw Erro(QStringLiteral("Erro de gravação no arquivo \"%1\". %2").arg(m_destino, destino.errorString()));
        copiados += static_cast<quint32>(lidos);
        emit progresso(static_cast<qint32>(copiados));
        // A short block marks the end: 2500 bytes go as 1024, 1024 and 452, while 2048 bytes need
        // a third, empty read. A cancelled copy leaves here too, keeps the blocks written so far
        // and raises no Erro.
        if (lidos < TamanhoBloco || m_cancelado)
            break;
    }

    // QFile buffers its writes, so a full disk may show only here. Flushing before the date is set
    // also keeps a late write from changing that date.
    if (!destino.flush())
        throw Erro(QStringLiteral("Erro de gravação no arquivo \"%1\". %2").arg(m_destino, destino.errorString()));
    if (m_copiaDataHora)
        destino.setFileTime(infoOrigem.lastModified(), QFileDevice::FileModificationTime);
    destino.close();
}
