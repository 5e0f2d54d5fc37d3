#!/usr/bin/env bash
# Installs the build into a private prefix and checks what a desktop needs of
# it: the programs (the player byte for byte, trailer included), the desktop
# entries, the player's file types (courseware by name and by its magic
# bytes, notes and artworks by name) with their icons, the
# icons at the sizes they claim, the thumbnailer as a file manager runs it,
# the software centres' metainfo and the man pages.
#
#   install_check.sh CMAKE BUILD_DIR LESSON INSTALL_DEPS
# Exit 0 pass, 1 fail, 77 skipped (a tool a check needs is missing; the
# checks that could run have passed).
set -uo pipefail
cmake=$1 build=$2 lesson=$3 install_deps=$4

work=$(mktemp -d -t lsn-install-check.XXXXXX)
player_pid=
trap '[ -n "$player_pid" ] && kill "$player_pid" 2>/dev/null; rm -rf "$work"' EXIT
prefix="$work/prefix"
share="$prefix/share"
failures=0
skipped=()

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
have() {
  if command -v "$1" >/dev/null; then return 0; fi
  skipped+=("$1 is not installed: $2")
  return 1
}
# Width and height of a PNG, from its header.
png_size() {
  local bytes
  bytes=$(od -An -tu1 -j16 -N8 "$1" 2>/dev/null | tr -s ' ' ' ')
  # shellcheck disable=SC2086
  set -- $bytes
  [ $# -eq 8 ] || return 1
  echo "$(( ($1 << 24) | ($2 << 16) | ($3 << 8) | $4 ))x$(( ($5 << 24) | ($6 << 16) | ($7 << 8) | $8 ))"
}
# Value of KEY in the first group of a desktop-style file.
entry_value() {
  sed -n "s/^$2=//p" "$1" | head -n 1
}

if ! "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi

# Everything the installation must hold.
expected=(
  bin/lsn bin/lsnPlay bin/lsnProject
  share/applications/lsn-player.desktop share/applications/lsn-editor.desktop
  share/mime/packages/lsn.xml
  share/thumbnailers/lsn.thumbnailer
  share/man/man1/lsn.1 share/man/man1/lsnPlay.1 share/man/man1/lsnProject.1
  share/metainfo/localhost.lsn_platform.player.metainfo.xml
  share/metainfo/localhost.lsn_platform.editor.metainfo.xml
  share/icons/hicolor/scalable/apps/lsn-player.svg
  share/icons/hicolor/scalable/apps/lsn-editor.svg
)
# The player's files: courseware, a student's notes, an artwork.
file_types=(application/x-lsn application/x-lsnn application/x-lsnf)
for type in "${file_types[@]}"; do
  expected+=(share/icons/hicolor/scalable/mimetypes/${type/\//-}.svg)
done
for size in 16 32 48 64 128 256; do
  expected+=(share/icons/hicolor/${size}x${size}/apps/lsn-player.png
             share/icons/hicolor/${size}x${size}/apps/lsn-editor.png)
  for type in "${file_types[@]}"; do
    expected+=(share/icons/hicolor/${size}x${size}/mimetypes/${type/\//-}.png)
  done
done
# The English texts, which the installed programs look for under share.
expected+=(share/lsn/translations/lsn_en.qm)
for file in "${expected[@]}"; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
for program in lsn lsnPlay lsnProject; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
done
# A self-playing lesson is the installed player with a lesson appended: the
# player must keep the trailer that says nothing is appended yet.
cmp -s "$build/src/apps/player/lsnPlay" "$prefix/bin/lsnPlay" ||
  fail "the installed lsnPlay differs from the built one"
"$prefix/bin/lsn" extract "$prefix/bin/lsnPlay" "$work/none.lsn" 2>/dev/null
[ $? -eq 1 ] || fail "lsn extract does not find the installed player empty"

for png in $(cd "$share/icons/hicolor" && find . -name '*.png'); do
  folder=${png#./}
  folder=${folder%%/*}
  size=$(png_size "$share/icons/hicolor/$png") || size="not a PNG"
  [ "$size" = "$folder" ] || fail "icon $png is $size"
done

# The desktop entries: valid, and naming what the installation holds.
validate=
have desktop-file-validate "desktop entries not validated" && validate=desktop-file-validate
for desktop in "$share"/applications/*.desktop; do
  name=$(basename "$desktop")
  if [ -n "$validate" ]; then
    "$validate" "$desktop" || fail "$name does not validate"
  fi
  exec_line=$(entry_value "$desktop" Exec)
  program=${exec_line%% *}
  [ -x "$prefix/bin/$program" ] || fail "$name runs $program, which is not installed"
  [[ "$exec_line" == *" %f" ]] || fail "$name does not pass the file: $exec_line"
  icon=$(entry_value "$desktop" Icon)
  [ -f "$share/icons/hicolor/48x48/apps/$icon.png" ] || fail "$name shows icon $icon, not installed"
  grep -q '^Categories=.*Education;' "$desktop" || fail "$name is not in Education"
  for type in $(entry_value "$desktop" MimeType | tr ';' ' '); do
    grep -q "<mime-type type=\"$type\">" "$share/mime/packages/lsn.xml" ||
      fail "$name opens $type, which lsn.xml does not define"
  done
done

# Each type names its icon, and the player entry opens every one of them.
for type in "${file_types[@]}"; do
  grep -A4 "<mime-type type=\"$type\">" "$share/mime/packages/lsn.xml" |
    grep -q "<icon name=\"${type/\//-}\"/>" || fail "$type does not name its icon"
done
# Double-clicking a lesson, notes or an artwork opens it in the player.
if have xdg-mime "the type's handler not queried"; then
  for type in "${file_types[@]}"; do
    handler=$(XDG_DATA_HOME="$work/user-data" XDG_CONFIG_HOME="$work/user-config" \
      XDG_DATA_DIRS="$share" XDG_CURRENT_DESKTOP=GNOME xdg-mime query default "$type")
    [ "$handler" = "lsn-player.desktop" ] || fail "$type files open with '$handler'"
  done
fi

# The file type: a lesson is recognised by its name and, renamed, by its
# first bytes; another file is not taken for one.
if have xmllint "lsn.xml not checked as XML"; then
  xmllint --noout "$share/mime/packages/lsn.xml" || fail "lsn.xml is not well-formed"
fi
if have update-mime-database "file type not compiled" && have gio "file type not queried"; then
  if update-mime-database "$share/mime" >"$work/mime.log" 2>&1; then
    cp "$lesson" "$work/lesson.lsn"
    cp "$lesson" "$work/renamed-lesson"
    printf 'plain text, not a lesson\n' >"$work/notes.txt"
    head -c 64 /dev/urandom >"$work/random-bytes"
    mkdir -p "$work/user-data"
    type_of() {
      XDG_DATA_HOME="$work/user-data" XDG_DATA_DIRS="$share:/usr/share" \
        gio info -a standard::content-type "$1" 2>/dev/null |
        sed -n 's/^ *standard::content-type: //p'
    }
    for file in lesson.lsn renamed-lesson; do
      type=$(type_of "$work/$file")
      [ "$type" = "application/x-lsn" ] || fail "$file is taken for '$type'"
    done
    for file in notes.txt random-bytes; do
      type=$(type_of "$work/$file")
      [ "$type" != "application/x-lsn" ] || fail "$file is taken for a lesson"
    done
    # Notes and artworks are zlib streams with no signature of their own:
    # known by name, and renamed they are taken for none of the three.
    zlib_notes='\x78\xda\x63\x60\x40\x00\x00\x00\x0c\x00\x01' # one empty entry
    printf "$zlib_notes" >"$work/student.lsnn"
    printf "$zlib_notes" >"$work/work.lsnf"
    printf "$zlib_notes" >"$work/renamed-notes"
    for pair in student.lsnn=application/x-lsnn work.lsnf=application/x-lsnf; do
      type=$(type_of "$work/${pair%%=*}")
      [ "$type" = "${pair#*=}" ] || fail "${pair%%=*} is taken for '$type'"
    done
    type=$(type_of "$work/renamed-notes")
    [[ " ${file_types[*]} " != *" $type "* ]] || fail "renamed-notes is taken for '$type'"
  else
    cat "$work/mime.log"
    fail "update-mime-database refuses the installed type"
  fi
fi

# The thumbnailer, run as a file manager runs it: its Exec line with the
# lesson, the output file and the size filled in, in the environment of a
# desktop session (a platform asked for) but without its display, as
# sandboxed thumbnailers run.
thumbnailer="$share/thumbnailers/lsn.thumbnailer"
exec_line=$(entry_value "$thumbnailer" Exec)
for size in 128 256; do
  cp "$lesson" "$work/lesson for thumbnail.lsn"
  read -r -a words <<<"${exec_line}"
  args=()
  for word in "${words[@]}"; do
    case "$word" in
      %i) args+=("$work/lesson for thumbnail.lsn") ;;
      %o) args+=("$work/thumbnail-$size.png") ;;
      %s) args+=("$size") ;;
      %u) args+=("file://$work/lesson%20for%20thumbnail.lsn") ;;
      *) args+=("$word") ;;
    esac
  done
  if ! env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb PATH="$prefix/bin:$PATH" \
    "${args[@]}" >"$work/thumbnail.log" 2>&1; then
    cat "$work/thumbnail.log"
    fail "the thumbnailer fails at size $size"
    continue
  fi
  thumb=$(png_size "$work/thumbnail-$size.png") || thumb="not a PNG"
  width=${thumb%x*} height=${thumb#*x}
  if [ "$thumb" = "not a PNG" ] || [ "$width" -gt "$size" ] || [ "$height" -gt "$size" ] ||
     { [ "$width" -ne "$size" ] && [ "$height" -ne "$size" ]; }; then
    fail "the thumbnail at size $size is $thumb"
  fi
done

# Every library the programs link comes from a package the run-time
# set-up installs (install-deps.sh --runtime).
if have dpkg-query "run-time packages not checked" && have readelf "run-time packages not checked"; then
  runtime=" $("$install_deps" --runtime --list | tr '\n' ' ') "
  declare -A needed_by=()
  for program in lsn lsnPlay lsnProject; do
    libraries=$(ldd "$prefix/bin/$program" 2>/dev/null)
    for needed in $(readelf -d "$prefix/bin/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
      # "lib => /path (address)", or the loader's own "/path (address)".
      path=$(awk -v lib="$needed" '$1 == lib && $3 ~ /^\// { print $3; exit }
        $1 ~ /^\// && substr($1, length($1) - length(lib)) == "/" lib { print $1; exit }' <<<"$libraries")
      if [ -z "$path" ]; then
        fail "$program: $needed is not found"
        continue
      fi
      # Debian's merged /usr: a library is known under one of the two paths.
      path=/usr${path#/usr}
      needed_by[$path]="${needed_by[$path]:-} $program"
      needed_by[${path#/usr}]="${needed_by[$path]}"
    done
  done
  # One query for all (each one reads the whole package database).
  declare -A found=()
  while IFS= read -r line; do
    package=${line%%:*} path=${line#*: }
    [ -n "${needed_by[$path]:-}" ] || continue
    found[/usr${path#/usr}]=1
    # A sanitizer build (CI's) links the sanitizers' run-time libraries,
    # which no installation for users has.
    [[ "$package" != libasan* && "$package" != libubsan* && "$package" != libtsan* ]] || continue
    [[ "$runtime" == *" $package "* ]] ||
      fail "${needed_by[$path]# } link $path from $package, which install-deps.sh --runtime leaves out"
  done < <(dpkg-query -S "${!needed_by[@]}" 2>/dev/null)
  for path in "${!needed_by[@]}"; do
    [[ "$path" == /usr/* ]] || continue
    [ -n "${found[$path]:-}" ] || fail "no package holds $path (linked by${needed_by[$path]})"
  done
fi

# Started without a lesson, a player records its path for the editor; the
# installed one leaves the file association to the installation, the one in
# the build folder writes its own into the user's data folder.
start_empty_player() { # PROGRAM HOME
  local home=$2
  mkdir -p "$home/run" "$home/config" "$home/data"
  chmod 700 "$home/run"
  XDG_RUNTIME_DIR="$home/run" LSN_CONFIG_DIR="$home/config" XDG_DATA_HOME="$home/data" \
    XDG_DATA_DIRS="$share:/usr/share" QT_QPA_PLATFORM=offscreen LSN_PLAYER_AUDIO=silent \
    "$1" >"$home/player.log" 2>&1 &
  player_pid=$!
}
wait_for() { # FILE [TEXT]: until it exists (and holds TEXT) or the player ends
  until [ -f "$1" ] && grep -q "${2:-}" "$1" 2>/dev/null; do
    kill -0 "$player_pid" 2>/dev/null || return 1
    sleep 0.1
  done
}
stop_player() {
  kill "$player_pid" 2>/dev/null
  wait "$player_pid" 2>/dev/null
}
start_empty_player "$prefix/bin/lsnPlay" "$work/installed-home"
if wait_for "$work/installed-home/config/lsnProjects.ini" lnzPlayFile; then
  stop_player
  [ ! -e "$work/installed-home/data/applications/lsnPlay.desktop" ] ||
    fail "the installed player registered itself in the user's folder"
else
  cat "$work/installed-home/player.log"
  fail "the installed player ended before recording its path"
fi
start_empty_player "$build/src/apps/player/lsnPlay" "$work/build-home"
if wait_for "$work/build-home/data/applications/lsnPlay.desktop"; then
  stop_player
else
  cat "$work/build-home/player.log"
  fail "the player in the build folder did not register itself"
fi

# Software centres: each component launches an installed desktop entry, and
# the installed tree (metainfo with its entries) validates offline.
for metainfo in "$share"/metainfo/*.metainfo.xml; do
  launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
  [ -n "$launchable" ] && [ -f "$share/applications/$launchable" ] ||
    fail "$(basename "$metainfo") launches '$launchable', which is not installed"
done
if have appstreamcli "metainfo not validated"; then
  appstreamcli validate-tree --no-net "$prefix" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log"; fail "the installed metainfo does not validate"; }
fi

# The man pages render without a warning.
if have man "man pages not rendered"; then
  for page in "$share"/man/man1/*.1; do
    warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
  done
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
if [ ${#skipped[@]} -gt 0 ]; then
  printf 'SKIP: %s\n' "${skipped[@]}"
  exit 77
fi
echo "install check passed: ${#expected[@]} files"
