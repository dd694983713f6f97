#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test (GUI tests under a
# virtual display).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$(nproc)"

cd build
xvfb-run -a ctest --output-on-failure --parallel 2
