#include "ClientDataSet.h"

#include "DataPacket.h"
#include "Erro.h"
#include "OrigemPacote.h"
#include "Registro.h"

#include "ErroDoSistema.h"
#include "GravacaoDeArquivo.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <limits>
#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace dados {

struct ClientDataSet::Desfeito
{
    enum class Tipo { Inserido, Alterado, Apagado };
    Desfeito(Tipo t, Registro *r)
        : tipo(t)
        , registro(r)
    { }
    Tipo tipo;
    Registro *registro;
    // Alterado: the row as it was.
    std::vector<QVariant> valores;
    Registro::Estado estado = Registro::Estado::Inalterado;
    size_t versoes = 0;
    QByteArray pacote;
    std::uint8_t pacoteEstado = 0;
    // Apagado: the change log's mark, and the row itself with its place when it left the store.
    quint64 seqApagado = 0;
    RegistroPtr dono;
    size_t posicao = 0;
};

ClientDataSet::ClientDataSet(QObject *parent)
    : DataSet(parent)
{ }

ClientDataSet::~ClientDataSet()
{
    m_desfazer.clear();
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
    rowsTakenAgain();
}

void ClientDataSet::doClose() { }

void ClientDataSet::applyInsert(Registro &novo)
{
    for (int i = 0; i < fieldCount(); ++i)
        if (field(i).dataType() == FieldType::AutoInc) {
            // The largest 32-bit number is never handed out: the next value after it would not fit.
            if (m_autoInc >= std::numeric_limits<qint32>::max() || m_autoInc < 1)
                throw Erro(QStringLiteral("%1: a linha não foi incluída porque a numeração automática do campo %2 "
                                          "chegou ao limite (%3); nenhuma outra linha pode ser incluída.")
                               .arg(objectName(), field(i).fieldName())
                               .arg(std::numeric_limits<qint32>::max()));
            novo.valores()[static_cast<size_t>(i)] = QVariant(m_autoInc);
            ++m_autoInc;
            break;
        }
    novo.estado = Registro::Estado::Inserido;
    novo.seqInsercao = ++m_changeSeq;
    if (m_niveisDesfazer > 0)
        m_desfazer.emplace_back(Desfeito::Tipo::Inserido, &novo);
}

void ClientDataSet::applyUpdate(Registro &registro, const std::vector<QVariant> &)
{
    if (m_niveisDesfazer > 0) {
        Desfeito d(Desfeito::Tipo::Alterado, &registro);
        d.valores = registro.valores();
        d.estado = registro.estado;
        d.versoes = registro.historico.size();
        d.pacote = registro.pacote;
        d.pacoteEstado = registro.pacoteEstado;
        m_desfazer.push_back(std::move(d));
    }
    // The original of an unchanged row is kept for the change log; later edits of an inserted or
    // modified row change that row's own version.
    if (registro.estado == Registro::Estado::Inalterado) {
        registro.historico.push_back(Versao { registro.valores(), ++m_changeSeq, 1 });
        registro.estado = Registro::Estado::Modificado;
    }
}

void ClientDataSet::applyDelete(Registro &registro)
{
    if (m_niveisDesfazer > 0) {
        Desfeito d(Desfeito::Tipo::Apagado, &registro);
        d.seqApagado = registro.seqApagado;
        m_desfazer.push_back(std::move(d));
    }
    if (registro.estado == Registro::Estado::Inserido && registro.historico.empty())
        registro.descartado = true;
    else
        registro.seqApagado = ++m_changeSeq;
}

void ClientDataSet::rowDropped(RegistroPtr registro, size_t posicao)
{
    if (m_niveisDesfazer == 0 || m_desfazer.empty() || m_desfazer.back().registro != registro.get())
        return;
    m_desfazer.back().dono = std::move(registro);
    m_desfazer.back().posicao = posicao;
}

void ClientDataSet::beginUndo()
{
    if (m_niveisDesfazer++ > 0)
        return;
    m_desfazer.clear();
    m_autoIncAntes = m_autoInc;
    m_changeSeqAntes = m_changeSeq;
    m_ativoAntes = active();
    m_atualAntes = bookmark();
}

void ClientDataSet::commitUndo()
{
    if (m_niveisDesfazer == 0 || --m_niveisDesfazer > 0)
        return;
    m_desfazer.clear();
}

void ClientDataSet::undo()
{
    if (m_niveisDesfazer == 0 || --m_niveisDesfazer > 0)
        return;
    // A row still being edited or added is dropped with the rest.
    if (inEditMode())
        cancel();
    // store() forgets a view kept while closed: the rows change under it.
    std::vector<RegistroPtr> &linhas = store();
    for (auto d = m_desfazer.rbegin(); d != m_desfazer.rend(); ++d) {
        Registro *r = d->registro;
        switch (d->tipo) {
        case Desfeito::Tipo::Inserido: {
            const auto it
                = std::find_if(linhas.rbegin(), linhas.rend(), [r](const RegistroPtr &p) { return p.get() == r; });
            if (it != linhas.rend())
                linhas.erase(std::next(it).base());
            break;
        }
        case Desfeito::Tipo::Alterado:
            r->valoresLidos() = std::move(d->valores);
            r->estado = d->estado;
            r->historico.resize(d->versoes);
            r->pacote = std::move(d->pacote);
            r->pacoteEstado = d->pacoteEstado;
            calculate(*r);
            break;
        case Desfeito::Tipo::Apagado:
            r->seqApagado = d->seqApagado;
            if (d->dono) {
                r->descartado = false;
                linhas.insert(linhas.begin() + static_cast<std::ptrdiff_t>(std::min(d->posicao, linhas.size())),
                    std::move(d->dono));
            } else {
                r->apagado = false;
            }
            break;
        }
    }
    m_desfazer.clear();
    m_autoInc = m_autoIncAntes;
    m_changeSeq = m_changeSeqAntes;
    if (m_ativoAntes && !active())
        open();
    if (active())
        restoreView(m_atualAntes);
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
#if defined(__GLIBC__)
    // The reader's lines and change log were freed in the middle of the heap, where the allocator
    // keeps their pages: a large store would carry them (about 100 bytes a row) until the next load.
    malloc_trim(0);
#endif
    open();
    return direto;
}

void ClientDataSet::loadFromFile(const QString &path)
{
    close();
    dropRows();
    QFile arquivo(path);
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        const int codigo = errno;
        dropRows();
        throw Erro(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2.")
                       .arg(path, ErroDoSistema::motivo(codigo == 0 ? EACCES : codigo)));
    }
    try {
        // Into the buffer of the last load when it has room.
        QByteArray bytes = m_origem ? m_origem->tomaBytes() : QByteArray();
        const qint64 tamanho = arquivo.size();
        if (!bytes.isDetached() || bytes.capacity() < tamanho)
            bytes = QByteArray();
        if (tamanho > std::numeric_limits<qsizetype>::max() - 64)
            throw std::bad_alloc();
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
    } catch (const std::bad_alloc &) {
        // Everything the load took goes: the program goes on without these rows.
        close();
        dropRows();
        m_origem.reset();
        throw Erro(QStringLiteral("O arquivo \"%1\" é grande demais para a memória disponível (%2 bytes) e não "
                                  "foi carregado; o arquivo não foi alterado.")
                       .arg(path)
                       .arg(QFileInfo(path).size()));
    } catch (const Erro &e) {
        throw Erro(QStringLiteral("O arquivo \"%1\" não pôde ser lido: %2").arg(path, e.mensagem()));
    }
}

QByteArray ClientDataSet::saveToBytes() const
{
    if (!active())
        failClosed();
    return DataPacket::write(*this);
}

void ClientDataSet::saveToFile(const QString &path) const
{
    if (!active())
        failClosed();
    // Written block by block into a temporary file beside the target and renamed over it: a crash
    // or a full disk leaves the old file, and no copy of the whole packet is held in memory.
    GravacaoDeArquivo arquivo(path);
    errno = 0;
    bool ok = arquivo.open(QIODevice::WriteOnly);
    ok = ok && DataPacket::write(*this, arquivo);
    ok = ok && arquivo.flush();
    const int codigo = errno;
#if defined(__GLIBC__)
    // The buffers of the writer's parts were freed in the middle of the heap, where the allocator
    // keeps their pages (several MiB) until the next save.
    if (store().size() > 2 * DataPacket::kLinhasPorParte)
        malloc_trim(0);
#endif
    if (!ok || !arquivo.commit()) {
        const int motivo = codigo != 0 ? codigo : errno;
        const qint64 escritos = arquivo.size();
        arquivo.cancelWriting();
        throw Erro(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2. O arquivo anterior ficou como "
                                  "estava.")
                       .arg(path, ErroDoSistema::motivoDaGravacao(path, escritos + 1, motivo)));
    }
}

} // namespace dados
