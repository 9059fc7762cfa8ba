#include "ClientDataSet.h"

#include "DataPacket.h"
#include "Erro.h"
#include "OrigemPacote.h"
#include "Registro.h"

#include <QFile>
#include <QSaveFile>

namespace dados {

ClientDataSet::ClientDataSet(QObject *parent)
    : DataSet(parent)
{ }

ClientDataSet::~ClientDataSet()
{
    store().clear();
}

void ClientDataSet::dropRows()
{
    // The rows in the packet's block go with it, without a visit each here.
    if (m_origem)
        for (auto &r : store())
            if (m_origem->noBloco(r.get()))
                (void)r.release();
    store().clear();
    if (m_origem)
        m_origem->esvazia(); // after the rows that read from it; its memory stays for the next load
}

void ClientDataSet::setIndexFieldNames(const QString &fieldName)
{
    setIndexField(fieldName);
}

QString ClientDataSet::indexFieldNames() const
{
    return indexField();
}

void ClientDataSet::createDataSet()
{
    close();
    dropRows();
    m_origem.reset(); // no load to come: its memory goes
    m_autoInc = 1;
    m_changeSeq = 0;
    m_created = true;
    open();
}

void ClientDataSet::emptyDataSet()
{
    const bool aberto = active();
    close();
    dropRows();
    m_origem.reset();
    if (aberto)
        open();
}

void ClientDataSet::doOpen()
{
    if (fieldCount() == 0)
        throw Erro(QStringLiteral("%1: nenhum campo definido").arg(objectName()));
    m_created = true;
}

void ClientDataSet::doClose() { }

void ClientDataSet::applyInsert(Registro &novo)
{
    for (int i = 0; i < fieldCount(); ++i)
        if (field(i).dataType() == FieldType::AutoInc) {
            novo.valores()[static_cast<size_t>(i)] = QVariant(m_autoInc);
            ++m_autoInc;
            break;
        }
    novo.estado = Registro::Estado::Inserido;
    novo.seqInsercao = ++m_changeSeq;
}

void ClientDataSet::applyUpdate(Registro &registro, const std::vector<QVariant> &)
{
    // The original of an unchanged row is kept for the change log; later edits of an inserted or
    // modified row change that row's own version.
    if (registro.estado == Registro::Estado::Inalterado) {
        registro.historico.push_back(Versao { registro.valores(), ++m_changeSeq, 1 });
        registro.estado = Registro::Estado::Modificado;
    }
}

void ClientDataSet::applyDelete(Registro &registro)
{
    if (registro.estado == Registro::Estado::Inserido && registro.historico.empty())
        registro.descartado = true;
    else
        registro.seqApagado = ++m_changeSeq;
}

int ClientDataSet::changeCount() const
{
    int n = 0;
    for (const auto &r : store())
        if (!r->descartado && (r->apagado || r->estado != Registro::Estado::Inalterado))
            ++n;
    return n;
}

void ClientDataSet::loadFromBytes(const QByteArray &packet)
{
    load(QByteArray(packet));
}

bool ClientDataSet::loadFromBytes(const QByteArray &packet, LeitorPacote leitor)
{
    return load(QByteArray(packet), leitor);
}

bool ClientDataSet::load(QByteArray packet, LeitorPacote leitor)
{
    close();
    // The rows go before the packet is read, whatever it holds (a failed load leaves no rows): the
    // reader then uses their memory again.
    dropRows();
    bool direto = false;
    try {
        direto = DataPacket::read(*this, std::move(packet), leitor);
    } catch (...) {
        dropRows();
        throw;
    }
    open();
    return direto;
}

void ClientDataSet::loadFromFile(const QString &path)
{
    close();
    dropRows();
    QFile arquivo(path);
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        dropRows();
        throw Erro(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(path, arquivo.errorString()));
    }
    // Into the buffer of the last load when it has room.
    QByteArray bytes = m_origem ? m_origem->tomaBytes() : QByteArray();
    const qint64 tamanho = arquivo.size();
    if (!bytes.isDetached() || bytes.capacity() < tamanho)
        bytes = QByteArray();
    bytes.resize(tamanho);
    qint64 lidos = 0;
    while (lidos < tamanho) {
        const qint64 n = arquivo.read(bytes.data() + lidos, tamanho - lidos);
        if (n <= 0)
            break;
        lidos += n;
    }
    bytes.resize(lidos);
    bytes += arquivo.readAll(); // what the file grew by meanwhile
    arquivo.close();
    load(std::move(bytes));
}

QByteArray ClientDataSet::saveToBytes() const
{
    if (!active())
        throw Erro(QStringLiteral("%1: conjunto de dados fechado").arg(objectName()));
    return DataPacket::write(*this);
}

void ClientDataSet::saveToFile(const QString &path) const
{
    if (!active())
        throw Erro(QStringLiteral("%1: conjunto de dados fechado").arg(objectName()));
    DataPacket::write(*this, m_gravacao);
    const QByteArray &bytes = m_gravacao;
    // Written whole into a temporary file beside the target and renamed over it: a crash or a full
    // disk leaves the old file.
    QSaveFile arquivo(path);
    if (!arquivo.open(QIODevice::WriteOnly))
        throw Erro(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, arquivo.errorString()));
    if (arquivo.write(bytes) != bytes.size() || !arquivo.commit())
        throw Erro(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, arquivo.errorString()));
}

} // namespace dados
