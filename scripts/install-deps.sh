#!/usr/bin/env bash
# Installs what the build needs on Debian 12: compilers (clang 22 from the security archive for the
# real-time sanitizer build), the framework from Debian's packages, test and benchmark libraries,
# the loudness meter of the preset report (libebur128), a virtual display for GUI tests, sox and
# ImageMagick for the preset gallery's spectrograms and its FLAC files, Node and Chromium for the
# gallery page and its browser test, lintian for the Debian package's check, and the two fonts
# (fetched from the npm registry into .fonts/, never committed).
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
          clang-22 libclang-rt-22-dev
          juce-modules-source juce-tools lv2-dev
          libgtest-dev libgmock-dev googletest libbenchmark-dev libebur128-dev
          xvfb xauth
          patch sordi # patch: the plug-in client patch at configure time; sordi: lv2_validate's checker
          lintian # checks the Debian package
          sox imagemagick nodejs chromium)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ! command -v npm >/dev/null 2>&1; then missing+=(npm); fi

if [ "${#missing[@]}" -gt 0 ]; then
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

./scripts/fetch-fonts.sh
