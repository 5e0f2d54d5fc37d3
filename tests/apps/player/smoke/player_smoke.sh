#!/usr/bin/env bash
# Runs the real player in a virtual X display on a lesson, takes two
# screenshots a few seconds apart and checks that ink appeared on the page
# and that the elapsed time moved. The voice goes to a private sound server
# when one can be started, otherwise to the player's silent output.
#
#   player_smoke.sh LSNPLAY CHECKER LESSON OUTDIR
# Exit 0 pass, 1 fail, 77 skipped (no virtual display or screenshot tool).
set -uo pipefail
player=$1 checker=$2 lesson=$3 out=$4

source "$(dirname "$0")/../../authoring/smoke_setup.sh"
smoke_require_programs "$player" "$checker"
smoke_require_tools xvfb-run xauth import

work=$(mktemp -d -t lsn-player-smoke.XXXXXX)
mkdir -p "$work/run" "$work/home" "$work/config" "$work/data" "$out"
chmod 700 "$work/run" "$work/home"
pulse_pid=
cleanup() {
  [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null && wait "$pulse_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR="$work/run" LSN_CONFIG_DIR="$work/config" XDG_DATA_HOME="$work/data"
export LSN_PLAYER_TRACE=1

if command -v pulseaudio >/dev/null && command -v pactl >/dev/null; then
  cat > "$work/pulse.pa" <<PA
load-module module-native-protocol-unix auth-anonymous=1 socket=$work/run/native
load-module module-null-sink sink_name=nullsink rate=48000
set-default-sink nullsink
PA
  HOME="$work/home" pulseaudio -n -F "$work/pulse.pa" --daemonize=no --exit-idle-time=-1 \
    --use-pid-file=no >"$work/pulse.log" 2>&1 &
  pulse_pid=$!
  export PULSE_SERVER="unix:$work/run/native"
  for _ in $(seq 50); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
  done
fi
if [ -n "$pulse_pid" ] && pactl info >/dev/null 2>&1; then
  echo "sound: private PulseAudio server"
else
  echo "sound: none; the player's silent output keeps time"
  export LSN_PLAYER_AUDIO=silent
  unset PULSE_SERVER
fi

# The screenshots are taken at points of the lesson's own time, read from the
# player's trace, so a slow start on a loaded machine shifts them both alike.
cat > "$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
QT_QPA_PLATFORM=xcb "$1" "$2" >"$3/trace.log" 2>&1 &
pid=$!
elapsed_seconds() {
  grep -o 'elapsed [0-9:]*' "$3/trace.log" 2>/dev/null | tail -1 | cut -d' ' -f2 |
    awk -F: '{ print $1 * 3600 + $2 * 60 + $3 }'
}
wait_for_second() {
  for _ in $(seq 250); do
    kill -0 "$pid" 2>/dev/null || return 1
    [ "$(elapsed_seconds "$@")" -ge "$4" ] 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}
wait_for_second "$@" 3
import -window root "$3/shot1.png"
wait_for_second "$@" 7
import -window root "$3/shot2.png"
kill "$pid"
wait "$pid" 2>/dev/null
exit 0
SESSION
chmod +x "$work/session.sh"
timeout 60 xvfb-run -a -s "-screen 0 1280x800x24" "$work/session.sh" "$player" "$lesson" "$work"
cp "$work/shot1.png" "$work/shot2.png" "$work/trace.log" "$out/" 2>/dev/null

export QT_QPA_PLATFORM=offscreen
failed=0
if ! "$checker" "$work/shot2.png" 300; then
  echo "FAIL: no ink on the page in the screenshot"
  failed=1
fi
last=$(grep -o 'elapsed [0-9:]*' "$work/trace.log" | tail -1 | cut -d' ' -f2)
echo "last elapsed time: ${last:-none}"
seconds=$(echo "${last:-00:00:00}" | awk -F: '{ print $1 * 3600 + $2 * 60 + $3 }')
if [ "$seconds" -lt 3 ]; then
  echo "FAIL: the elapsed time did not move"
  failed=1
fi
ink1=$("$checker" "$work/shot1.png" 0 | grep -o 'ink [0-9]*' | cut -d' ' -f2)
ink2=$("$checker" "$work/shot2.png" 0 | grep -o 'ink [0-9]*' | cut -d' ' -f2)
echo "ink at second 3: ${ink1:-0}, at second 7: ${ink2:-0}"
if [ "${ink2:-0}" -le "${ink1:-0}" ]; then
  echo "FAIL: the drawing did not go on between the screenshots"
  failed=1
fi
[ "$failed" = 0 ] && echo "player smoke test passed"
exit "$failed"
