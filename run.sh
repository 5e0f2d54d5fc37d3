#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds, and runs the main job on the
# bundled sample lesson.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
source scripts/env.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2 --target lsn
./build/src/apps/cli/lsn info samples/demo.lsn
./build/src/apps/cli/lsn verify samples/demo.lsn
