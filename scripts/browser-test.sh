#!/usr/bin/env bash
# Checks the preset gallery in a real browser: builds a small gallery (a handful of presets) into a
# temporary folder with the Release build's renderer, opens it in Debian's headless Chromium and
# checks every player, picture and console message (tests/browser/check-gallery.mjs). Also runs
# the page generator's own tests. A full-page screenshot goes to build/gallery-screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."

PRESETS="${GALLERY_TEST_PRESETS:-6}"
gallery=$(mktemp -d "${TMPDIR:-/tmp}/hm-gallery-XXXXXX")
trap 'rm -rf "$gallery"' EXIT

( cd tests/browser && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error )
node --test --test-reporter=spec tests/browser/gallery-page.test.mjs

args=(--render build/hollowmarch-render --out "$gallery" --presets "$PRESETS")
if [ -x build/hollowmarch-preset-report ]; then args+=(--report build/hollowmarch-preset-report); fi
node tools/gallery/make-gallery.mjs "${args[@]}"
node tests/browser/check-gallery.mjs "$gallery" --screenshot build/gallery-screenshot.png
