#!/usr/bin/env bash
# Runs the real editor in a virtual X display with a private sound server
# whose microphone is a 440 Hz tone: records a stroke on the first page,
# makes a second page from the page menu, goes to it and records another
# stroke, moves it above the first and saves. The lesson must hold the two
# pages in their new order, each with its own voice and ink; the player
# then plays it (offscreen, without sound) to its first drawn record.
#
#   pages_smoke.sh LSNPROJECT LSN LSNPLAY OUTDIR
# Exit 0 pass, 1 fail, 77 skipped (no virtual display, xdotool, screenshot
# tool or sound server).
set -uo pipefail
editor=$1 lsn=$2 player=$3 out=$4

source "$(dirname "$0")/smoke_setup.sh"
smoke_require_programs "$editor" "$lsn"
smoke_require_tools xvfb-run xauth xdotool import pulseaudio pactl
smoke_start pages "$out"

lesson="$work/two pages.lsn"
cat > "$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
editor=$1 lesson=$2 work=$3
QT_QPA_PLATFORM=xcb "$editor" "$lesson" >"$work/editor.log" 2>&1 &
pid=$!
# Until the window is shown (a loaded machine starts slowly), then the
# few seconds its start-up steps take after that.
timeout 60 xdotool search --sync --onlyvisible --classname lsnProject >/dev/null
sleep 3
# First page: a horizontal stroke with two seconds of voice.
xdotool mousemove 400 300 click 1
sleep 0.3
xdotool key r
sleep 0.5
xdotool mousemove 200 250 mousedown 1
for x in $(seq 210 10 500); do xdotool mousemove "$x" 250; done
xdotool mouseup 1
sleep 2.5
xdotool key s
sleep 0.5
# The page menu: its first item makes a page; the name dialog's Enter
# takes the proposed name.
xdotool key alt+p
sleep 0.5
xdotool key Return
sleep 1
xdotool key Return
sleep 1
import -window root "$work/shot-two-pages.png"
# The second entry of the page list.
xdotool mousemove 1150 300 click 1
sleep 1
# Second page: a diagonal stroke with its own voice.
xdotool mousemove 400 300 click 1
sleep 0.3
xdotool key r
sleep 0.5
xdotool mousemove 200 200 mousedown 1
for x in $(seq 210 10 450); do xdotool mousemove "$x" "$x"; done
xdotool mouseup 1
sleep 2.5
xdotool key s
sleep 0.5
# "上移": the fourth item while the page is stopped.
xdotool key alt+p
sleep 0.5
xdotool key --delay 250 Down Down Down Return
sleep 1
import -window root "$work/shot-moved.png"
xdotool key ctrl+s
sleep 2
import -window root "$work/shot-saved.png"
kill "$pid"
wait "$pid" 2>/dev/null
exit 0
SESSION
chmod +x "$work/session.sh"
timeout 150 xvfb-run -a -s "-screen 0 1280x800x24" "$work/session.sh" "$editor" "$lesson" "$work"
cp "$work"/shot-*.png "$work/editor.log" "$out/" 2>/dev/null

if [ ! -s "$lesson" ]; then
  echo "FAIL: the lesson was not saved"
  cat "$work/editor.log"
  exit 1
fi
export QT_QPA_PLATFORM=offscreen
"$lsn" info --json "$lesson" >"$work/info.json"
cp "$work/info.json" "$out/"
failed=0
python3 - "$work/info.json" <<'PY' || failed=1
import json, sys
pages = json.load(open(sys.argv[1]))["pages"]
titles = [p["title"] for p in pages]
print("pages:", titles)
for p in pages:
    print("  %s: pen points %d, voice bytes %d" % (p["title"], p["eventCounts"].get("0", 0), p["audioBytes"]))
ok = titles == ["第 2 节", "第 1 节"]
if not ok:
    print("FAIL: the pages are not in their new order")
for p in pages:
    if p["eventCounts"].get("0", 0) < 10 or p["audioBytes"] < 1625 or p["audioBytes"] % 1625:
        print("FAIL: page %s lacks its own ink or voice" % p["title"])
        ok = False
sys.exit(0 if ok else 1)
PY

# The player plays the first page (the one recorded second) to its first
# drawn record.
if [ -x "$player" ]; then
  LSN_PLAYER_TRACE=1 LSN_PLAYER_AUDIO=silent "$player" "$lesson" >"$work/player.log" 2>&1 &
  player_pid=$!
  for _ in $(seq 100); do
    grep -q " drawn from second " "$work/player.log" && break
    sleep 0.1
  done
  kill "$player_pid" 2>/dev/null
  wait "$player_pid" 2>/dev/null
  if ! grep -q "section 1 of 2 drawn from second" "$work/player.log"; then
    echo "FAIL: the player did not play the lesson"
    cat "$work/player.log"
    failed=1
  fi
fi
[ "$failed" = 0 ] && echo "pages smoke test passed"
exit "$failed"
