#!/usr/bin/env bash
# Builds the Debian package: installs what the build needs, makes (or updates) the Release build in
# build/ and writes build/hollowmarch_<version>_<architecture>.deb. Install it with
#   sudo apt-get install ./build/hollowmarch_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$(nproc)" --target deb
