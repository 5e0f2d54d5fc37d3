#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the sanitizer run and the
# fuzzers need. Idempotent: packages already present are skipped, and apt is
# not touched at all when everything is there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libxkbcommon-dev fonts-wqy-microhei
  zlib1g-dev libgsm1-dev libsodium-dev
  libgtest-dev googletest libbenchmark-dev
  clang clang-format libclang-rt-14-dev ccache
  pulseaudio pulseaudio-utils sox ffmpeg espeak-ng
  xvfb xauth imagemagick xdotool xclip
  qt6-multimedia-dev gstreamer1.0-plugins-good gstreamer1.0-plugins-base
  libpulse-dev
  libpoppler-qt6-dev poppler-utils libreoffice-impress-nogui libreoffice-writer-nogui
  # video export (ffprobe from ffmpeg checks the tests' videos)
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
