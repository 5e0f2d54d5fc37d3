# What the smoke scripts share (sourced, not run): they skip with 77 unless
# every program is built and every tool is installed. The editor's then work
# in a private folder (removed on exit) with their own user folders and a
# private sound server whose microphone is a 440 Hz tone; the player's only
# take the checks.
#
#   smoke_require_programs PROGRAM...
#   smoke_require_tools TOOL...
#   smoke_start NAME OUTDIR   sets $work, exports the folders and PULSE_SERVER

# The programs show their default Chinese texts, which the scripts expect,
# whatever the machine's language (LANGUAGE comes before the locale).
export LANGUAGE=zh_CN

smoke_require_programs() {
  for program in "$@"; do
    if [ ! -x "$program" ]; then
      echo "SKIP: $program is not built"
      exit 77
    fi
  done
}

smoke_require_tools() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed"
      exit 77
    fi
  done
}

smoke_start() {
  work=$(mktemp -d -t "lsn-$1-smoke.XXXXXX")
  mkdir -p "$work/run" "$work/home" "$work/config" "$work/state" "$work/data" "$2"
  chmod 700 "$work/run" "$work/home"
  pulse_pid=
  trap smoke_cleanup EXIT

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
}

smoke_cleanup() {
  [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null && wait "$pulse_pid" 2>/dev/null
  rm -rf "$work"
}
