#!/usr/bin/env bash
# Installs the built plug-in for this user: the VST3 in ~/.vst3, the LV2 in ~/.lv2, the Standalone
# app as ~/.local/bin/Hollowmarch with a menu entry in ~/.local/share/applications (its icon in
# ~/.local/share/icons), and the command-line tools in ~/.local/bin. Expects a Release build in
# build/.
set -euo pipefail
cd "$(dirname "$0")/.."

ART=build/Hollowmarch_artefacts/Release
BIN="$HOME/.local/bin"
APPS="$HOME/.local/share/applications"

mkdir -p "$HOME/.vst3" "$HOME/.lv2" "$BIN" "$APPS"
rm -rf "$HOME/.vst3/Hollowmarch_v1-0.vst3" "$HOME/.lv2/Hollowmarch_v1-0.lv2"
cp -r "$ART/VST3/Hollowmarch_v1-0.vst3" "$HOME/.vst3/"
cp -r "$ART/LV2/Hollowmarch_v1-0.lv2" "$HOME/.lv2/"

# Copy to a temporary name and move, so a running copy of the app is not overwritten in place.
install_binary() {
    cp "$1" "$BIN/.$2.new"
    chmod 755 "$BIN/.$2.new"
    mv -f "$BIN/.$2.new" "$BIN/$2"
}
install_binary "$ART/Standalone/Hollowmarch_v1-0" Hollowmarch
install_binary build/hollowmarch-render hollowmarch-render
if [ -x build/hollowmarch-preset-report ]; then
    install_binary build/hollowmarch-preset-report hollowmarch-preset-report
fi

ICONS="$HOME/.local/share/icons/hicolor/scalable/apps"
mkdir -p "$ICONS"
cp resources/package/hollowmarch.svg "$ICONS/hollowmarch.svg"

EXEC="$BIN/Hollowmarch"
case "$EXEC" in *[[:space:]]*) EXEC="\"$EXEC\"" ;; esac
# The menu entry is the package's, pointing at this user's copy of the app.
while IFS= read -r line; do
    printf '%s\n' "${line//@EXEC@/$EXEC}"
done < resources/package/hollowmarch.desktop.in > "$APPS/hollowmarch.desktop"
if command -v update-desktop-database >/dev/null 2>&1; then
    update-desktop-database -q "$APPS" || true
fi
