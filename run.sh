#!/usr/bin/env bash
# Installs what is missing, builds the release build and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZS_BUILD_TESTS=OFF -DZS_BUILD_BENCH=OFF
cmake --build "$build" -j"$(nproc)"

if [ -x "$build/bin/ZS" ]; then
    exec "$build/bin/ZS" "$@"
fi
echo "Built every library in $build/bin. The program itself is not part of this build yet."
