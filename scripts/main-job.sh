#!/usr/bin/env bash
# The main job: reports what was built and where it was installed.
set -euo pipefail
cd "$(dirname "$0")/.."
ART=build/Hollowmarch_artefacts/Release
echo "Hollowmarch built:"
echo "  VST3:       $HOME/.vst3/Hollowmarch_v1-0.vst3"
echo "  LV2:        $HOME/.lv2/Hollowmarch_v1-0.lv2"
echo "  Standalone: $(pwd)/$ART/Standalone/Hollowmarch_v1-0"
