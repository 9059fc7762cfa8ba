#!/usr/bin/env bash
# Builds Grelhix with its tests and runs them all with CTest.
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$raiz/scripts/compila.sh" -DGRELHIX_TESTES=ON
cd "$raiz/build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
