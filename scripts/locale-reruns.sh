#!/usr/bin/env bash
# Reruns the core and tool tests of an existing build, without rebuilding,
# under the C locale and under GB18030 (the code page 936 superset), so that
# nothing depends on the machine's locale.
#   scripts/locale-reruns.sh [BUILD_DIR]     (default build-asan)
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-asan}"
source scripts/env.sh
[ "$dir" != build-asan ] || source scripts/asan-env.sh
status=0
for locale in C zh_CN.GB18030; do
  echo "== core and tool tests under LANG=$locale"
  LANG=$locale LC_ALL=$locale ctest --test-dir "$dir" --output-on-failure \
    -j"$(scripts/test-jobs.sh)" -L '^(core|cli)$' || status=1
done
exit $status
