#!/usr/bin/env bash
# Installs the Debian packages Lintavo needs to build, test and run; quick when all are there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache
    qt6-base-dev libgl-dev
    libgtest-dev libbenchmark-dev
    clang libclang-rt-14-dev
    fonts-dejavu-core fonts-dejavu-extra fonts-wine desktop-file-utils
    xvfb openbox xdotool x11-utils imagemagick
)
# Node and npm run DuckDB for the check of `lintavo sql --dialect duckdb`; a Node installed
# otherwise (with its own npm) is used as it is.
if ! command -v node > /dev/null || ! command -v npm > /dev/null; then
    packages+=(nodejs npm)
fi
missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if [ "${#missing[@]}" -gt 0 ]; then
    sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "${missing[@]}"
fi
