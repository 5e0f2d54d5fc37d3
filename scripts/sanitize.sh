#!/usr/bin/env bash
# Builds the core, tool, os and media tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs them (the tests labelled core, apps, os
# and media).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
source scripts/env.sh
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLSN_SANITIZE=ON \
  -DLSN_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j2 --target lsn_core_and_tool_tests
ctest --test-dir build-asan --output-on-failure -j2 -L '^(core|apps|os|media)$'

