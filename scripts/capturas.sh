#!/usr/bin/env bash
# Starts Grelhix under Xvfb with a window manager (on a free display unless -d gives one) and writes a screenshot of each of its windows,
# as the operator sees them, into a folder (default: build/capturas).
#
#   scripts/capturas.sh [-d DISPLAY_NUMBER] [-b BUILD_FOLDER] [-o OUTPUT_FOLDER]
#
# Needs xvfb, openbox, xdotool and imagemagick (scripts/instala-dependencias.sh installs them).
set -euo pipefail

raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tela=""
build="$raiz/build"
saida=""
while getopts "d:b:o:" opcao; do
  case "$opcao" in
    d) tela="${OPTARG#:}" ;;
    b) build="$OPTARG" ;;
    o) saida="$OPTARG" ;;
    *) echo "uso: $0 [-d tela] [-b build] [-o saida]" >&2; exit 2 ;;
  esac
done
saida="${saida:-$build/capturas}"
programa="$build/bin/Grelhix"
[ -x "$programa" ] || { echo "sem $programa: compile antes" >&2; exit 1; }
mkdir -p "$saida"

source "$raiz/scripts/tela-virtual.sh"
temp="$temp_tela"
inicia_tela "$tela"

# A fresh user for every start: settings, runtime folder and a copy of the program folder.
novo_usuario() {
  rm -rf "$temp/home" "$temp/bin"
  mkdir -p "$temp/home/.config" "$temp/home/run"
  chmod 700 "$temp/home/run"
  cp -r "$build/bin" "$temp/bin"
  export HOME="$temp/home" XDG_CONFIG_HOME="$temp/home/.config" XDG_RUNTIME_DIR="$temp/home/run"
}

# Waits for a window whose title is exactly the text; prints its id.
espera_janela() {
  local titulo="$1" id=""
  for _ in $(seq 150); do
    id="$(xdotool search --onlyvisible --name "^$(printf '%s' "$titulo" | sed 's/[].[*^$()+?{|\\]/\\&/g')\$" 2>/dev/null | tail -1 || true)"
    [ -n "$id" ] && { sleep 0.5; echo "$id"; return 0; }
    sleep 0.1
  done
  echo "janela '$titulo' não apareceu" >&2
  return 1
}

captura() {
  import -window root "$saida/$1.png"
  echo "$saida/$1.png"
}

inicia() {
  "$temp/bin/Grelhix" >"$temp/saida.log" 2>&1 &
  programa_pid=$!
  acompanha "$programa_pid"
}

termina() {
  kill "$programa_pid" 2>/dev/null || true
  wait "$programa_pid" 2>/dev/null || true
}

# 1. A database that cannot be opened: the splash, the box above it, then the settings window.
novo_usuario
mkdir -p "$XDG_CONFIG_HOME/Ravelmont"
printf '[General]\ndatabase=%s\n' "$temp/nao-existe/kantro.mdb" >"$XDG_CONFIG_HOME/Ravelmont/GRELHIX.conf"
inicia
caixa="$(espera_janela "ZelvANTO")"
captura 01-falha-de-conexao-sobre-o-splash
xdotool windowactivate --sync "$caixa" key Return
espera_janela "Setup do sistema ZELVANTO" >/dev/null
captura 02-configuracoes-na-primeira-exibicao
termina

# 2. A normal start on the program's own database, with a few clips, clients and aired rows so that
# the grids show rows.
novo_usuario
# The first clip has a real media file (5 s of colour bars and a tone), for the clip edit window.
midia="$temp/midia/clipe1.mp4"
mkdir -p "$temp/midia"
ffmpeg -v error -y -f lavfi -i testsrc2=size=1280x720:rate=25 -f lavfi -i sine=frequency=440 -t 5 \
  -c:v libx264 -pix_fmt yuv420p -c:a aac "$midia"
if command -v sqlite3 >/dev/null; then
  agora="$(date '+%Y-%m-%d %H:%M:%S')"
  {
    for i in $(seq 1 12); do
      tipo=$([ $((i % 3)) -eq 0 ] && echo VH || echo CH)
      arquivo=$([ $((i % 4)) -eq 0 ] && echo "/nao/existe/$i.mxf" || echo "$temp/bin/kantro.mdb")
      if [ "$i" -eq 1 ]; then arquivo="$midia"; fi
      printf "insert into clips (CODIGO, TIPO, TITULO, CUE_IN, CUE_OUT, ARQUIVO, CLIENTE, FORMATO, DATA, VALIDADE) values ('%08d', '%s', 'CLIPE DE EXEMPLO NUMERO %d', 0, %d.5, '%s', 'RAVELMONT', 'HD1080i', '%s', 0);\n" \
        "$i" "$tipo" "$i" $((i * 7)) "$arquivo" "$agora"
      printf "insert into log (PROGRAMA, TITULO, DURACAO, EXIBIDO, HORARIO, CLIENTE, USUARIO) values ('%08d', 'CLIPE DE EXEMPLO NUMERO %d', '00:00:%02d', 'SIM', '%s', 'RAVELMONT', '1');\n" \
        "$i" "$i" $((i * 3)) "$agora"
    done
    echo "insert into clientes (CLIENTE) values ('RAVELMONT'), ('EMISSORA LOCAL'), ('PATROCINADOR');"
  } | sqlite3 "$temp/bin/kantro.mdb"
fi
inicia
principal="$(espera_janela "GRELHIX    - release  Vs. 10.1.12.16")"
xdotool windowactivate --sync "$principal"
sleep 1
captura 03-janela-principal

# A click on the menu bar at x pixels from the window's left edge ("Cadastros" 30, "Setup" 86,
# "Relatórios" 137 in the window's font), or on the client area with "Y=n", then keys to press.
clica_menu() {
  local X Y abaixo=10
  X="$(xwininfo -id "$principal" | awk '/Absolute upper-left X/ {print $4}')"
  Y="$(xwininfo -id "$principal" | awk '/Absolute upper-left Y/ {print $4}')"
  local x=$((X + $1))
  shift
  # "Y=n": a point n pixels below the menu bar, on the window's client area.
  case "${1:-}" in Y=*) abaixo=$((${1#Y=} + 34)); shift ;; esac
  xdotool windowactivate --sync "$principal" mousemove "$x" $((Y + abaixo)) click 1
  sleep 0.5
  [ $# -gt 0 ] && xdotool key "$@"
  sleep 1
}
abre_menu() { clica_menu 30 "$@"; }

# The copy tab of the main window ("Exportação", beside the library's tab), and back.
clica_menu 706 Y=34
captura 03-janela-principal-exportacao
clica_menu 616 Y=34

# "Editar vídeo" of the clip editor, on the first clip (the one with a media file). The window keeps
# its place at the screen's top right, beside the windows shot after it.
clica_menu 473 Y=233
for _ in $(seq 100); do
  edicao="$(xdotool search --onlyvisible --name '^Edição de video' 2>/dev/null | tail -1 || true)"
  [ -n "$edicao" ] && break
  sleep 0.1
done
sleep 2
captura 03-edicao-de-video

abre_menu Down Return
espera_janela "Cadastro de clientes" >/dev/null
captura 04-clientes
xdotool key Escape
sleep 0.5

abre_menu Down Down Return
espera_janela "Cadastro de tipos - modalidades" >/dev/null
captura 05-tipos-de-midia
xdotool key Escape
sleep 0.5

abre_menu Down Down Down Return
sleep 1
captura 06-programas
xdotool key Escape
sleep 0.5

clica_menu 86
espera_janela "Setup do sistema ZELVANTO" >/dev/null
captura 07-setup
xdotool key Escape
sleep 0.5

clica_menu 137
relatorios="$(espera_janela "Emissão de relatórios")"
captura 08-relatorios-comprovante
for aba in 09-relatorios-inventario 10-relatorios-log 11-relatorios-espelho; do
  xdotool windowactivate --sync "$relatorios" key ctrl+Tab
  sleep 0.7
  captura "$aba"
done
xdotool windowactivate --sync "$relatorios" key Escape
sleep 0.5
termina
echo "capturas em $saida"
