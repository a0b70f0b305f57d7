#!/usr/bin/env bash
# Builds the merger's benchmarks in release mode, installs docxtemplater into
# the build folder and compares both on the field templates.
#   bench/folioknit/run_bench.sh [BUILD_FOLDER]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
build=${1:-$src/../build-merger-release}

cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZS_SANITIZE=OFF -DZS_COMPONENTS=folioknit >/dev/null
cmake --build "$build" --target folioknit_bench_fields

node_dir="$build/bench-node"
mkdir -p "$node_dir"
cp "$here/package.json" "$node_dir/"
if [ ! -d "$node_dir/node_modules/docxtemplater" ]; then
    npm install --prefix "$node_dir" --no-audit --no-fund --silent
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/docxtemplater_bench.js" "$here/compare.js" "$node_dir/"
NODE_PATH="$node_dir/node_modules" node "$node_dir/compare.js" "$build/bench/folioknit_bench_fields" "$work"
