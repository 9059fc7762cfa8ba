#!/bin/sh
# Started by Grelhix, hidden, when its media layer (GStreamer with the playbin element) cannot be
# used on this machine. On Linux there is nothing to register: this script only finds out which
# GStreamer parts are missing and writes what to install into a report, so that the operator or
# support can fix the machine. It installs nothing, downloads nothing and changes no system file.

relatorio_pasta="${XDG_CACHE_HOME:-$HOME/.cache}/Ravelmont"
relatorio="$relatorio_pasta/registra.log"
mkdir -p "$relatorio_pasta" 2>/dev/null || relatorio=/dev/null

{
    echo "Grelhix: verificação das bibliotecas de mídia em $(date '+%d/%m/%Y %H:%M:%S')"
    if ! command -v gst-inspect-1.0 >/dev/null 2>&1; then
        echo "FALTA: gst-inspect-1.0 (pacote Debian gstreamer1.0-tools)."
    fi
    falta=0
    for elemento in playbin videotestsrc appsink level videoconvert audioconvert; do
        if command -v gst-inspect-1.0 >/dev/null 2>&1 && gst-inspect-1.0 --exists "$elemento" 2>/dev/null; then
            echo "ok: $elemento"
        else
            echo "FALTA: elemento GStreamer $elemento"
            falta=1
        fi
    done
    if [ "$falta" -ne 0 ]; then
        echo "Instale, como administrador: apt-get install gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav"
    fi
} >"$relatorio" 2>&1

exit 0
