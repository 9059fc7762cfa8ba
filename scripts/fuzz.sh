#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs each for a fixed number of executions; a crash or sanitizer report fails.
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
execucoes="${FUZZ_EXECUCOES:-20000}"
saida="$raiz/build-fuzz"
cmake -S "$raiz/fuzz" -B "$saida" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug > /dev/null
cmake --build "$saida" --parallel "${FUZZ_JOBS:-8}"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
for alvo in FuzzPacote:pacote FuzzFiltro:filtro FuzzPlaylist:playlist FuzzModelo:modelo; do
  programa="${alvo%%:*}"
  sementes="$raiz/fuzz/sementes/${alvo##*:}"
  corpus="$saida/corpus-${alvo##*:}"
  # The templates installed with the program seed the template loader too.
  extras=()
  [ "${alvo##*:}" = modelo ] && extras=("$raiz/resources/Reports")
  mkdir -p "$corpus"
  echo "== $programa: $execucoes execuções"
  (cd "$saida" && "./$programa" -runs="$execucoes" -max_len=8192 -timeout=10 "$corpus" "$sementes" "${extras[@]}")
done
echo "fuzz: nenhuma falha"
