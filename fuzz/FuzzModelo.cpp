// libFuzzer target: the report template loader on arbitrary bytes, then the page layout of what
// loads, over small data sets under every user name the reports window presents. A template either
// fails with Erro or lays out; nothing else may happen.
#include "ClientDataSet.h"
#include "Erro.h"
#include "Relatorio.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

struct Ambiente
{
    QString arquivo;
    dados::ClientDataSet dados;
};

Ambiente &ambiente()
{
    static Ambiente *a = [] {
        static int argc = 1;
        static char nome[] = "fuzz_modelo";
        static char *argv[] = { nome, nullptr };
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
        // The reader says why a file gave nothing; a run of many inputs would drown in it.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        static QTemporaryDir pasta;
        auto *novo = new Ambiente;
        novo->arquivo = pasta.filePath(QStringLiteral("modelo.fr3"));
        using dados::FieldType;
        dados::ClientDataSet &d = novo->dados;
        d.addField(QStringLiteral("ID"), FieldType::AutoInc);
        d.addField(QStringLiteral("CLIENTE"), FieldType::WideString, 45);
        d.addField(QStringLiteral("TITULO"), FieldType::WideString, 50);
        d.addField(QStringLiteral("DURACAO"), FieldType::Float);
        d.addField(QStringLiteral("DATA"), FieldType::DateTime);
        d.createDataSet();
        for (int i = 0; i < 25; ++i) {
            d.append();
            d.fieldByName(QStringLiteral("CLIENTE")).setAsString(QStringLiteral("CLIENTE %1").arg(i / 4));
            d.fieldByName(QStringLiteral("TITULO")).setAsString(QStringLiteral("TÍTULO %1").arg(i));
            d.fieldByName(QStringLiteral("DURACAO")).setAsFloat(i * 7.5);
            d.fieldByName(QStringLiteral("DATA")).setAsString(QStringLiteral("16/09/2024"));
            d.post();
        }
        return novo;
    }();
    return *a;
}

const char *const kNomesDados[]
    = { "Data_Relatorio", "DataSumario", "DataClipes", "Data_Log", "Data_PlayList", "Dados" };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, size_t tamanho)
{
    Ambiente &a = ambiente();
    {
        QFile f(a.arquivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char *>(bytes), static_cast<qint64>(tamanho));
    }
    relatorio::Relatorio r;
    for (const char *nome : kNomesDados)
        r.registraDados(QString::fromLatin1(nome), &a.dados);
    try {
        if (!r.carrega(a.arquivo))
            std::abort(); // the file is there
        r.defineVariavel(QStringLiteral("TITULO"), QStringLiteral("'Título'"));
        r.prepara();
    } catch (const Erro &) {
        return 0;
    }
    return 0;
}
