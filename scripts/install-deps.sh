#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git ca-certificates
    qt6-base-dev qt6-base-dev-tools qt6-scxml-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
    libgl-dev fonts-dejavu-core
    libzip-dev libpugixml-dev libfmt-dev libtiff-dev libstb-dev
    libreoffice-writer-nogui poppler-utils
    libreoffice-calc-nogui
    libdw-dev libunwind-dev
    python3-dev
    libbenchmark-dev
    zlib1g-dev
    libopencv-dev
    xvfb xauth
    python3.11-dev python3.11-venv python3-numpy python3-setuptools python3-wheel python3-pip
    procps
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all packages present"
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "install-deps: installing ${missing[*]}"
# Several builds may share one machine: one apt at a time.
exec 9>"${TMPDIR:-/tmp}/zs-install-deps.lock"
flock 9
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
