#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Grelhix needs.
# Idempotent: only missing packages are fetched, and the package lists are updated once.
set -euo pipefail

PACOTES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libqt6sql6-sqlite libqt6sql6-odbc libqt6opengl6-dev
  qt6-l10n-tools libgl1-mesa-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-tools
  gstreamer1.0-libav gstreamer1.0-alsa
  libcurl4-openssl-dev libssl-dev openssl ca-certificates
  libsqlite3-dev sqlite3 libpugixml-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang clang-format libclang-rt-14-dev
  python3 python3-aiosmtpd poppler-utils
  xvfb xauth x11-utils xdotool openbox imagemagick
  libfontconfig-dev fonts-dejavu fonts-dejavu-core fonts-liberation fonts-liberation2 fonts-wine
  qt6-translations-l10n
  ffmpeg
)

falta=()
for p in "${PACOTES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    falta+=("$p")
  fi
done

if [ ${#falta[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${falta[@]}"
