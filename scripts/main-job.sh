#!/usr/bin/env bash
# The main job: the preset gallery (the demo phrase rendered offline through every factory preset,
# stored as 16-bit FLAC, a spectrogram of each render and demo/index.html to audition them in a
# browser; pass --wav DIR to keep the float WAV renders in DIR as well), then a summary
# of where everything went and where the plug-ins and tools are installed.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

RENDER=build/hollowmarch-render
REPORT=build/hollowmarch-preset-report
DEMO=demo

args=(--render "$RENDER" --out "$DEMO" "$@")
if [ -x "$REPORT" ]; then args+=(--report "$REPORT"); fi

echo "== Preset gallery: the demo phrase through every factory preset"
node tools/gallery/make-gallery.mjs "${args[@]}"

where() {
    if [ -e "$2" ]; then printf '  %-12s %s\n' "$1:" "$2"
    else printf '  %-12s %s (not installed; ./scripts/setup.sh installs it)\n' "$1:" "$2"; fi
}
renders=$(find "$DEMO/audio" -name '*.flac' ! -name dry-input.flac | wc -l)
page="$(pwd)/$DEMO/index.html"

echo
echo "Hollowmarch, installed for $(id -un):"
where "VST3" "$HOME/.vst3/Hollowmarch_v1-0.vst3"
where "LV2" "$HOME/.lv2/Hollowmarch_v1-0.lv2"
where "Standalone" "$HOME/.local/bin/Hollowmarch"
where "Menu entry" "$HOME/.local/share/applications/hollowmarch.desktop"
where "Renderer" "$HOME/.local/bin/hollowmarch-render"
if [ -x "$REPORT" ]; then where "Report" "$HOME/.local/bin/hollowmarch-preset-report"; fi
echo "Preset gallery in $(pwd)/$DEMO:"
printf '  %-12s %s\n' "page:" "$page  (open it in a browser: file://$page)"
printf '  %-12s %s\n' "dry input:" "$DEMO/audio/dry-input.flac"
printf '  %-12s %s\n' "renders:" "$DEMO/audio/ ($renders FLAC files, 16-bit, one per preset)"
printf '  %-12s %s\n' "pictures:" "$DEMO/spectrograms/ (one per render) and $DEMO/overview.png"
if [ -f "$DEMO/preset-report.json" ]; then printf '  %-12s %s\n' "figures:" "$DEMO/preset-report.json"; fi
printf '  %-12s %s\n' "size:" "$(du -sh "$DEMO" | cut -f1)"
echo "Main job done in $((SECONDS - started)) s."
