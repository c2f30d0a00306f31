#!/usr/bin/env bash
# Installs everything the instrument and its tests need on Debian 12 (the app tests drive the app through
# xvfb-run, xwininfo from x11-utils and python3).
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends \
    build-essential cmake ninja-build pkg-config ccache juce-modules-source \
    libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth fonts-dejavu-core locales-all \
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev \
    libxcursor-dev libxext-dev libgl-dev libpng-dev libjpeg-dev zlib1g-dev clang libclang-rt-14-dev \
    x11-utils python3
