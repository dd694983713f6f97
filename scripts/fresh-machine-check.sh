#!/usr/bin/env bash
# Runs the README's two set-up commands on a fresh Debian 12 (bookworm) machine: builds a minimal
# root file system with debootstrap in .fresh-machine/, copies a clean clone of the committed HEAD
# into it (no build folders, no fonts), and runs ./scripts/setup.sh and then ./scripts/test.sh
# in a chroot as root, timing each; then builds the Debian package (./scripts/package.sh),
# installs it with apt-get, renders the demo input with the installed renderer and removes the
# package. Exits non-zero when any of these fails. Needs root and debootstrap.
#
#   scripts/fresh-machine-check.sh [--setup-only] [--keep]
#
#   --setup-only   run ./scripts/setup.sh only (and the package's installation)
#   --keep         reuse the root file system from an earlier run (packages it installed and the
#                  compiler cache stay, so the commands run faster than on a fresh machine); the
#                  clone of the repository is always made anew
#
# The mirror is the first Debian mirror this machine's apt sources name (else deb.debian.org);
# set FRESH_MIRROR to choose another. Logs go to .fresh-machine/logs/.
set -euo pipefail

# The whole script is one function, read in full before it runs, so editing this file while a
# long check runs cannot change what the running check does.
main() {
cd "$(dirname "$0")/.."
repo="$PWD"

setup_only=0
keep=0
for arg in "$@"; do
    case "$arg" in
        --setup-only) setup_only=1 ;;
        --keep) keep=1 ;;
        -h|--help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "fresh-machine-check.sh: unknown option '$arg' (see --help)" >&2; exit 2 ;;
    esac
done

if [ "$(id -u)" -ne 0 ]; then
    echo "fresh-machine-check.sh: needs root (debootstrap, chroot and mounts)" >&2
    exit 2
fi
if ! command -v debootstrap >/dev/null 2>&1; then
    echo "fresh-machine-check.sh: needs debootstrap (apt-get install debootstrap)" >&2
    exit 2
fi

base="$repo/.fresh-machine"
root="$base/rootfs"
logs="$base/logs"
src=/src/hollowmarch

mirror="${FRESH_MIRROR:-}"
if [ -z "$mirror" ]; then
    mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list 2>/dev/null \
        | grep -oE 'https?://[^ ]+/debian/?( |$)' | head -n 1 | tr -d ' ' || true)
    mirror="${mirror:-http://deb.debian.org/debian}"
fi
mirror="${mirror%/}"
security="${mirror%/debian}/debian-security"

mounted_below() {
    awk -v p="$root/" 'index($2 "/", p) == 1 { print $2 }' /proc/mounts
}

mounts=()
cleanup() {
    local i
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount "${mounts[$i]}" 2>/dev/null || umount -l "${mounts[$i]}" 2>/dev/null || true
    done
    mounts=()
}
trap cleanup EXIT
trap 'cleanup; exit 130' INT TERM

bind() {
    mkdir -p "$root$1"
    mount --bind "$1" "$root$1"
    mounts+=("$root$1")
    mount --make-private "$root$1"
}

mkdir -p "$logs"
if [ -n "$(mounted_below)" ]; then
    echo "fresh-machine-check.sh: something is still mounted under $root (another run?):" >&2
    mounted_below >&2
    exit 1
fi

started=$SECONDS
bootstrap_time="reused"
if [ "$keep" -eq 0 ] || [ ! -x "$root/bin/bash" ]; then
    rm -rf --one-file-system "$root"
    echo "== debootstrap bookworm (minbase) from $mirror into $root"
    t0=$SECONDS
    debootstrap --variant=minbase bookworm "$root" "$mirror" >"$logs/debootstrap.log" 2>&1 || {
        tail -n 30 "$logs/debootstrap.log" >&2
        echo "fresh-machine-check.sh: debootstrap failed; see $logs/debootstrap.log" >&2
        exit 1
    }
    bootstrap_time="$((SECONDS - t0)) s"
    cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security bookworm-security main
EOF
    # Package installs must not start services inside the chroot.
    printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
    chmod +x "$root/usr/sbin/policy-rc.d"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"

echo "== clean clone of HEAD ($(git -C "$repo" rev-parse --short HEAD)) into $root$src"
rm -rf --one-file-system "$root$src"
mkdir -p "$(dirname "$root$src")"
git clone --quiet --no-hardlinks "$repo" "$root$src"
git -C "$root$src" checkout --quiet --detach "$(git -C "$repo" rev-parse HEAD)"

bind /proc
bind /sys
bind /dev
bind /dev/pts
bind /dev/shm
chmod 1777 "$root/tmp"

# Behind a proxy that inspects TLS, this machine trusts local CA certificates; the fresh one
# needs them too to reach the npm registry. The ca-certificates package (which npm pulls in)
# picks them up when installed; with --keep it is already there, so update it now.
if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
    mkdir -p "$root/usr/local/share/ca-certificates"
    cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
    if [ -x "$root/usr/sbin/update-ca-certificates" ]; then
        chroot "$root" /usr/sbin/update-ca-certificates >/dev/null 2>&1 || true
    fi
fi

# Runs one command in the chroot as root with a clean environment, timing it.
declare -A times results
run_in_chroot() {
    local name="$1" command="$2" t0 status
    echo "== $command (log: $logs/$name.log)"
    t0=$SECONDS
    set +e
    chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        /bin/bash -c "cd $src && $command" 2>&1 | tee "$logs/$name.log"
    status=${PIPESTATUS[0]}
    set -e
    local elapsed=$((SECONDS - t0))
    times[$name]="$((elapsed / 60)) min $((elapsed % 60)) s"
    if [ "$status" -eq 0 ]; then results[$name]="passed"; else results[$name]="FAILED (exit $status)"; fi
    echo "== $command: ${results[$name]} in ${times[$name]}"
    return "$status"
}

# The package as a user installs it: apt-get resolves its dependencies, and the installed
# renderer (not the build's) renders the demo input. Then it is removed again, leaving nothing in
# the system's plug-in folders, so that a later run with --keep tests the build's plug-ins alone.
install_package='./scripts/package.sh && (cd build && apt-get install -y ./hollowmarch_*.deb) \
    && dpkg -S /usr/bin/hollowmarch-render /usr/lib/vst3/Hollowmarch_v1-0.vst3 /usr/lib/lv2/Hollowmarch_v1-0.lv2 \
    && /usr/bin/hollowmarch-render --make-demo-input /tmp/hm-dry.wav \
    && /usr/bin/hollowmarch-render /tmp/hm-dry.wav /tmp/hm-rendered.wav --preset "Cowboy bebop" \
    && ls -l /tmp/hm-dry.wav /tmp/hm-rendered.wav && rm -f /tmp/hm-dry.wav /tmp/hm-rendered.wav \
    && apt-get remove -y hollowmarch && ! ls -d /usr/lib/vst3/Hollowmarch_v1-0.vst3 /usr/lib/lv2/Hollowmarch_v1-0.lv2 2>/dev/null'

overall=0
run_in_chroot setup ./scripts/setup.sh || overall=1
if [ "$setup_only" -eq 0 ] && [ "$overall" -eq 0 ]; then
    run_in_chroot test ./scripts/test.sh || overall=1
fi
if [ "$overall" -eq 0 ]; then
    run_in_chroot package "$install_package" || overall=1
fi

cleanup
echo
echo "Fresh-machine check of $(git -C "$repo" rev-parse --short HEAD) on Debian 12 (bookworm, minbase):"
echo "  root file system:   $root (debootstrap: $bootstrap_time)"
echo "  ./scripts/setup.sh: ${results[setup]:-not run}${times[setup]:+ in ${times[setup]}}"
if [ "$setup_only" -eq 0 ]; then
    echo "  ./scripts/test.sh:  ${results[test]:-not run}${times[test]:+ in ${times[test]}}"
fi
echo "  package installed:  ${results[package]:-not run}${times[package]:+ in ${times[package]}}"
echo "  total:              $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s; logs in $logs"
exit "$overall"
}

main "$@"
