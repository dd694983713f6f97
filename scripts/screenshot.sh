#!/usr/bin/env bash
# Regenerates the README's editor screenshot, docs/editor.png: builds the snapshot command in the
# Release build, lets it paint the whole editor with a factory preset loaded and a stage tab in
# front (under a virtual display), and copies the editor's 1x image into docs/.
#
#   scripts/screenshot.sh [PRESET TITLE] [TAB]      (default: "Cowboy bebop" and "P")
set -euo pipefail
cd "$(dirname "$0")/.."

preset="${1:-Cowboy bebop}"
tab="${2:-P}"

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

echo "building hollowmarch-snapshots (Release, build/)"
if ! { cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release &&
       cmake --build build --target hollowmarch-snapshots --parallel "$(nproc)"; } >"$out/build.log" 2>&1; then
    tail -n 30 "$out/build.log" >&2
    echo "screenshot.sh: the build failed" >&2
    exit 1
fi

usage=$(build/hollowmarch-snapshots --help 2>&1 || true)
if ! grep -q -- "--preset" <<<"$usage"; then
    echo "screenshot.sh: this snapshot command cannot paint the whole editor (no --preset option)" >&2
    exit 1
fi

# The editor's processor keeps its data folder in the temporary folder, not in the user's.
HOLLOWMARCH_DATA_DIR="$out/data" xvfb-run -a build/hollowmarch-snapshots "$out" --preset "$preset" --tab "$tab" >/dev/null

# The whole-editor image at 2x, sharp on high-density screens; its name carries the preset and tab.
image=$(ls -t "$out"/*editor*2x*.png 2>/dev/null | head -n 1 || true)
if [ -z "$image" ]; then
    echo "screenshot.sh: the snapshot command wrote no whole-editor image (*editor*2x*.png) into $out" >&2
    exit 1
fi

mkdir -p docs
cp "$image" docs/editor.png
echo "docs/editor.png: $(basename "$image") (preset \"$preset\", tab \"$tab\")"
