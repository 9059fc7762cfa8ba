/*
 * Supplies plain reference measurements: a query stepped straight through sqlite3, a generator of
 * clip rows, a median timer and a memory reading. The functions are independent of one another.
 * Callers typically run the generated SQL first, then time leComApiC over those rows with or
 * without medianaMs.
 */
#include "LeituraSqlite.h"

#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace bench {

std::int64_t leComApiC(sqlite3 *db, const char *sql)
{
    // Static, and emptied with clear(), which keeps the capacity: after a first run the same query
    // copies its texts without allocating again. The buffer is shared by all calls, so two threads
    // must not read at once.
    static std::vector<char> textos;
    textos.clear();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        qFatal("%s: %s", sql, sqlite3_errmsg(db));
    const int colunas = sqlite3_column_count(st);
    std::int64_t linhas = 0, inteiros = 0;
    double reais = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++linhas;
        for (int c = 0; c < colunas; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                inteiros += sqlite3_column_int64(st, c);
                break;
            case SQLITE_FLOAT:
                reais += sqlite3_column_double(st, c);
                break;
            case SQLITE_TEXT: {
                // The text is fetched before its length, so the byte count refers to the UTF-8
                // form just returned.
                const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                const int n = sqlite3_column_bytes(st, c);
                const size_t onde = textos.size();
                // Each text is stored as its length followed by its bytes: "CH" takes sizeof(int)
                // + 2 bytes. Nulls and blobs reach the default branch and add nothing.
                textos.resize(onde + sizeof(int) + static_cast<size_t>(n));
                std::memcpy(textos.data() + onde, &n, sizeof(int));
                std::memcpy(textos.data() + onde + sizeof(int), t, static_cast<size_t>(n));
                break;
            }
            default:
                break;
            }
        }
    }
    sqlite3_finalize(st);
    // Keeps the reads from being optimised away.
    if (inteiros == -1 && reais == -1)
        qFatal("impossible sums");
    return linhas;
}

QString sqlDeClipes(int clipes, int presentes, const QString &pastaMidia)
{
    // The recursion stops at clipes - 1 because it starts from 0: for 3 clips it yields 0, 1 and
    // 2. The folder is filled in last, so a percent sign in it is not taken for a marker. Clip 7
    // gets code 00000007, type CP and CUE_OUT 22.
    return QStringLiteral(
        "with recursive n(i) as (select 0 union all select i + 1 from n where i < %1) "
        "insert into clips (CODIGO, TIPO, TITULO, CUE_IN, CUE_OUT, ARQUIVO, CLIENTE, INFO, GRAFICO, DETALHE, FORMATO, "
        "DATA, VALIDADE) select printf('%08d', i), case i % 6 when 0 then 'CH' when 1 then 'CP' when 2 then 'PT' "
        "when 3 then 'VH' when 4 then 'CC' else 'ST' end, 'TÍTULO DO CLIPE ' || i, 1.5, 15 + i % 45, "
        "case when i < %2 then '%3/' else '/home/storage/clips/' end || printf('%08d', i) || '.mp4', "
        "'CLIENTE ' || (i % 37), 'info ' || i, 'CG NÃO VINCULADO', 'detalhe do clipe ' || i, 'HD', "
        "'2024-03-05 00:00:00', 0 from n")
        .arg(clipes - 1)
        .arg(presentes)
        .arg(pastaMidia);
}

double medianaMs(const std::function<void()> &f, int vezes)
{
    std::vector<double> ms;
    for (int i = 0; i < vezes; ++i) {
        const auto inicio = std::chrono::steady_clock::now();
        f();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count());
    }
    std::sort(ms.begin(), ms.end());
    // Five runs give index 2, the true middle; an even count gives the upper of the two middle
    // values. vezes must be at least 1.
    return ms[ms.size() / 2];
}

double memoriaResidenteMiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> partes = f.readAll().split(' ');
    // The second field counts resident pages, hence the page size: 25,600 pages of 4,096 bytes are
    // 100 MiB.
    return partes.size() > 1 ? partes[1].toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0)
                             : 0;
}

} // namespace bench
