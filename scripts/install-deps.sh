#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the sanitizer run and the
# fuzzers need. Idempotent: packages already present are skipped, and apt is
# not touched at all when everything is there.
#
#   scripts/install-deps.sh              everything (PACKAGES and RUNTIME)
#   scripts/install-deps.sh --runtime    only what running the programs needs:
#                                        an installation or a package
#   scripts/install-deps.sh --build      what building needs: PACKAGES without
#                                        the tools only the checks use
#   scripts/install-deps.sh ... --list   print the packages instead
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libxkbcommon-dev fonts-wqy-microhei
  qt6-l10n-tools qt6-tools-dev # lupdate and lrelease: the English texts
  zlib1g-dev libgsm1-dev libsodium-dev
  libgtest-dev googletest libbenchmark-dev
  clang clang-format libclang-rt-14-dev ccache
  pulseaudio pulseaudio-utils sox ffmpeg espeak-ng
  xvfb xauth imagemagick xdotool xclip
  qt6-multimedia-dev gstreamer1.0-plugins-good gstreamer1.0-plugins-base
  libpulse-dev
  libsoundtouch-dev # playback speed: time-stretching the voice
  libpoppler-qt6-dev poppler-utils libreoffice-impress-nogui libreoffice-writer-nogui
  qt6-svg-dev libxml2-utils man-db appstream desktop-file-utils shared-mime-info xdg-utils qt6-translations-l10n
  qt6-image-formats-plugins # WebP pictures inserted on a page (PNG is Qt's own, SVG qt6-svg's)
  locales # the tests rerun under zh_CN.GB18030
  openssl # the network tests' private certificate authority
  # video export (ffprobe from ffmpeg checks the tests' videos)
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  # the platform server: Beast/Asio, its embedded database
  libboost1.81-dev libsqlite3-dev
  libpqxx-dev postgresql # the shared store; the tests run their own server
)

# Running the installed programs: the libraries they link, Qt's plugins (the
# display, sound through GStreamer), fonts for the Chinese texts, Qt's own
# translations, LibreOffice for slide-show pages and document import, and
# the tools the file association and the help links call. No compilers,
# headers or test tools.
RUNTIME=(
  libc6 libstdc++6 libgcc-s1 zlib1g libgsm1 libsodium23 libpulse0 libsoundtouch1
  libavformat59 libavcodec59 libswscale6 libswresample4 libavutil57
  libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6multimedia6
  libqt6multimediawidgets6 qt6-qpa-plugins libpoppler-qt6-3 libqt6svg6 qt6-image-formats-plugins
  gstreamer1.0-plugins-good gstreamer1.0-plugins-base
  fonts-wqy-microhei qt6-translations-l10n
  libreoffice-impress-nogui libreoffice-writer-nogui
  shared-mime-info desktop-file-utils xdg-utils
  libsqlite3-0 libpqxx-6.4
)

# Only the tests, the formatting check, the sanitizer runs and the fuzzers
# use these; --build leaves them out.
CHECKS_ONLY=(
  clang clang-format libclang-rt-14-dev
  pulseaudio pulseaudio-utils sox ffmpeg espeak-ng xdotool xclip
  poppler-utils libxml2-utils man-db appstream locales postgresql
)

selected=()
list=0
for argument in "$@"; do
  case "$argument" in
    --runtime) selected+=("${RUNTIME[@]}") ;;
    --build)
      for p in "${PACKAGES[@]}"; do
        [[ " ${CHECKS_ONLY[*]} " == *" $p "* ]] || selected+=("$p")
      done
      ;;
    --list) list=1 ;;
    *)
      echo "usage: $0 [--runtime] [--build] [--list]" >&2
      exit 2
      ;;
  esac
done
if [ ${#selected[@]} -eq 0 ]; then
  selected=("${PACKAGES[@]}" "${RUNTIME[@]}")
fi
# Each package once, in the order first named.
PACKAGES=()
for p in "${selected[@]}"; do
  [[ " ${PACKAGES[*]} " == *" $p "* ]] || PACKAGES+=("$p")
done
if [ "$list" -eq 1 ]; then
  printf '%s\n' "${PACKAGES[@]}"
  exit 0
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# The locale the tests rerun under, made once when the locales package is
# there (it is part of the checks' packages).
gb18030_locale() {
  if command -v localedef >/dev/null && ! locale -a 2>/dev/null | grep -qi '^zh_CN\.gb18030$'; then
    ${SUDO:-} localedef -i zh_CN -f GB18030 zh_CN.GB18030
  fi
}

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if [ ${#missing[@]} -eq 0 ]; then
  [[ " ${PACKAGES[*]} " != *" locales "* ]] || gb18030_locale
  exit 0
fi

echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# The server package starts the system's own PostgreSQL when installed; the
# tests make clusters of their own, so a temporary policy-rc.d keeps every
# service from starting during the install (and is removed after).
guard=""
if [ ! -e /usr/sbin/policy-rc.d ]; then
  guard=/usr/sbin/policy-rc.d
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$guard" >/dev/null
  $SUDO chmod 755 "$guard"
  trap '$SUDO rm -f "$guard"' EXIT
fi
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
[[ " ${PACKAGES[*]} " != *" locales "* ]] || gb18030_locale
