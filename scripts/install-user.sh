#!/usr/bin/env bash
# Installs the built plug-in for this user: the VST3 in ~/.vst3, the LV2 in ~/.lv2, the Standalone
# app as ~/.local/bin/Hollowmarch with a menu entry in ~/.local/share/applications, and the
# command-line tools in ~/.local/bin. Expects a Release build in build/.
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

EXEC="$BIN/Hollowmarch"
case "$EXEC" in *[[:space:]]*) EXEC="\"$EXEC\"" ;; esac
cat > "$APPS/hollowmarch.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Version=1.0
Name=Hollowmarch
GenericName=Stereo modulation effect
Comment=Stereo modulation effect: modulated delay, phaser and two chorus lanes, on the audio input
Exec=$EXEC
Terminal=false
Categories=AudioVideo;Audio;
Keywords=chorus;phaser;delay;flanger;effect;
DESKTOP
if command -v update-desktop-database >/dev/null 2>&1; then
    update-desktop-database -q "$APPS" || true
fi
