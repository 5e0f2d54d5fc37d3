#!/usr/bin/env bash
# The student's pen in the real player, in a virtual X display: xdotool draws
# a stroke over a playing lesson, saves the notes through the file menu and
# its dialog, starts the player again on the lesson, opens the notes through
# the menu and finds the stroke in a screenshot.
#
#   notes_smoke.sh LSNPLAY LESSON OUTDIR
# Exit 0 pass, 1 fail, 77 skipped (no virtual display, xdotool or screenshots).
set -uo pipefail
player=$1 lesson=$2 out=$3

[ -x "$player" ] || { echo "SKIP: $player is not built"; exit 77; }
for tool in xvfb-run xauth import xdotool convert; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d -t lsn-notes-smoke.XXXXXX)
mkdir -p "$work/run" "$work/config" "$work/data" "$out"
chmod 700 "$work/run"
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work/run" LSN_CONFIG_DIR="$work/config" XDG_DATA_HOME="$work/data"
export LSN_PLAYER_TRACE=1 LSN_PLAYER_AUDIO=silent
# The window is found by its Chinese title, whatever the machine's language.
export LANGUAGE=zh_CN

cat > "$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
# $1 player, $2 lesson, $3 work folder
set -u
player=$1 lesson=$2 work=$3
notes=$work/mine.lsnn

# Waits for the trace line that tells where the page and menu are.
geometry() {
  for _ in $(seq 100); do
    line=$(grep -m1 'notes page at' "$1" 2>/dev/null) && { echo "$line"; return; }
    sleep 0.1
  done
}
# Clicks a file-menu item: the menu's title, then the item under it.
menu_item() {
  local line=$1 name=$2
  local mx my dx dy
  mx=$(echo "$line" | sed -E 's/.* menu ([0-9]+),([0-9]+).*/\1/')
  my=$(echo "$line" | sed -E 's/.* menu ([0-9]+),([0-9]+).*/\2/')
  dx=$(echo "$line" | sed -E "s/.* $name \\+([0-9]+),\\+([0-9]+).*/\\1/")
  dy=$(echo "$line" | sed -E "s/.* $name \\+([0-9]+),\\+([0-9]+).*/\\2/")
  xdotool mousemove "$mx" "$my" click 1
  sleep 0.8
  # The menu opens under its title, its left edge at the title's left.
  xdotool mousemove --sync "$((mx - 10 + dx))" "$((my + 12 + dy))" click 1
}
# The visible window titled exactly $1, if there is one.
shown_window() {
  xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1
}
# Opens the file dialog titled $3 through menu item $2. A loaded machine may
# not have shown the menu when the item was clicked, so the menu is tried
# again until the dialog is there.
open_dialog() {
  local line=$1 name=$2 caption=$3
  for _ in 1 2 3 4 5; do
    menu_item "$line" "$name"
    for _ in $(seq 50); do
      dialog=$(shown_window "$caption")
      [ -n "$dialog" ] && return 0
      sleep 0.1
    done
    xdotool key Escape
  done
  return 1
}
# Types a path into the file dialog titled $1 and waits for it to close.
answer_dialog() {
  local caption=$1 path=$2 dialog
  dialog=$(shown_window "$caption")
  [ -n "$dialog" ] || return 1
  xdotool windowfocus --sync "$dialog"
  xdotool key ctrl+a
  xdotool type --delay 15 "$path"
  xdotool key Return
  for _ in $(seq 150); do
    [ -z "$(shown_window "$caption")" ] && return 0
    sleep 0.1
  done
  return 1
}
# Waits until `test` $@ holds, for up to 15 s.
wait_for() {
  for _ in $(seq 150); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

QT_QPA_PLATFORM=xcb "$player" "$lesson" >"$work/trace1.log" 2>&1 &
pid=$!
line=$(geometry "$work/trace1.log")
echo "$line" > "$work/geometry1"
px=$(echo "$line" | sed -E 's/.*notes page at ([0-9]+),([0-9]+).*/\1/')
py=$(echo "$line" | sed -E 's/.*notes page at ([0-9]+),([0-9]+).*/\2/')
sleep 2
# The pencil of width 8 (key 8), then a stroke across the page while it plays.
# No window manager: the window gets the keyboard only when asked.
window=$(xdotool search --name 'Lumo课件播放器' | head -1)
xdotool windowfocus "$window"
sleep 0.3
xdotool key 8
xdotool mousemove "$((px + 150))" "$((py + 120))" mousedown 1
for step in $(seq 1 20); do
  xdotool mousemove "$((px + 150 + step * 10))" "$((py + 120))"
  sleep 0.02
done
xdotool mouseup 1
sleep 0.5
import -window root "$work/drawn.png"
open_dialog "$line" actSaveNotes 保存笔记 && answer_dialog 保存笔记 "$notes"
wait_for test -s "$notes"
kill "$pid"; wait "$pid" 2>/dev/null

QT_QPA_PLATFORM=xcb "$player" "$lesson" >"$work/trace2.log" 2>&1 &
pid=$!
line=$(geometry "$work/trace2.log")
open_dialog "$line" actOpen 打开 && answer_dialog 打开 "$notes"
wait_for grep -q 'notes mine.lsnn: [0-9]* entries$' "$work/trace2.log"
sleep 1
import -window root "$work/reopened.png"
kill "$pid"; wait "$pid" 2>/dev/null
exit 0
SESSION
chmod +x "$work/session.sh"
timeout 120 xvfb-run -a -s "-screen 0 1280x800x24" "$work/session.sh" "$player" "$lesson" "$work"
cp "$work"/*.png "$work"/trace*.log "$out/" 2>/dev/null

failed=0
if [ ! -s "$work/mine.lsnn" ]; then
  echo "FAIL: the notes were not saved"
  failed=1
fi
grep -q 'notes mine.lsnn: [0-9]* entries$' "$work/trace2.log" ||
  { echo "FAIL: the notes file was not opened again"; failed=1; }
# The stroke: blue (palette 13) pixels along its middle, in both shots.
line=$(cat "$work/geometry1" 2>/dev/null)
px=$(echo "$line" | sed -E 's/.*notes page at ([0-9]+),([0-9]+).*/\1/')
py=$(echo "$line" | sed -E 's/.*notes page at ([0-9]+),([0-9]+).*/\2/')
for shot in drawn reopened; do
  blue=0
  for x in 180 220 260 300; do
    pixel=$(convert "$work/$shot.png" -crop "1x1+$((px + x))+$((py + 120))" -depth 8 txt:- |
      sed -n 's/^0,0: *(\([0-9]*,[0-9]*,[0-9]*\).*/\1/p')
    IFS=, read -r r g b <<< "$pixel"
    [ "${b:-0}" -gt 150 ] && [ "${r:-255}" -lt 100 ] && blue=$((blue + 1))
  done
  echo "$shot: $blue of 4 points on the stroke are blue"
  [ "$blue" -ge 3 ] || { echo "FAIL: no stroke in the $shot screenshot"; failed=1; }
done
[ "$failed" = 0 ] && echo "notes smoke test passed"
exit "$failed"
