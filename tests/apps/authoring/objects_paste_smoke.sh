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

for program in "$editor" "$lsn"; do
  if [ ! -x "$program" ]; then
    echo "SKIP: $program is not built"
    exit 77
  fi
done
for tool in xvfb-run xauth xdotool xclip convert pulseaudio pactl; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d -t lsn-paste-smoke.XXXXXX)
mkdir -p "$work/run" "$work/home" "$work/config" "$work/state" "$work/data" "$out"
chmod 700 "$work/run" "$work/home"
pulse_pid=
cleanup() {
  [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null && wait "$pulse_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR="$work/run" LSN_CONFIG_DIR="$work/config" LSN_STATE_DIR="$work/state"
export XDG_DATA_HOME="$work/data" HOME="$work/home"

cat > "$work/pulse.pa" <<PA
load-module module-native-protocol-unix auth-anonymous=1 socket=$work/run/native
load-module module-null-sink sink_name=nullsink rate=48000
load-module module-sine-source source_name=tone frequency=440
set-default-sink nullsink
set-default-source tone
PA
pulseaudio -n -F "$work/pulse.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
  >"$work/pulse.log" 2>&1 &
pulse_pid=$!
export PULSE_SERVER="unix:$work/run/native"
for _ in $(seq 50); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
if ! pactl info >/dev/null 2>&1; then
  echo "SKIP: no private sound server could start"
  exit 77
fi

# A red picture with a blue square in it.
convert -size 120x90 xc:'rgb(220,20,20)' -fill 'rgb(20,20,220)' -draw 'rectangle 40,30 79,59' \
  "$work/picture.png"
lesson="$work/paste.lsn"
cat > "$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
editor=$1 lesson=$2 work=$3
QT_QPA_PLATFORM=xcb "$editor" "$lesson" >"$work/editor.log" 2>&1 &
pid=$!
sleep 4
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
timeout 60 xvfb-run -a -s "-screen 0 1280x800x24" "$work/session.sh" "$editor" "$lesson" "$work"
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
