// libFuzzer target: the playlist reader on arbitrary bytes, as the rundown preview reads a playout
// file: the items added at the start and again at a clamped place, the totals, every item with its
// start time and attributes, then every item removed in order. The start of each item is the sum of
// the durations before it, and the totals are those of the items.
#include "IMFile.h"
#include "IMProps.h"
#include "XmlPlaylist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

const QString &arquivo()
{
    static const QString caminho = [] {
        static int argc = 1;
        static char nome[] = "fuzz_playlist";
        static char *argv[] = { nome, nullptr };
        new QCoreApplication(argc, argv);
        // The reader says why a file gave nothing; a run of many inputs would drown in it.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        static QTemporaryDir pasta;
        return pasta.filePath(QStringLiteral("playlist.xml"));
    }();
    return caminho;
}

double duracao(const midia::IMFile &item)
{
    const midia::FileInOut pontos = item.inOut();
    return pontos.out > pontos.in ? pontos.out - pontos.in : 0;
}

bool perto(double a, double b)
{
    if (std::isinf(a) || std::isinf(b))
        return a == b;
    return std::fabs(a - b) <= 1e-9 * std::max({ 1.0, std::fabs(a), std::fabs(b) });
}

const char *const kAtributos[]
    = { "arquivo", "in", "out", "idclip", "evento", "idtipo", "codigo", "titulo", "duracao", "infoclip", "" };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dados, size_t tamanho)
{
    {
        QFile f(arquivo());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char *>(dados), static_cast<qint64>(tamanho));
    }
    midia::XmlPlaylist lista;
    int indice = 0;
    lista.add(nullptr, arquivo(), QString(), indice);
    const int primeiraLeitura = lista.totals().count;
    if (indice != primeiraLeitura)
        std::abort();
    // Past the end: clamped to the end.
    indice = primeiraLeitura + 1000;
    lista.add(nullptr, arquivo(), QString(), indice);
    const midia::PlaylistTotals totais = lista.totals();
    if (totais.count != 2 * primeiraLeitura || indice != totais.count)
        std::abort();

    double soma = 0;
    for (int i = 0; i < totais.count; ++i) {
        double inicio = -1;
        QString nome;
        const std::shared_ptr<midia::IMFile> item = lista.itemByIndex(i, inicio, nome);
        if (!item || !perto(inicio, soma) || nome != item->fileName())
            std::abort();
        soma += duracao(*item);
        if (auto *propriedades = dynamic_cast<midia::IMProps *>(item.get()))
            for (const char *atributo : kAtributos)
                (void)propriedades->get(QString::fromLatin1(atributo));
    }
    if (!perto(totais.duration, soma))
        std::abort();
    double inicio = 0;
    QString nome;
    if (lista.itemByIndex(totais.count, inicio, nome) || lista.itemByIndex(-1, inicio, nome))
        std::abort();

    for (int i = 0; i < totais.count; ++i)
        lista.removeByIndex(i);
    if (lista.totals().duration != 0)
        std::abort();
    return 0;
}
