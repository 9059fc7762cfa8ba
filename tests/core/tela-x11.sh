#!/usr/bin/env bash
# The program under X11 with a window manager, as the window system shows it: with the database
# missing, the box and then the settings window of the first show lie above the splash, every
# title is exactly the window's own, and the main window offers no close.
#
#   tela-x11.sh PROGRAM_FOLDER
set -euo pipefail

pasta="$1"
for ferramenta in Xvfb openbox xdotool xprop; do
  command -v "$ferramenta" >/dev/null || { echo "falta $ferramenta" >&2; exit 1; }
done

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/tela-virtual.sh"
temp="$temp_tela"
inicia_tela

mkdir -p "$temp/home/.config/Ravelmont" "$temp/run"
chmod 700 "$temp/run"
cp -r "$pasta" "$temp/bin"
printf '[General]\ndatabase=%s\n' "$temp/nao-existe/kantro.mdb" >"$temp/home/.config/Ravelmont/GRELHIX.conf"
HOME="$temp/home" XDG_CONFIG_HOME="$temp/home/.config" XDG_RUNTIME_DIR="$temp/run" QT_QPA_PLATFORM=xcb \
  "$temp/bin/Grelhix" >"$temp/saida.log" 2>&1 &
acompanha $!

falhas=0
falha() { echo "FALHA: $*" >&2; falhas=$((falhas + 1)); }

janela() {
  for _ in $(seq 200); do
    id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -1 || true)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}
titulo() { xprop -id "$1" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }
# Position of a window in the window manager's stacking order, bottom first.
altura() {
  xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | tr ' ' '\n' | grep -n "^0x" |
    while IFS=: read -r n hex; do if [ $((hex)) -eq "$1" ]; then echo "$n"; fi; done
}
acima_do_splash() {
  local a b
  a="$(altura "$1")"
  b="$(altura "$splash")"
  [ -n "$a" ] && [ -n "$b" ] && [ "$a" -gt "$b" ] || falha "$2 não está acima do splash ($a <= $b)"
}

splash="$(janela KANTRO)" || { cat "$temp/saida.log" >&2; falha "o splash não apareceu"; exit 1; }
caixa="$(janela ZelvANTO)" || { falha "a caixa de falha de conexão não apareceu"; exit 1; }
sleep 0.3
[ "$(titulo "$caixa")" = "ZelvANTO" ] || falha "título da caixa: '$(titulo "$caixa")'"
acima_do_splash "$caixa" "a caixa de falha de conexão"

xdotool windowactivate --sync "$caixa" key Return
setup="$(janela "Setup do sistema ZELVANTO")" || { falha "a janela de configurações não apareceu"; exit 1; }
sleep 0.3
acima_do_splash "$setup" "a janela de configurações"

xdotool windowactivate --sync "$setup" key Escape
principal="$(janela "GRELHIX    - release  Vs. 10.1.12.16")" || { falha "a janela principal não apareceu"; exit 1; }
sleep 0.3
[ "$(titulo "$principal")" = "GRELHIX    - release  Vs. 10.1.12.16" ] || falha "título principal: '$(titulo "$principal")'"
wm_name="$(xprop -id "$principal" WM_NAME | sed -n 's/^WM_NAME([A-Z_]*) = "\(.*\)"$/\1/p')"
[ "$wm_name" = "GRELHIX    - release  Vs. 10.1.12.16" ] || falha "WM_NAME principal: '$wm_name'"
# The Motif hints' functions (second field) leave out closing (bit 0x20).
funcoes="$(xprop -id "$principal" _MOTIF_WM_HINTS | sed -n 's/.* = \([^,]*\), \([^,]*\),.*/\1 \2/p')"
read -r bandeiras funcs <<<"$funcoes"
[ $((bandeiras & 1)) -eq 1 ] && [ $((funcs & 0x20)) -eq 0 ] || falha "a janela principal oferece fechar ($funcoes)"

# No title of the program's windows carries anything after it.
for id in $(xdotool search --name "." 2>/dev/null); do
  case "$(titulo "$id")" in *" — "*) falha "título com acréscimo: '$(titulo "$id")'" ;; esac
done

[ "$falhas" -eq 0 ] && echo "tudo certo"
exit "$falhas"
