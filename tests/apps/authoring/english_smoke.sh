#!/usr/bin/env bash
# Runs both programs in English in a virtual X display and keeps a
# screenshot of each: the player because the desktop's language is English,
# the editor because the shared setting Language says "en" on a desktop
# that is not. Each must come up under its English title, which only the
# English texts found beside the build give it.
#
#   english_smoke.sh LSNPLAY LSNPROJECT LESSON OUTDIR
# Exit 0 pass, 1 fail, 77 skipped (no virtual display, xdotool or screenshot
# tool). The screenshots are OUTDIR/player.png and OUTDIR/editor.png.
set -uo pipefail
player=$1 editor=$2 lesson=$3 out=$4

source "$(dirname "$0")/smoke_setup.sh"
smoke_require_programs "$player" "$editor"
smoke_require_tools xvfb-run xauth xdotool import convert pulseaudio pactl
smoke_start english "$out"
export LSN_PLAYER_TRACE=1

cat > "$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
player=$1 editor=$2 lesson=$3 work=$4
# Shoots the screen until the window is drawn (the screen is no longer one
# flat colour).
shoot() {
  for _ in $(seq 50); do
    import -window root "$1"
    spread=$(convert "$1" -colorspace Gray -format '%[fx:int(standard_deviation*1000)]' info:)
    [ "${spread:-0}" -ge 100 ] && return 0
    sleep 0.2
  done
  return 1
}
status=0

LANGUAGE= LC_ALL= LC_MESSAGES= LANG=en_US.UTF-8 QT_QPA_PLATFORM=xcb \
  "$player" "$lesson" >"$work/player.log" 2>&1 &
pid=$!
if timeout 30 xdotool search --sync --onlyvisible --name 'Lumo Lesson Player' >/dev/null; then
  # Some seconds into the lesson, so the page shows ink.
  for _ in $(seq 250); do
    grep -q 'elapsed 00:00:0[3-9]' "$work/player.log" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  shoot "$work/player.png" || status=1
else
  echo "FAIL: no player window with the English title"
  status=1
fi
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null

printf '[lsn_v1]\r\nLanguage=en\r\n' > "$LSN_CONFIG_DIR/lsnProjects.ini"
LANGUAGE= LC_ALL= LC_MESSAGES= LANG=C.UTF-8 QT_QPA_PLATFORM=xcb \
  "$editor" >"$work/editor.log" 2>&1 &
pid=$!
if timeout 30 xdotool search --sync --onlyvisible --name 'Lumo Lesson Studio' >/dev/null; then
  shoot "$work/editor.png" || status=1
else
  echo "FAIL: no editor window with the English title"
  status=1
fi
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit "$status"
SESSION
chmod +x "$work/session.sh"
timeout 100 xvfb-run -a -s "-screen 0 1280x800x24" "$work/session.sh" \
  "$player" "$editor" "$lesson" "$work"
status=$?
cp "$work/player.png" "$work/editor.png" "$work/player.log" "$work/editor.log" "$out/" 2>/dev/null
[ "$status" = 0 ] && echo "english smoke test passed: $out/player.png $out/editor.png"
exit "$status"
