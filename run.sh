#!/usr/bin/env bash
# Installs what is missing, builds the release build and starts the program
# on the sample image (or on the arguments given, for example other files or
# --screenshot=FILE --quit-after=MS). With no display to show it on, the
# program runs under a virtual X server (Xvfb) instead, and says so.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZS_BUILD_TESTS=OFF -DZS_BUILD_BENCH=OFF
cmake --build "$build" -j"$(nproc)"

program="$build/bin/ZS"
# Options alone (such as --screenshot=FILE) still open the sample image.
has_file=0
for arg in "$@"; do
    case "$arg" in
        -*) ;;
        *) has_file=1 ;;
    esac
done
if [ "$has_file" -eq 0 ]; then
    set -- "$@" "$PWD/samples/micrograph.png"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: no display here; starting ZS under Xvfb (a virtual X server: nothing appears on screen)." >&2
    echo "run.sh: give --screenshot=FILE --quit-after=MS to get a picture of the window." >&2
    exec xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb "$program" "$@"
fi
exec "$program" "$@"
