#!/bin/sh
# Started by Grelhix, hidden, when its media layer cannot be used on this machine: GStreamer lacks an
# element that the player or one of the station's media formats needs. On Linux there is nothing to
# register: this script only finds out which GStreamer elements are missing and writes each with the
# Debian package that holds it into a report, so that the operator or support can fix the machine.
# It installs nothing, downloads nothing and changes no system file.

relatorio_pasta="${XDG_CACHE_HOME:-$HOME/.cache}/Ravelmont"
relatorio="$relatorio_pasta/registra.log"
mkdir -p "$relatorio_pasta" 2>/dev/null || relatorio=/dev/null

# Element, Debian package and what needs it; the same list as the program's media check.
ELEMENTOS='
uridecodebin gstreamer1.0-plugins-base player
videotestsrc gstreamer1.0-plugins-base player
appsink gstreamer1.0-plugins-base player
capsfilter gstreamer1.0-plugins-base player
deinterlace gstreamer1.0-plugins-good player
videoconvertscale gstreamer1.0-plugins-base player
audioconvert gstreamer1.0-plugins-base player
audioresample gstreamer1.0-plugins-base player
level gstreamer1.0-plugins-good player
audiomixer gstreamer1.0-plugins-base player
volume gstreamer1.0-plugins-base player
fakesink gstreamer1.0-plugins-base player
autoaudiosink gstreamer1.0-plugins-good player
mxfdemux gstreamer1.0-plugins-bad MXF
mpegvideoparse gstreamer1.0-plugins-bad MXF/MPEG-PS
avdec_mpeg2video gstreamer1.0-libav MXF/MPEG-PS
avdec_dnxhd gstreamer1.0-libav MXF
tsdemux gstreamer1.0-plugins-bad MPEG-TS
h264parse gstreamer1.0-plugins-bad MPEG-TS/MP4
avdec_h264 gstreamer1.0-libav MPEG-TS/MP4
aacparse gstreamer1.0-plugins-good MPEG-TS
avdec_aac gstreamer1.0-libav MPEG-TS/MP4
mpegaudioparse gstreamer1.0-plugins-good MPEG-TS/MP3
avdec_mp2float gstreamer1.0-libav MPEG-TS
mpegpsdemux gstreamer1.0-plugins-bad MPEG-PS
qtdemux gstreamer1.0-plugins-good MP4/MOV
avdec_prores gstreamer1.0-libav MOV
avidemux gstreamer1.0-plugins-good AVI
dvdemux gstreamer1.0-plugins-good DV
avdec_dvvideo gstreamer1.0-libav DV
matroskademux gstreamer1.0-plugins-good Matroska
vp8dec gstreamer1.0-plugins-good Matroska
vorbisdec gstreamer1.0-plugins-base Matroska
wavparse gstreamer1.0-plugins-good WAV
mpg123audiodec gstreamer1.0-plugins-good MP3
'

{
    echo "Grelhix: verificação das bibliotecas de mídia em $(date '+%d/%m/%Y %H:%M:%S')"
    if ! command -v gst-inspect-1.0 >/dev/null 2>&1; then
        echo "FALTA: gst-inspect-1.0 (pacote Debian gstreamer1.0-tools)."
    fi
    echo "$ELEMENTOS" | while read -r elemento pacote uso; do
        [ -n "$elemento" ] || continue
        if command -v gst-inspect-1.0 >/dev/null 2>&1 && gst-inspect-1.0 --exists "$elemento" 2>/dev/null; then
            echo "ok: $elemento"
        else
            echo "FALTA: elemento GStreamer $elemento ($uso), do pacote Debian $pacote"
        fi
    done
    faltam=$(echo "$ELEMENTOS" | while read -r elemento pacote uso; do
        [ -n "$elemento" ] || continue
        if ! gst-inspect-1.0 --exists "$elemento" 2>/dev/null; then echo "$pacote"; fi
    done | sort -u | tr '\n' ' ')
    if [ -n "$faltam" ]; then
        echo "Instale, como administrador: apt-get install $faltam"
    fi
} >"$relatorio" 2>&1

exit 0
