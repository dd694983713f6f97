#!/usr/bin/env bash
# Fetches the two embedded fonts from their npm registry packages into .fonts/.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p .fonts
if [ -f .fonts/CourierPrime_700Bold.ttf ] && [ -f .fonts/SourceCodePro_700Bold.ttf ]; then exit 0; fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
( cd "$tmp" && npm pack --silent @expo-google-fonts/courier-prime @expo-google-fonts/source-code-pro >/dev/null )
tar -xzf "$tmp"/expo-google-fonts-courier-prime-*.tgz -C "$tmp" package/700Bold/CourierPrime_700Bold.ttf
cp "$tmp"/package/700Bold/CourierPrime_700Bold.ttf .fonts/
rm -rf "$tmp"/package
tar -xzf "$tmp"/expo-google-fonts-source-code-pro-*.tgz -C "$tmp" package/700Bold/SourceCodePro_700Bold.ttf
cp "$tmp"/package/700Bold/SourceCodePro_700Bold.ttf .fonts/
echo "fonts fetched into .fonts/"
