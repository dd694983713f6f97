#!/usr/bin/env bash
# Builds the plug-in (Release), installs it for this user (VST3, LV2, the Standalone app with a
# menu entry, the command-line tools) and runs the main job, the preset gallery.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$(nproc)"

./scripts/install-user.sh
./scripts/main-job.sh
