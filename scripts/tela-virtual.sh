# Sourced by the scripts that run the program under Xvfb: a virtual screen with a window manager,
# a temporary folder, and the end of everything they started when the script ends.
#
#   source scripts/tela-virtual.sh
#   inicia_tela [DISPLAY_NUMBER]   # a free display when none is given; sets DISPLAY
#   acompanha PID                  # a process to end with the script
#   "$temp_tela"                   # removed at the end

temp_tela="$(mktemp -d)"
pids_tela=()

encerra_tela() {
  for p in "${pids_tela[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$temp_tela"
}
trap encerra_tela EXIT

acompanha() { pids_tela+=("$1"); }

inicia_tela() {
  if [ -n "${1:-}" ]; then
    Xvfb ":$1" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    acompanha $!
    export DISPLAY=":$1"
  else
    # The server picks a free display and writes its number.
    exec 3>"$temp_tela/tela"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    acompanha $!
    for _ in $(seq 100); do [ -s "$temp_tela/tela" ] && break; sleep 0.05; done
    export DISPLAY=":$(head -1 "$temp_tela/tela")"
  fi
  for _ in $(seq 100); do xprop -root >/dev/null 2>&1 && break; sleep 0.05; done
  openbox >/dev/null 2>&1 &
  acompanha $!
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.05; done
}
