#!/usr/bin/env bash
# Builds the tests that run threads of ours (the playback thread, the player
# window driving it) with ThreadSanitizer and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
source scripts/env.sh
# Qt's own libraries are not instrumented: their internal locking is
# invisible to the sanitizer, so races reported inside them are not ours.
# The document converter runs LibreOffice through QProcess from a worker
# thread; the forked child only sets up its session and execs, so the
# sanitizer's refusal of threads after a multi-threaded fork is turned off.
export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp:halt_on_error=1:second_deadlock_stack=1:die_after_fork=0"

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLSN_SANITIZE_THREAD=ON \
  -DCMAKE_UNITY_BUILD=ON -DLSN_BUILD_BENCH=OFF -DLSN_BUILD_SAMPLES=OFF \
  -DLSN_WERROR="${LSN_WERROR:-OFF}" >/dev/null
cmake --build build-tsan -j"$(nproc)" --target lsn_thread_tests
# Each binary runs whole, in one process, so its threads meet as in use.
status=0
while read -r binary; do
  [ -n "$binary" ] || continue
  echo "== $(basename "$binary")"
  (cd "$(dirname "$binary")" && "$binary" --gtest_brief=1) || status=1
done < build-tsan/thread-tests.txt
exit $status
