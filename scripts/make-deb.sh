#!/usr/bin/env bash
# Assembles the Debian package from built files: the VST3 and LV2 bundles in /usr/lib/vst3 and
# /usr/lib/lv2, the Standalone app (as `hollowmarch`), the renderer and the preset report in
# /usr/bin, the menu entry with its icon, the copyright file and the README. Binaries are
# stripped, dependencies come from dpkg-shlibdeps, every file is owned by root. Run by the build
# (`cmake --build build --target deb`), which passes the built files and the project's version.
#
#   make-deb.sh --version V --out DIR --vst3 BUNDLE --lv2 BUNDLE --standalone FILE
#               --render FILE --report FILE
#
# Writes DIR/hollowmarch_V_ARCH.deb (replacing an older one of that name) and prints its path.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"

version="" out="" vst3="" lv2="" standalone="" render="" report=""
while [ "$#" -gt 0 ]; do
    [ "$#" -ge 2 ] || { echo "make-deb.sh: $1 needs a value" >&2; exit 2; }
    case "$1" in
        --version) version="$2" ;;
        --out) out="$2" ;;
        --vst3) vst3="$2" ;;
        --lv2) lv2="$2" ;;
        --standalone) standalone="$2" ;;
        --render) render="$2" ;;
        --report) report="$2" ;;
        *) echo "make-deb.sh: unknown option $1" >&2; exit 2 ;;
    esac
    shift 2
done
for name in version out vst3 lv2 standalone render report; do
    [ -n "${!name}" ] || { echo "make-deb.sh: --$name is missing" >&2; exit 2; }
done
for path in "$vst3" "$lv2"; do
    [ -d "$path" ] || { echo "make-deb.sh: no bundle at $path (build it first)" >&2; exit 1; }
done
for path in "$standalone" "$render" "$report"; do
    [ -x "$path" ] || { echo "make-deb.sh: no program at $path (build it first)" >&2; exit 1; }
done

package=hollowmarch
arch=$(dpkg --print-architecture)
deb="$out/${package}_${version}_${arch}.deb"

work=$(mktemp -d "$out/.deb-XXXXXX")
trap 'rm -rf "$work"' EXIT
root="$work/root"
umask 022

# Files: bundles as built, programs under their command names.
install -d "$root/usr/lib/vst3" "$root/usr/lib/lv2" "$root/usr/bin" \
    "$root/usr/share/applications" "$root/usr/share/icons/hicolor/scalable/apps" "$root/usr/share/doc/$package"
cp -R "$vst3" "$root/usr/lib/vst3/"
cp -R "$lv2" "$root/usr/lib/lv2/"
install -m 755 "$standalone" "$root/usr/bin/hollowmarch"
install -m 755 "$render" "$root/usr/bin/hollowmarch-render"
install -m 755 "$report" "$root/usr/bin/hollowmarch-preset-report"
sed 's|@EXEC@|hollowmarch|' "$source_dir/resources/package/hollowmarch.desktop.in" \
    >"$root/usr/share/applications/hollowmarch.desktop"
install -m 644 "$source_dir/resources/package/hollowmarch.svg" "$root/usr/share/icons/hicolor/scalable/apps/"
install -m 644 "$source_dir/resources/package/copyright" "$root/usr/share/doc/$package/copyright"
gzip -9n <"$source_dir/README.md" >"$root/usr/share/doc/$package/README.md.gz"
# A native package's change log: this version, dated by the last commit (or now, outside git).
stamp=$(git -C "$source_dir" log -1 --format=%cD 2>/dev/null || date -R)
printf '%s (%s) unstable; urgency=medium\n\n  * Release %s.\n\n -- Orvanta <packages@orvanta.example>  %s\n' \
    "$package" "$version" "$version" "$stamp" | gzip -9n >"$root/usr/share/doc/$package/changelog.gz"

# Shared objects are not executable; directories and programs are 755.
find "$root" -type d -exec chmod 755 {} +
find "$root/usr/lib" -type f -exec chmod 644 {} +
elf=()
while IFS= read -r -d '' file; do
    if [ "$(head -c 4 "$file" | tr -d '\0')" = $'\x7fELF' ]; then elf+=("${file#"$work"/}"); fi
done < <(find "$root/usr" -type f -print0)
( cd "$work" && strip --strip-unneeded --remove-section=.comment --remove-section=.note "${elf[@]}" )

# Dependencies of every binary, worked out by dpkg-shlibdeps (which reads debian/control).
mkdir -p "$work/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$package" "$package" >"$work/debian/control"
substvars=$(cd "$work" && dpkg-shlibdeps -O "${elf[@]}" 2>"$work/shlibdeps.log") \
    || { cat "$work/shlibdeps.log" >&2; exit 1; }
depends=$(sed -n 's/^shlibs:Depends=//p' <<<"$substvars")
[ -n "$depends" ] || { echo "make-deb.sh: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

installed_size=$(du -sk --apparent-size "$root/usr" | cut -f1)
mkdir -p "$root/DEBIAN"
cat >"$root/DEBIAN/control" <<CONTROL
Package: $package
Version: $version
Architecture: $arch
Maintainer: Orvanta <packages@orvanta.example>
Installed-Size: $installed_size
Depends: $depends
Section: sound
Priority: optional
Homepage: https://orvanta.example
Description: stereo modulation effect plug-in (VST3, LV2, Standalone)
 Hollowmarch is a chain of modulated delay stages: a driver delay with
 negative feedback whose echoes an LFO pans between the channels, a
 multi-layer phaser with a textured feedback, two switchable chorus lanes in
 parallel, a fixed second phaser and a high-pass, blended with the dry signal.
 .
 This package holds the VST3 and LV2 plug-ins, the Standalone app with a menu
 entry, the offline renderer hollowmarch-render and the preset report
 hollowmarch-preset-report.
CONTROL
( cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums )
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

dpkg-deb --root-owner-group -Zxz --build "$root" "$work/package.deb" >/dev/null
mv -f "$work/package.deb" "$deb"
echo "$deb"
