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
        sqlite3_exec(db,
            "CREATE TABLE clips (ID INTEGER PRIMARY KEY AUTOINCREMENT, CODIGO VARCHAR(25), TIPO VARCHAR(30), "
            "TITULO VARCHAR(50), ARQUIVO VARCHAR(255), CLIENTE VARCHAR(100), DETALHE TEXT); BEGIN;",
            nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db,
            "INSERT INTO clips (CODIGO, TIPO, TITULO, ARQUIVO, CLIENTE, DETALHE) VALUES (?,?,?,?,?,?)", -1, &st,
            nullptr);
        for (int i = 0; i < kClipes; ++i) {
            const QByteArray codigo = QByteArray::number(kClipes - i).rightJustified(8, '0');
            const QByteArray titulo = "TITULO DO CLIPE NUMERO " + QByteArray::number(i);
            const QByteArray arquivo = "/home/storage/CH/" + codigo + ".mxf";
            const QByteArray detalhe = i % 100 ? QByteArray("chamada da programação da tarde")
                                               : QByteArray("intervalo com espaço reservado");
            sqlite3_bind_text(st, 1, codigo.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, i % 2 ? "CH" : "CP", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 3, titulo.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 4, arquivo.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 5, "Cliente de Teste", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 6, detalhe.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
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
