// The cost of the database's LIKE that folds every letter, at the clip library's scale: the
// six-column search over 150,000 clips, stepped through the sqlite3 C API, with SQLite's own LIKE
// (ASCII letters only) and with AccessSql's in its place. Texts are mostly ASCII, as clip codes,
// titles and paths are, with an accented word in one detail of every hundred.
#include "AccessSql.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kClipes = 150000;

const char *const kBusca = "select * from clips where codigo like'%ESPAÇO%' or titulo like'%ESPAÇO%' or arquivo "
                           "like'%ESPAÇO%' or tipo like'%ESPAÇO%' or cliente like'%ESPAÇO%' or detalhe "
                           "like'%ESPAÇO%' order by codigo";

QTemporaryDir &pasta()
{
    static QTemporaryDir p;
    return p;
}

QByteArray bancoClips()
{
    static const QByteArray caminho = [] {
        const QByteArray c = QDir(pasta().path()).filePath(QStringLiteral("clips.db")).toUtf8();
        sqlite3 *db = nullptr;
        sqlite3_open(c.constData(), &db);
        // One statement makes every row: codes counting down, titles and paths in ASCII, one
        // detail in a hundred with the word searched for.
        const QByteArray sql
            = QByteArrayLiteral(
                  "CREATE TABLE clips (ID INTEGER PRIMARY KEY AUTOINCREMENT, CODIGO VARCHAR(25), TIPO VARCHAR(30), "
                  "TITULO VARCHAR(50), ARQUIVO VARCHAR(255), CLIENTE VARCHAR(100), DETALHE TEXT);"
                  "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ")
            + QByteArray::number(kClipes)
            + QByteArrayLiteral(") INSERT INTO clips (CODIGO, TIPO, TITULO, ARQUIVO, CLIENTE, DETALHE) SELECT "
                                "printf('%08d', ")
            + QByteArray::number(kClipes)
            + QByteArrayLiteral(" - i), CASE i % 2 WHEN 1 THEN 'CH' ELSE 'CP' END, 'TITULO DO CLIPE NUMERO ' || i, "
                                "'/home/storage/CH/' || i || '.mxf', 'Cliente de Teste', CASE WHEN i % 100 = 0 "
                                "THEN 'intervalo com espaço reservado' ELSE 'chamada da programação da tarde' END "
                                "FROM n;");
        sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return c;
    }();
    return caminho;
}

void busca(benchmark::State &state, bool likeDoAccess)
{
    sqlite3 *db = nullptr;
    sqlite3_open(bancoClips().constData(), &db);
    if (likeDoAccess)
        dados::AccessSql::installLike(db);
    int achados = 0;
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, kBusca, -1, &st, nullptr);
        achados = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            ++achados;
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(achados);
    }
    state.counters["achados"] = achados;
    sqlite3_close(db);
}

void BuscaSeisColunas_LikeDoSqlite(benchmark::State &state)
{
    busca(state, false);
}
BENCHMARK(BuscaSeisColunas_LikeDoSqlite)->Unit(benchmark::kMillisecond);

void BuscaSeisColunas_LikeDoAccess(benchmark::State &state)
{
    busca(state, true);
}
BENCHMARK(BuscaSeisColunas_LikeDoAccess)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
