#!/usr/bin/env bash
# The page fitted to the window, in a virtual X display: screenshots of the
# real player at two window sizes with "适应窗口" on, and one at 1:1 with
# QT_SCALE_FACTOR=2. Checks that the fitted page keeps its aspect, fills
# the area one way and sits in its middle, that the picture on the screen
# is where the window says the page is, and that at scale factor 2 the page
# takes twice the device pixels. The voice plays on the silent output.
#
#   fit_screenshots.sh LSNPLAY CHECKER LESSON OUTDIR
# Exit 0 pass, 1 fail, 77 skipped (no virtual display or screenshot tool).
set -uo pipefail
player=$1 checker=$2 lesson=$3 out=$4

source "$(dirname "$0")/../../authoring/smoke_setup.sh"
smoke_require_programs "$player" "$checker"
smoke_require_tools xvfb-run xauth import

work=$(mktemp -d -t lsn-fit-shots.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
export LSN_PLAYER_TRACE=1 LSN_PLAYER_AUDIO=silent

# The screenshot waits until the page has played two seconds, read from the
# trace, so a slow start on a loaded machine still shows the window.
cat > "$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
QT_QPA_PLATFORM=xcb "$1" "$2" >"$3/trace.log" 2>&1 &
pid=$!
for _ in $(seq 400); do
  kill -0 "$pid" 2>/dev/null || break
  grep -q '^lsnPlay: elapsed 00:00:0[2-9]' "$3/trace.log" 2>/dev/null && break
  sleep 0.1
done
import -window root "$3/shot.png"
kill "$pid"
wait "$pid" 2>/dev/null
exit 0
SESSION
chmod +x "$work/session.sh"

# shoot NAME FIT WIDTH HEIGHT [SCALE]: one run with its own settings.
shoot() {
  local name=$1 fit=$2 width=$3 height=$4 scale=${5:-}
  local run="$work/$name"
  mkdir -p "$run/config" "$run/data" "$run/rt"
  chmod 700 "$run/rt"
  cat > "$run/config/lsnProjects.ini" <<INI
[lsn_v1]
PlayFitWindow=$fit
PlayUILeft=0
PlayUITop=0
PlayUIWidth=$width
PlayUIHeight=$height
INI
  env XDG_RUNTIME_DIR="$run/rt" LSN_CONFIG_DIR="$run/config" XDG_DATA_HOME="$run/data" \
    ${scale:+QT_SCALE_FACTOR=$scale} \
    timeout 60 xvfb-run -a -s "-screen 0 1600x1000x24" "$work/session.sh" "$player" "$lesson" "$run"
  cp "$run/shot.png" "$out/$name.png" 2>/dev/null
  cp "$run/trace.log" "$out/$name.log" 2>/dev/null
}

shoot small 1 760 560
shoot large 1 1400 900
shoot hidpi 0 700 460 2

export QT_QPA_PLATFORM=offscreen
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# "view page WxH+X+Y area WxH+X+Y scale S ratio R" from a run's trace.
view() { grep -m1 '^lsnPlay: view page' "$out/$1.log" | sed 's/^lsnPlay: //'; }
# The page the checker finds in a screenshot: "W H X Y".
shotPage() { "$checker" "$out/$1.png" 0 | grep -o 'page [0-9x+]*' | tr 'x+' '  ' | cut -d' ' -f2-; }

for name in small large; do
  line=$(view "$name")
  [ -n "$line" ] || { fail "$name: no view line in the trace"; continue; }
  echo "$name: $line; on the screen: $(shotPage "$name")"
  read -r pw ph px py aw ah ax ay scale < <(echo "$line" |
    sed -E 's/view page ([0-9]+)x([0-9]+)\+([0-9-]+)\+([0-9-]+) area ([0-9]+)x([0-9]+)\+([0-9-]+)\+([0-9-]+) scale ([0-9.]+).*/\1 \2 \3 \4 \5 \6 \7 \8 \9/')
  read -r sw sh sx sy < <(shotPage "$name")
  awk -v pw="$pw" -v ph="$ph" -v px="$px" -v py="$py" -v aw="$aw" -v ah="$ah" -v ax="$ax" \
      -v ay="$ay" -v s="$scale" -v sw="$sw" -v sh="$sh" -v sx="$sx" -v sy="$sy" 'BEGIN {
    bad = 0
    if (s >= 1 && pw > aw) { print "not fitted"; bad = 1 }
    if (!((aw - pw <= 1) || (ah - ph <= 1))) { print "fills neither side"; bad = 1 }
    cx = px + pw / 2 - (ax + aw / 2); cy = py + ph / 2 - (ay + ah / 2)
    if (cx > 1 || cx < -1 || cy > 1 || cy < -1) { print "not centred", cx, cy; bad = 1 }
    # The checker takes the longest run of white rows: ink near the top or
    # bottom may cut the page short there, never widen it.
    if (sx - px > 3 || px - sx > 3 || sw - pw > 4 || pw - sw > 4 || sy < py - 3 ||
        sy + sh > py + ph + 3 || sh < ph / 2) {
      print "the picture is not where the page is"; bad = 1 }
    exit bad
  }' || fail "$name"
  echo "$pw $ph" > "$work/$name.size"
done
if [ -s "$work/small.size" ] && [ -s "$work/large.size" ]; then
  read -r w1 h1 < "$work/small.size"
  read -r w2 h2 < "$work/large.size"
  awk -v a="$w1" -v b="$h1" -v c="$w2" -v d="$h2" 'BEGIN {
    r = (a / b) / (c / d); exit !(c > a && r > 0.98 && r < 1.02) }' ||
    fail "the page does not keep its aspect while it grows ($w1x$h1, $w2x$h2)"
fi

line=$(view hidpi)
echo "hidpi: ${line:-no view line}; on the screen: $(shotPage hidpi)"
if [ -z "$line" ]; then
  fail "hidpi: no view line in the trace"
else
  read -r pw aw < <(echo "$line" | sed -E 's/view page ([0-9]+)x.* area ([0-9]+)x.*/\1 \2/')
  ratio=$(echo "$line" | sed -E 's/.*ratio ([0-9.]+).*/\1/')
  read -r sw sh sx sy < <(shotPage hidpi)
  [ "$ratio" = 2 ] || fail "hidpi: the page was not drawn at ratio 2 ($ratio)"
  # What the area shows of the page takes twice the pixels on the screen.
  awk -v pw="$pw" -v aw="$aw" -v sw="$sw" 'BEGIN {
    shown = pw < aw ? pw : aw; d = sw - 2 * shown; exit !(d <= 6 && d >= -6) }' ||
    fail "hidpi: the page takes ${sw} device pixels for ${pw} of the view"
fi
[ "$failed" = 0 ] && echo "fit screenshots passed"
exit "$failed"
