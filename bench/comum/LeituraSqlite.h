#pragma once

#include <QString>

#include <cstdint>
#include <functional>

struct sqlite3;

// The baselines the benchmarks compare the program's reads with.
namespace bench {

// Steps a query through the sqlite3 C API as a dataset reads it: every column by its type, numbers
// as numbers, texts copied into one buffer kept between calls. The rows read.
std::int64_t leComApiC(sqlite3 *db, const char *sql);

// The SQL that adds a station's library to the clips table: clips numbered from 0, in code order,
// over the six default types, those below `presentes` with their file in pastaMidia (as
// "<code>.mp4"), the others naming files under a folder that does not exist.
QString sqlDeClipes(int clipes, int presentes = 0, const QString &pastaMidia = QString());

// Milliseconds of f, the median of several runs.
double medianaMs(const std::function<void()> &f, int vezes = 5);

// Resident memory of the process, in MiB.
double memoriaResidenteMiB();

} // namespace bench
