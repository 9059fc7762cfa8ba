#!/usr/bin/env bash
# Configures and builds Grelhix into build/ (the program folder is build/bin).
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$raiz/scripts/instala-dependencias.sh"
cmake -S "$raiz" -B "$raiz/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$raiz/build" --parallel "$(nproc)"
