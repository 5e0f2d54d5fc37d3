#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds, and plays the bundled sample
# lesson in the player. Without a display the player runs in a virtual one
# for a while and leaves a screenshot in out/run-screenshot.png.
# `./run.sh editor [FILE]` builds and starts the authoring program instead.
set -euo pipefail
cd "$(dirname "$0")"
# What running needs, and building on top (not the test and sanitizer tools).
scripts/install-deps.sh --runtime --build
platform="${QT_QPA_PLATFORM:-}"
source scripts/env.sh

# ./run.sh editor [FILE]: builds and starts the authoring program instead.
if [ "${1:-}" = "editor" ]; then
  shift
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j2 --target lsn lsnProject
  editor=./build/src/apps/authoring/lsnProject
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    if [ -n "$platform" ]; then export QT_QPA_PLATFORM="$platform"; else unset QT_QPA_PLATFORM; fi
    exec "$editor" "$@"
  fi
  seconds=20
  echo "No display (DISPLAY is not set): running the editor in a virtual X display for" \
       "$seconds s; the screenshot goes to out/editor-screenshot.png."
  mkdir -p out
  export QT_QPA_PLATFORM=xcb
  xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    "$1" "${@:3}" &
    pid=$!
    sleep "$2"
    import -window root out/editor-screenshot.png
    kill "$pid"
    wait "$pid" 2>/dev/null || true
  ' run "$editor" "$seconds" "$@"
  echo "screenshot: out/editor-screenshot.png"
  exit 0
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2 --target lsn lsnPlay
./build/src/apps/cli/lsn info samples/demo.lsn
./build/src/apps/cli/lsn verify samples/demo.lsn

player=./build/src/apps/player/lsnPlay
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  # A real window: let Qt pick the desktop's platform unless one was asked for.
  if [ -n "$platform" ]; then export QT_QPA_PLATFORM="$platform"; else unset QT_QPA_PLATFORM; fi
  exec "$player" samples/demo.lsn
fi

seconds=20
echo "No display (DISPLAY is not set): playing samples/demo.lsn in a virtual X display for" \
     "$seconds s without sound; the screenshot goes to out/run-screenshot.png."
mkdir -p out
export QT_QPA_PLATFORM=xcb LSN_PLAYER_AUDIO=silent LSN_PLAYER_TRACE=1
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$1" samples/demo.lsn &
  pid=$!
  sleep "$2"
  import -window root out/run-screenshot.png
  kill "$pid"
  wait "$pid" 2>/dev/null || true
' run "$player" "$seconds"
echo "screenshot: out/run-screenshot.png"
