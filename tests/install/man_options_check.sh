#!/usr/bin/env bash
# Each program's man page against its own --help: every option --help
# prints is in the page, and the page offers no option --help does not.
# For lsn, command by command: a command's options are in the paragraphs of
# the COMMANDS section that start with its name, and every command --help
# lists has such a paragraph.
#
#   man_options_check.sh MAN_DIR LSN LSNPLAY LSNPROJECT
# Exit 0 pass, 1 fail.
set -uo pipefail
man_dir=$1 lsn=$2 player=$3 editor=$4
work=$(mktemp -d -t lsn-man-check.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The options an option list defines: in each line that starts with an
# option, the names before its description (two spaces or more apart).
help_options() {
  sed -n 's/^  *\(-[^ ].*\)$/\1/p' | sed 's/   *.*//' |
    grep -oE '(^|[ ,])--?[a-zA-Z][a-zA-Z0-9-]*' | sed 's/^[ ,]*//' | sort -u
}
# Man page source as words: escaped hyphens plain, font changes dropped.
man_words() {
  sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\(em/ /g' -e 's/"/ /g'
}
# The option names in text.
options_in() {
  grep -oE '(^|[^a-zA-Z0-9-])--?[a-z][a-z0-9-]*' | sed 's/^[^-]*//' | sort -u
}
# The .TP paragraphs of section SECTION whose tag starts with WORD (every
# paragraph when WORD is empty), tag and text, from man_words' output.
paragraphs() { # WORDS_FILE SECTION WORD
  awk -v section="$2" -v word="$3" '
    /^\.SH / { in_section = ($0 == ".SH " section); keep = 0; next }
    !in_section { next }
    /^\.TP/ { tag = 1; keep = 0; next }
    tag { tag = 0; line = $0; sub(/^\.[A-Z]+ */, "", line); split(line, w, /[ \t]+/)
          keep = (word == "" || w[1] == word) }
    keep { print }' "$1"
}
compare() { # WHAT HELP_OPTIONS MAN_OPTIONS
  local missing extra
  missing=$(comm -23 <(echo "$2") <(echo "$3") | tr '\n' ' ')
  extra=$(comm -13 <(echo "$2") <(echo "$3") | tr '\n' ' ')
  [ -z "${missing// /}" ] || fail "$1: --help offers ${missing% } but the man page does not"
  [ -z "${extra// /}" ] || fail "$1: the man page offers ${extra% } but --help does not"
}

for program in "$player" "$editor"; do
  name=$(basename "$program")
  help=$(QT_QPA_PLATFORM=offscreen "$program" --help 2>&1) || fail "$name --help fails"
  man_words <"$man_dir/$name.1" >"$work/$name.words"
  compare "$name" "$(help_options <<<"$help")" \
    "$(paragraphs "$work/$name.words" OPTIONS "" | options_in)"
done

help=$("$lsn" --help) || fail "lsn --help fails"
man_words <"$man_dir/lsn.1" >"$work/lsn.words"
commands=$(sed -n '/^commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p' <<<"$help")
[ -n "$commands" ] || fail "lsn --help lists no commands"
for command in $commands; do
  text=$(paragraphs "$work/lsn.words" COMMANDS "$command")
  if [ -z "$text" ]; then
    fail "lsn $command is not in the man page"
    continue
  fi
  # "COMMAND --help" is the synopsis' for every command.
  options=$("$lsn" "$command" --help | help_options | grep -vx -e -h -e --help)
  compare "lsn $command" "$options" "$(options_in <<<"$text")"
done
# The commands the page describes are the ones lsn has.
described=$(awk '
  /^\.SH / { in_section = ($0 == ".SH COMMANDS") }
  in_section && tag { sub(/^\.[A-Z]+ */, ""); split($0, w, /[ \t]+/); print w[1] }
  { tag = in_section && /^\.TP/ }' "$work/lsn.words" | sort -u)
for command in $described; do
  grep -qx -- "$command" <<<"$commands" ||
    fail "the man page describes lsn $command, which lsn --help does not list"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "man pages match --help"
