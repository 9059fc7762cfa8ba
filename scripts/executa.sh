#!/usr/bin/env bash
# Builds Grelhix and starts it from its program folder (under Xvfb when there is no display).
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$raiz/scripts/compila.sh" -DGRELHIX_TESTES=OFF
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$raiz/build/bin/Grelhix"
fi
exec "$raiz/build/bin/Grelhix"
