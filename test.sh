#!/usr/bin/env bash
# Installs what is missing, builds the sanitized debug build and the release
# build, warnings as errors, and runs every test in both. Arguments go to
# ctest; ZS_JOBS sets how many jobs build and test at once.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

jobs="${ZS_JOBS:-$(nproc)}"
debug=build/test
release=build/test-release

cmake -S . -B "$debug" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZS_SANITIZE=ON -DZS_WERROR=ON
cmake --build "$debug" -j"$jobs"
# Optimisation shows faults and warnings that the debug build hides.
cmake -S . -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZS_SANITIZE=OFF -DZS_WERROR=ON
cmake --build "$release" -j"$jobs"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}"
# Both runs always happen, so one report shows every failure; either fails the whole.
status=0
echo "test.sh: tests in $debug (Debug, sanitized)"
ctest --test-dir "$debug" --output-on-failure -j"$jobs" "$@" || status=1
echo "test.sh: tests in $release (Release)"
ctest --test-dir "$release" --output-on-failure -j"$jobs" "$@" || status=1
exit "$status"
