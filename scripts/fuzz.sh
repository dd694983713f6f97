#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer) in
# build-fuzz and fuzzes each target named by a folder in tests/fuzz/corpus/ (targets are declared
# in cmake/Fuzz.cmake, one line each). Every run works on a copy of the corpus in a temporary
# folder, so it never adds files to tests/fuzz/corpus/. Fails on any crash, sanitizer report,
# leak, timeout (2 s per input) or broken expectation; the input that failed is kept in
# build-fuzz/artifacts/.
#
#   scripts/fuzz.sh [target...]                   the gate (scripts/test.sh runs it): the committed
#                                                 corpus, then $FUZZ_RUNS (default 20000; 3000 for
#                                                 the target that builds a processor per input)
#                                                 inputs from the fixed seed $FUZZ_SEED (default 1):
#                                                 a count, not a time, so a slower machine does not
#                                                 explore less
#   scripts/fuzz.sh --explore [seconds] [target...]  a longer run per target (default 300 s) from a
#                                                 random seed, to look for new faults; add what it
#                                                 finds to tests/fuzz/corpus/<target>/ with the fix
#   scripts/fuzz.sh --build-only                  builds the fuzz targets, and runs nothing
#
# With FUZZ_BUILD_TESTS=ON the test binary (HollowmarchTests) is configured and built too, so that
# the shared code is compiled once for both (scripts/test.sh does so).
set -euo pipefail
cd "$(dirname "$0")/.."

mode=gate
case "${1:-}" in
    --build-only) mode=build; shift ;;
    --explore)
        mode=explore; shift
        seconds=300
        if [[ "${1:-}" =~ ^[0-9]+$ ]]; then seconds="$1"; shift; fi
        if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
            echo "fuzz.sh: the time per target must be a whole number of seconds, not '$seconds'" >&2
            exit 2
        fi ;;
esac

runs="${FUZZ_RUNS:-20000}"
seed="${FUZZ_SEED:-1}"
# The gate's number of inputs for targets that build a whole processor per input (tens of
# inputs a second under the sanitizers, against thousands for the others); FUZZ_RUNS, when set,
# applies to every target.
declare -A gate_runs=([state-information]=3000 [pack-import]=2000)
if [ -n "${FUZZ_RUNS:-}" ]; then gate_runs=(); fi
for value in "$runs" "$seed"; do
    if ! [[ "$value" =~ ^[1-9][0-9]*$ ]]; then
        echo "fuzz.sh: FUZZ_RUNS and FUZZ_SEED must be positive whole numbers, not '$value'" >&2
        exit 2
    fi
done

# Every corpus folder is a target; names given on the command line narrow the set.
targets=()
for dir in tests/fuzz/corpus/*/; do
    targets+=("$(basename "$dir")")
done
if [ "$#" -gt 0 ]; then
    for target in "$@"; do
        if [ ! -d "tests/fuzz/corpus/$target" ]; then
            echo "fuzz.sh: no target '$target' (known: ${targets[*]})" >&2
            exit 2
        fi
    done
    targets=("$@")
fi
if [ "${#targets[@]}" -eq 0 ]; then
    echo "fuzz.sh: no corpus folders in tests/fuzz/corpus/, so nothing to fuzz" >&2
    exit 1
fi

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

if [ "$mode" = build ]; then
    exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
artifacts="$PWD/build-fuzz/artifacts"
mkdir -p "$artifacts" "$work/tmp"

failed=()
for target in "${targets[@]}"; do
    if [ "$mode" = gate ]; then
        target_runs="${gate_runs[$target]:-$runs}"
        limit=(-seed="$seed" -runs="$target_runs")
        what="$target_runs inputs from seed $seed"
    else
        limit=(-seed=0 -max_total_time="$seconds")
        what="${seconds}s from a random seed"
    fi

    cp -r "tests/fuzz/corpus/$target" "$work/$target"
    log="$work/$target.log"
    echo "== fuzzing $target: its corpus, then $what"

    # TMPDIR keeps the processors' data folders inside the work folder.
    status=0
    start=$SECONDS
    TMPDIR="$work/tmp" \
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        "build-fuzz/hollowmarch-fuzz-$target" "${limit[@]}" -timeout=2 -rss_limit_mb=2048 \
            -print_final_stats=1 -artifact_prefix="$artifacts/$target-" "$work/$target" >"$log" 2>&1 || status=$?

    grep -m 1 -E "^INFO: Seed:" "$log" || true
    tail -n 12 "$log"
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    elapsed=$((SECONDS - start))
    echo "== $target: ${execs:-?} inputs in ${elapsed}s ($(( ${execs:-0} / (elapsed > 0 ? elapsed : 1) )) per second)"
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
echo "fuzz.sh: no failures in ${#targets[@]} targets"
