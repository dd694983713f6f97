#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer) in
# build-fuzz and runs each for a bounded time on a copy of its seed corpus in a temporary folder,
# so the run never adds files to tests/fuzz/corpus/. Fails on any crash, sanitizer report, leak,
# timeout or broken expectation; the input that failed is kept in build-fuzz/artifacts/.
#
# The same build folder can also hold the whole test suite built with the same sanitizers, so that
# the shared code is compiled once for both (scripts/test.sh does so):
#
#   scripts/fuzz.sh [seconds per target]     (default: $FUZZ_SECONDS, else 60)
#   scripts/fuzz.sh --build-only             builds the fuzz targets, and runs nothing
#
# With FUZZ_BUILD_TESTS=ON the test binary (HollowmarchTests) is configured and built too.
set -euo pipefail
cd "$(dirname "$0")/.."

build_only=0
if [ "${1:-}" = "--build-only" ]; then
    build_only=1
    shift
fi

seconds="${1:-${FUZZ_SECONDS:-60}}"
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
    echo "fuzz.sh: the time per target must be a whole number of seconds, not '$seconds'" >&2
    exit 2
fi

targets=(state-information preset-bytes)
build_targets=($(printf -- 'hollowmarch-fuzz-%s ' "${targets[@]}"))

with_tests="${FUZZ_BUILD_TESTS:-OFF}"
if [ "$with_tests" = "ON" ]; then
    build_targets+=(HollowmarchTests)
fi

# A plain build's preset generator, when there is one, spares compiling an instrumented copy.
generator=()
if [ -x build/hollowmarch-make-presets ]; then
    generator=(-DHM_PRESET_GENERATOR="$PWD/build/hollowmarch-make-presets")
fi

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DHM_FUZZ=ON -DHM_BUILD_PLUGINS=OFF -DHM_BUILD_BENCHMARKS=OFF -DHM_BUILD_TESTS="$with_tests" "${generator[@]}"
# The preset generator runs during the build with the sanitizers in it; it may keep what it
# allocated until it exits.
ASAN_OPTIONS=detect_leaks=0 cmake --build build-fuzz --parallel "$(nproc)" --target "${build_targets[@]}"

if [ "$build_only" -eq 1 ]; then
    exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
artifacts="$PWD/build-fuzz/artifacts"
mkdir -p "$artifacts" "$work/tmp"

failed=()
for target in "${targets[@]}"; do
    cp -r "tests/fuzz/corpus/$target" "$work/$target"
    log="$work/$target.log"
    echo "== fuzzing $target for ${seconds}s"

    # TMPDIR keeps the processors' data folders inside the work folder.
    status=0
    TMPDIR="$work/tmp" \
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        "build-fuzz/hollowmarch-fuzz-$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
            -print_final_stats=1 -artifact_prefix="$artifacts/$target-" "$work/$target" >"$log" 2>&1 || status=$?

    tail -n 12 "$log"
    if [ "$status" -ne 0 ] || grep -qE "ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|SUMMARY: " "$log"; then
        echo "== $target FAILED (exit $status); the failing input is in $artifacts" >&2
        grep -m 20 -E "ERROR|runtime error|SUMMARY|#[0-9]+ 0x" "$log" >&2 || true
        failed+=("$target")
    fi
done

if [ "${#failed[@]}" -gt 0 ]; then
    echo "fuzz.sh: failed: ${failed[*]}" >&2
    exit 1
fi
echo "fuzz.sh: no failures in ${seconds}s per target"
