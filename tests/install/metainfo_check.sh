#!/usr/bin/env bash
# Validates the programs' AppStream metainfo offline: no screenshot or URL
# is fetched, so the check runs without a network.
#
#   metainfo_check.sh METAINFO...
# Exit 0 valid, 1 not, 77 skipped (appstreamcli is not installed).
set -uo pipefail
if ! command -v appstreamcli >/dev/null; then
  echo "SKIP: appstreamcli is not installed (package appstream)"
  exit 77
fi
failures=0
for file in "$@"; do
  if ! appstreamcli validate --no-net --explain "$file"; then
    echo "FAIL: $(basename "$file") does not validate"
    failures=$((failures + 1))
  fi
  # The file is named after its component, as software centres look it up.
  id=$(sed -n 's:^ *<id>\(.*\)</id>$:\1:p' "$file" | head -n 1)
  [ "$(basename "$file")" = "$id.metainfo.xml" ] ||
    { echo "FAIL: $(basename "$file") holds component '$id'"; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ]
