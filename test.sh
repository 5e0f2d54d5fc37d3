#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (packages), builds the programs and the
# tests and runs the whole test suite.
#
#   ./test.sh                         plain build in build/
#   LSN_SANITIZE=address ./test.sh    AddressSanitizer + UBSan build in
#                                     build-asan/ (what CI runs)
# LSN_WERROR=1 turns warnings into errors (CI sets it). Benchmarks are not
# built here: configure with -DLSN_BUILD_BENCH=ON for those.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
source scripts/env.sh

case "${LSN_SANITIZE:-}" in
  "") dir=build; options=() ;;
  address)
    dir=build-asan
    options=(-DLSN_SANITIZE=ON)
    source scripts/asan-env.sh
    ;;
  *) echo "LSN_SANITIZE: 'address' or nothing (the thread tests: scripts/tsan.sh)" >&2; exit 2 ;;
esac

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=ON \
  -DLSN_BUILD_BENCH=OFF -DLSN_BUILD_SAMPLES=OFF -DLSN_WERROR="${LSN_WERROR:-OFF}" \
  "${options[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)"
ctest --test-dir "$dir" --output-on-failure -j"$(scripts/test-jobs.sh)"
