#!/usr/bin/env bash
# Checks the Debian package: builds it from the Release build in build/ (`--target deb`), compares
# its file list, modes and owners with the expected layout, checks its control fields (the
# project's version, dependencies from dpkg-shlibdeps), runs lintian (no error allowed; warnings
# are printed), then extracts it into a temporary root and, from there, loads both plug-ins
# through the framework's hosting classes (the InstalledPackage test cases) and renders the demo
# input with the packaged renderer, which must give the same bits as the build's.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() { echo "package test: $*" >&2; exit 1; }

cmake --build build --parallel "$(nproc)" --target deb HollowmarchTests
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
[ -n "$version" ] || fail "no project version in build/CMakeCache.txt"
deb="build/hollowmarch_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "the build wrote no $deb"

work=$(mktemp -d "${TMPDIR:-/tmp}/hm-package-XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "== Contents of $deb"
dpkg-deb -c "$deb" | tee "$work/contents"
machine="$(uname -m)-linux"
sort >"$work/expected" <<EXPECTED
-rwxr-xr-x root/root ./usr/bin/hollowmarch
-rwxr-xr-x root/root ./usr/bin/hollowmarch-preset-report
-rwxr-xr-x root/root ./usr/bin/hollowmarch-render
-rw-r--r-- root/root ./usr/lib/lv2/Hollowmarch_v1-0.lv2/dsp.ttl
-rw-r--r-- root/root ./usr/lib/lv2/Hollowmarch_v1-0.lv2/libHollowmarch_v1-0.so
-rw-r--r-- root/root ./usr/lib/lv2/Hollowmarch_v1-0.lv2/manifest.ttl
-rw-r--r-- root/root ./usr/lib/lv2/Hollowmarch_v1-0.lv2/ui.ttl
-rw-r--r-- root/root ./usr/lib/vst3/Hollowmarch_v1-0.vst3/Contents/$machine/Hollowmarch_v1-0.so
-rw-r--r-- root/root ./usr/share/applications/hollowmarch.desktop
-rw-r--r-- root/root ./usr/share/doc/hollowmarch/README.md.gz
-rw-r--r-- root/root ./usr/share/doc/hollowmarch/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/hollowmarch/copyright
-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/hollowmarch.svg
EXPECTED
awk '$1 !~ /^d/ { print $1, $2, $6 }' "$work/contents" | sort >"$work/files"
diff -u "$work/expected" "$work/files" || fail "the package's files differ from the expected layout (- expected, + found)"
odd_dirs=$(awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root") { print }' "$work/contents")
[ -z "$odd_dirs" ] || fail "folders not 755 root/root: $odd_dirs"

echo "== Control fields"
dpkg-deb -f "$deb" Package Version Architecture Depends Installed-Size | tee "$work/fields"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not the project's ($version)"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libfreetype6; do
    grep -q "\\b$library\\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done

echo "== lintian"
lintian --fail-on error --tag-display-limit 0 "$deb" | tee "$work/lintian" || fail "lintian reported errors"
echo "lintian: $(grep -c '^E:' "$work/lintian" || true) errors, $(grep -c '^W:' "$work/lintian" || true) warnings"

echo "== The plug-ins and the renderer from the extracted package"
dpkg-deb -x "$deb" "$work/root"
( cd build && HOLLOWMARCH_PACKAGE_ROOT="$work/root" xvfb-run -a ./HollowmarchTests \
      --gtest_filter='Formats/InstalledPackage.*' ) | tee "$work/gtest"
grep -q '^\[  PASSED  \] 2 tests' "$work/gtest" || fail "the two plug-ins did not both load from the package"
! grep -q '^\[  SKIPPED \]' "$work/gtest" || fail "a package case was skipped"

"$work/root/usr/bin/hollowmarch-render" --make-demo-input "$work/dry.wav" >/dev/null
"$work/root/usr/bin/hollowmarch-render" "$work/dry.wav" "$work/packaged.wav" --preset "Cowboy bebop" >/dev/null
build/hollowmarch-render "$work/dry.wav" "$work/built.wav" --preset "Cowboy bebop" >/dev/null
cmp -s "$work/packaged.wav" "$work/built.wav" || fail "the packaged renderer's output differs from the build's"
echo "package: $deb passed ($(wc -l <"$work/files") files, lintian without errors, both plug-ins loaded from the package)"
