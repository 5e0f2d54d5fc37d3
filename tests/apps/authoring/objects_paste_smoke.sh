#!/usr/bin/env bash
# Runs the real editor in a virtual X display with a private sound server,
# puts a picture on the real clipboard with xclip, presses R, Ctrl+V, S and
# Ctrl+S, then checks the saved lesson with the lsn tool: the picture's
# placement is recorded and the rendered page shows it.
#
#   objects_paste_smoke.sh LSNPROJECT LSN OUTDIR
# Exit 0 pass, 1 fail, 77 skipped (no virtual display, xdotool, xclip,
# ImageMagick or sound server).
set -uo pipefail
editor=$1 lsn=$2 out=$3

source "$(dirname "$0")/smoke_setup.sh"
smoke_require_programs "$editor" "$lsn"
smoke_require_tools xvfb-run xauth xdotool xclip convert pulseaudio pactl
smoke_start paste "$out"

# A red picture with a blue square in it.
convert -size 120x90 xc:'rgb(220,20,20)' -fill 'rgb(20,20,220)' -draw 'rectangle 40,30 79,59' \
  "$work/picture.png"
lesson="$work/paste.lsn"
cat > "$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
editor=$1 lesson=$2 work=$3
QT_QPA_PLATFORM=xcb "$editor" "$lesson" >"$work/editor.log" 2>&1 &
pid=$!
# Until the window is shown (a loaded machine starts slowly), then the
# few seconds its start-up steps take after that.
timeout 60 xdotool search --sync --onlyvisible --classname lsnProject >/dev/null
sleep 3
xclip -selection clipboard -t image/png -i "$work/picture.png"
xdotool mousemove 600 400 click 1
sleep 0.3
xdotool key r
sleep 1.5
xdotool key ctrl+v
sleep 1.5
import -window root "$work/shot-pasted.png"
xdotool key s
sleep 0.5
xdotool key ctrl+s
sleep 2
kill "$pid"
wait "$pid" 2>/dev/null
exit 0
SESSION
chmod +x "$work/session.sh"
timeout 100 xvfb-run -a -s "-screen 0 1280x800x24" "$work/session.sh" "$editor" "$lesson" "$work"
cp "$work"/shot-*.png "$work/editor.log" "$out/" 2>/dev/null

if [ ! -s "$lesson" ]; then
  echo "FAIL: the lesson was not saved"
  cat "$work/editor.log"
  exit 1
fi
failed=0
export QT_QPA_PLATFORM=offscreen
"$lsn" info --json "$lesson" >"$work/info.json"
cp "$work/info.json" "$out/"
placements=$(python3 -c 'import json,sys; p=json.load(open(sys.argv[1]))["pages"][0]; print(p["eventCounts"].get("14", 0))' "$work/info.json")
echo "picture records: $placements"
if [ "$placements" -lt 1 ]; then
  echo "FAIL: the pasted picture was not recorded"
  failed=1
fi
if ! "$lsn" render "$lesson" --page 1 -o "$work/page.png"; then
  echo "FAIL: the page does not render"
  failed=1
else
  cp "$work/page.png" "$out/"
  # The picture lies at (1, 1): red at (11, 11), blue in its middle.
  red=$(convert "$work/page.png" -format '%[fx:int(255*p{11,11}.r)] %[fx:int(255*p{11,11}.b)]' info:)
  blue=$(convert "$work/page.png" -format '%[fx:int(255*p{61,46}.r)] %[fx:int(255*p{61,46}.b)]' info:)
  echo "rendered: red corner $red, blue middle $blue"
  read -r r b <<<"$red"
  read -r r2 b2 <<<"$blue"
  if [ "$r" -lt 180 ] || [ "$b" -gt 70 ] || [ "$r2" -gt 70 ] || [ "$b2" -lt 180 ]; then
    echo "FAIL: the rendered page does not show the pasted picture"
    failed=1
  fi
fi
[ "$failed" = 0 ] && echo "paste smoke test passed"
exit "$failed"
