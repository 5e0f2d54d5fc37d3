#!/usr/bin/env bash
# Runs the real editor in a virtual X display with a private sound server
# whose microphone is a 440 Hz tone: presses R, drags two strokes with the
# mouse, presses S and Ctrl+S, then checks the saved lesson with the lsn
# tool (records, a rendered page with ink, the voice) and keeps screenshots.
# Then records again and kills the editor with SIGKILL mid-recording: the
# journal it leaves must give back the recording but for the last second.
#
#   editor_smoke.sh LSNPROJECT LSN CHECKER OUTDIR
# Exit 0 pass, 1 fail, 77 skipped (no virtual display, xdotool, screenshot
# tool or sound server).
set -uo pipefail
editor=$1 lsn=$2 checker=$3 out=$4

source "$(dirname "$0")/smoke_setup.sh"
smoke_require_programs "$editor" "$lsn" "$checker"
smoke_require_tools xvfb-run xauth xdotool import pulseaudio pactl
smoke_start editor "$out"

lesson="$work/录制 smoke.lsn"
cat > "$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
editor=$1 lesson=$2 work=$3
QT_QPA_PLATFORM=xcb "$editor" "$lesson" >"$work/editor.log" 2>&1 &
pid=$!
# Until the window is shown (a loaded machine starts slowly), then the
# few seconds its start-up steps take after that.
timeout 60 xdotool search --sync --onlyvisible --classname lsnProject >/dev/null
sleep 3
import -window root "$work/shot-start.png"
# The page sits below the menus and tool bars, right of the shape bar.
xdotool mousemove 400 300 click 1
sleep 0.3
xdotool key r
sleep 0.5
xdotool mousemove 200 200 mousedown 1
for x in $(seq 210 10 500); do xdotool mousemove "$x" $((200 + (x - 200) / 3)); done
xdotool mouseup 1
sleep 0.3
xdotool mousemove 250 400 mousedown 1
for y in $(seq 380 -10 250); do xdotool mousemove $((250 + (400 - y))) "$y"; done
xdotool mouseup 1
sleep 3
import -window root "$work/shot-recording.png"
xdotool key s
sleep 0.5
xdotool key ctrl+s
sleep 2
import -window root "$work/shot-saved.png"
kill "$pid"
wait "$pid" 2>/dev/null

# A recording the editor never gets to save.
QT_QPA_PLATFORM=xcb "$editor" "$work/killed.lsn" >"$work/editor-killed.log" 2>&1 &
pid=$!
# Until the window is shown (a loaded machine starts slowly), then the
# few seconds its start-up steps take after that.
timeout 60 xdotool search --sync --onlyvisible --classname lsnProject >/dev/null
sleep 3
xdotool mousemove 400 300 click 1
sleep 0.3
xdotool key r
sleep 0.5
xdotool mousemove 200 500 mousedown 1
for x in $(seq 210 10 600); do xdotool mousemove "$x" 500; done
xdotool mouseup 1
sleep 4.5
kill -KILL "$pid"
wait "$pid" 2>/dev/null
exit 0
SESSION
chmod +x "$work/session.sh"
timeout 150 xvfb-run -a -s "-screen 0 1280x800x24" "$work/session.sh" "$editor" "$lesson" "$work"
cp "$work"/shot-*.png "$work/editor.log" "$out/" 2>/dev/null

failed=0
if [ ! -s "$lesson" ]; then
  echo "FAIL: the lesson was not saved"
  cat "$work/editor.log"
  exit 1
fi
export QT_QPA_PLATFORM=offscreen
"$lsn" info --json "$lesson" >"$work/info.json"
cp "$work/info.json" "$out/"
pens=$(python3 -c 'import json,sys; p=json.load(open(sys.argv[1]))["pages"][0]; print(p["eventCounts"].get("0", 0), p["eventCounts"].get("2", 0), p["audioBytes"], p["duration"])' "$work/info.json")
read -r penPoints pointerMoves audioBytes duration <<<"$pens"
echo "pen points $penPoints, pointer moves $pointerMoves, voice bytes $audioBytes, duration $duration"
if [ "$penPoints" -lt 20 ] || [ "$pointerMoves" -lt 2 ]; then
  echo "FAIL: the strokes were not recorded"
  failed=1
fi
if [ "$audioBytes" -lt 3250 ] || [ $((audioBytes % 1625)) -ne 0 ]; then
  echo "FAIL: the voice is not whole seconds of at least two"
  failed=1
fi
if ! "$lsn" render "$lesson" --page 1 -o "$work/page.png" || ! "$checker" "$work/page.png" 300; then
  echo "FAIL: the rendered page shows no ink"
  failed=1
fi
cp "$work/page.png" "$out/" 2>/dev/null
if ! "$lsn" voice "$lesson" --page 1 -o "$work/voice.wav"; then
  echo "FAIL: the voice cannot be decoded"
  failed=1
else
  # 440 Hz: about 880 sign changes per second of 8 kHz samples.
  crossings=$(python3 - "$work/voice.wav" <<'PY'
import struct, sys, wave
w = wave.open(sys.argv[1])
n = w.getnframes()
s = struct.unpack("<%dh" % n, w.readframes(n))
c = sum(1 for a, b in zip(s, s[1:]) if (a < 0) != (b < 0))
print(int(c / (n / 8000.0)) if n else 0)
PY
)
  echo "voice sign changes per second: $crossings"
  if [ "$crossings" -lt 800 ] || [ "$crossings" -gt 960 ]; then
    echo "FAIL: the voice is not the microphone's tone"
    failed=1
  fi
fi

# The killed recording comes back from its journal.
journals=("$work"/state/*.lsnj)
if [ ! -s "${journals[0]}" ]; then
  echo "FAIL: the killed recording left no journal"
  failed=1
else
  "$lsn" recover --list
  if ! "$lsn" recover "${journals[0]}" -o "$work/recovered.lsn"; then
    echo "FAIL: the journal of the killed recording cannot be recovered"
    failed=1
  else
    read -r penPoints audioBytes < <(python3 -c 'import json,sys; p=json.load(open(sys.argv[1]))["pages"][0]; print(p["eventCounts"].get("0", 0), p["audioBytes"])' <("$lsn" info --json "$work/recovered.lsn"))
    echo "recovered: pen points $penPoints, voice bytes $audioBytes"
    # The stroke (40 pointer moves) ended seconds before the kill, and about
    # five seconds were recorded: at most the last one may be lost, so at
    # least three seconds of voice come back even if the capture started
    # late. A busy machine may deliver some of the moves merged (the window
    # system and Qt fold pointer moves a program has not read yet), so the
    # stroke counts as whole from three quarters of its points on.
    if [ "$penPoints" -lt 30 ] || [ "$audioBytes" -lt 4875 ]; then
      echo "FAIL: the recovered recording lost more than its last second"
      failed=1
    fi
  fi
fi
[ "$failed" = 0 ] && echo "editor smoke test passed"
exit "$failed"
