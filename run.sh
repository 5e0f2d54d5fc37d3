#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds, and plays the bundled sample
# lesson in the player. Without a display the player runs in a virtual one
# for a while and leaves a screenshot in out/run-screenshot.png.
# `./run.sh editor [FILE]` builds and starts the authoring program instead;
# `./run.sh platform` a local lesson platform.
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

# ./run.sh platform: builds lsn-platform and serves a local platform from
# ./platform-data (SQLite) with samples/demo.lsn free in a course, a demo
# teacher and a demo student; prints the address the player opens it by.
# Re-running reuses the folder. LSN_PLATFORM_PORT (default 8080),
# LSN_DEMO_TEACHER_PASSWORD and LSN_DEMO_STUDENT_PASSWORD (else made up and
# printed once) are read from the environment.
if [ "${1:-}" = "platform" ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j2 --target lsn-platform lsnPlay
  server=./build/src/server/platform/lsn-platform
  data=./platform-data
  port="${LSN_PLATFORM_PORT:-8080}"
  title=演示课
  admin() { "$server" "$@" --data "$data"; }
  # 16 letters and digits; head reads a fixed count, so no broken pipe.
  new_password() { head -c 18 /dev/urandom | base64 | tr -d '/+=' | cut -c1-16; }
  # NAME ROLE DISPLAY VARIABLE: the user, unless there already; says how
  # its password is known.
  demo_user() {
    if admin user list | cut -f2 | grep -qx "$1"; then
      echo "  $2 $1: there already (password unchanged)"
      return
    fi
    local password="${!4:-}" told="from \$$4"
    if [ -z "$password" ]; then
      password="$(new_password)"
      told="$password   (shown this once)"
    fi
    printf '%s\n' "$password" | admin user add "$1" --role "$2" --display "$3" >/dev/null
    echo "  $2 $1, password $told"
  }
  marker="$data/demo-lesson"
  if [ ! -s "$marker" ]; then
    echo "Making the demo platform in $data:"
    demo_user demo-teacher teacher 演示老师 LSN_DEMO_TEACHER_PASSWORD
    demo_user demo-student student 演示学生 LSN_DEMO_STUDENT_PASSWORD
    room="$(admin room add 演示班 --teacher demo-teacher)"
    admin room member "$room" demo-student
    course="$(admin course add 演示课程 --room "$room")"
    admin section add 第一节 --course "$course" >/dev/null
    admin lesson add samples/demo.lsn --course "$course" --free --title "$title" >"$marker"
  else
    echo "Reusing $data (users: $server user list --data $data)."
  fi
  lesson="$(cat "$marker")"

  coproc platform { exec "$server" serve --listen "127.0.0.1:$port" --data "$data"; }
  pid=$platform_PID
  trap 'kill -TERM "$pid" 2>/dev/null || true' INT TERM
  if ! read -r listening <&"${platform[0]}"; then
    echo "The platform did not start (is port $port taken? LSN_PLATFORM_PORT picks another)." >&2
    wait "$pid" || true
    exit 1
  fi
  base="http://127.0.0.1:$port"
  domain="$(sed -n 's/^LSN_PLATFORM_DOMAIN:STRING=//p' build/CMakeCache.txt)"
  cat <<EOT
Platform $listening, data in $data; Ctrl-C stops it.
Open the demo lesson with the player (it plays while it downloads):
  LSN_PLATFORM_URL=$base ./build/src/apps/player/lsnPlay '$base/lesson/$lesson.lsn?f=0N|$title'
(LSN_PLATFORM_URL makes this platform the programs' own, in place of the
built-in "$domain"; they log in here with it too.)
EOT
  while kill -0 "$pid" 2>/dev/null; do
    wait "$pid" || true
  done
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
