#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test: the whole suite in a
# Release build (GUI tests under a virtual display) with the committed fuzz corpora replayed, the
# LV2 validator on the built bundle, the preset gallery in a headless browser, the Debian package
# (its layout, lintian, and both plug-ins loaded from the extracted package), the concurrency
# tests under ThreadSanitizer, the audio thread under RealtimeSanitizer, the whole suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded, reproducible fuzzing run
# of every fuzz target (sharing the latter build).
#
# Each stage fails when it finds nothing to run. The run ends with one line per stage (tests run,
# passed, time) and a last line "tests: N passed, N failed" over all stages.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

work=$(mktemp -d)
summary=()
total_passed=0
total_failed=0
finished=0

finish()
{
    finished=1
    echo "== Summary"
    printf '%s\n' "${summary[@]}"
    echo "tests: $total_passed passed, $total_failed failed"
}

# A step that stops the script on its own (a build that fails) still ends with the summary, the
# stage it stopped counted as one failure.
on_exit()
{
    local status=$?
    rm -rf "$work"
    if [ "$finished" -eq 0 ]; then
        summary+=("(stopped with exit status $status before the next stage ended)")
        total_failed=$((total_failed + 1))
        finish
    fi
}
trap on_exit EXIT

# record <stage> <run> <passed> <seconds>
record()
{
    summary+=("$(printf '%-28s %5d run, %5d passed, %5ds' "$1" "$2" "$3" "$4")")
    total_passed=$((total_passed + $3))
    total_failed=$((total_failed + $2 - $3))
}

fail()
{
    echo "test.sh: $*" >&2
    finish
    exit 1
}

# ctest_stage <stage> <build folder> [ctest arguments...]: runs ctest there under a virtual
# display and records its counts; fails on any failure or when no test was selected.
ctest_stage()
{
    local stage="$1" dir="$2"
    shift 2
    local log="$work/$(echo "$stage" | tr -c 'A-Za-z0-9' '_').log" start=$SECONDS status=0
    ( cd "$dir" && xvfb-run -a ctest --output-on-failure --parallel "$(nproc)" "$@" ) 2>&1 | tee "$log" || status=$?
    local line run failed
    line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
    run=$(sed -n 's/.*failed out of \([0-9]*\).*/\1/p' <<< "$line")
    failed=$(sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed.*/\1/p' <<< "$line")
    if [ -z "$run" ] || [ "$run" -eq 0 ]; then
        record "$stage" 0 0 $((SECONDS - start))
        total_failed=$((total_failed + 1)) # a stage that ran nothing counts as a failure
        fail "$stage: no test to run"
    fi
    record "$stage" "$run" $((run - failed)) $((SECONDS - start))
    if [ "$status" -ne 0 ] || [ "$failed" -ne 0 ]; then fail "$stage failed"; fi
}

# A data folder given in the environment (as a user's portable set-up has it) must come out of
# the suite byte for byte as it went in: every test process works in folders of its own.
sentinel="$work/sentinel-data"
mkdir -p "$sentinel/Presets/Mine"
printf 'a preset of the user\n' > "$sentinel/Presets/Mine/keep.hm10"
fingerprint() { ( cd "$1" && find . -printf '%p %y %s %m %T@\n' | sort && find . -type f -print0 | sort -z | xargs -0 sha256sum ); }
sentinel_before=$(fingerprint "$sentinel")

echo "== Release build and the whole test suite, the fuzz corpora replayed"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$(nproc)"
HOLLOWMARCH_DATA_DIR="$sentinel" ctest_stage "Release suite" build

echo "== The data folder given in the environment is untouched"
start=$SECONDS
if [ "$(fingerprint "$sentinel")" != "$sentinel_before" ]; then
    record "Sentinel data folder" 1 0 $((SECONDS - start))
    fail "the test suite changed the data folder given in HOLLOWMARCH_DATA_DIR"
fi
record "Sentinel data folder" 1 1 $((SECONDS - start))

echo "== LV2 validator (lv2_validate) on the built bundle's Turtle: no error"
start=$SECONDS
lv2_report=$(lv2_validate build/Hollowmarch_artefacts/Release/LV2/Hollowmarch_v1-0.lv2/*.ttl 2>&1) \
    || { echo "$lv2_report"; record "LV2 validator" 1 0 $((SECONDS - start)); fail "lv2_validate failed"; }
echo "$lv2_report"
if grep -q '^error' <<< "$lv2_report"; then
    record "LV2 validator" 1 0 $((SECONDS - start))
    fail "lv2_validate reported errors"
fi
record "LV2 validator" 1 1 $((SECONDS - start))

echo "== Browser test: a small preset gallery in headless Chromium"
start=$SECONDS
bash scripts/browser-test.sh || { record "Browser gallery" 1 0 $((SECONDS - start)); fail "the browser test failed"; }
record "Browser gallery" 1 1 $((SECONDS - start))

echo "== Debian package: layout, lintian, and both plug-ins loaded from the extracted package"
start=$SECONDS
bash scripts/package-test.sh || { record "Debian package" 1 0 $((SECONDS - start)); fail "the package check failed"; }
record "Debian package" 1 1 $((SECONDS - start))

echo "== ThreadSanitizer build: rendering, automation, resets and labels at once (label concurrency)"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" -DHM_SANITIZER=thread \
      -DHM_BUILD_PLUGINS=OFF -DHM_BUILD_BENCHMARKS=OFF -DHM_PRESET_GENERATOR="$(pwd)/build/hollowmarch-make-presets"
cmake --build build-tsan --target HollowmarchTests --parallel "$(nproc)"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest_stage "ThreadSanitizer" build-tsan -L concurrency

echo "== RealtimeSanitizer build: no allocation, blocking lock or system call on the audio thread"
# Only the tests that render while other threads automate, load presets and reset; the audio
# entry points are marked nonblocking in this build, and any report ends the run.
cmake -S . -B build-rtsan -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_C_COMPILER=clang-22 -DCMAKE_CXX_COMPILER=clang++-22 -DHM_SANITIZER=realtime \
      -DHM_BUILD_PLUGINS=OFF -DHM_BUILD_BENCHMARKS=OFF -DHM_BUILD_TESTS=OFF \
      -DHM_PRESET_GENERATOR="$(pwd)/build/hollowmarch-make-presets"
cmake --build build-rtsan --target HollowmarchRealtimeTests --parallel "$(nproc)"
RTSAN_OPTIONS="halt_on_error=1" ctest_stage "RealtimeSanitizer" build-rtsan -L realtime

# One clang build with AddressSanitizer and UndefinedBehaviorSanitizer holds the whole suite and
# the fuzz targets, so the shared code is compiled once for both. fuzz.sh is run with bash, so a
# lost execute bit cannot skip these stages.
echo "== AddressSanitizer and UndefinedBehaviorSanitizer build: the whole suite, the fuzz corpora replayed"
# The preset generator's own tests are left to the Release run: this build borrows its generator
# from there instead of building one.
FUZZ_BUILD_TESTS=ON bash scripts/fuzz.sh --build-only
ASAN_OPTIONS="halt_on_error=1:detect_leaks=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    ctest_stage "Address+UB sanitizers" build-fuzz --exclude-regex '^MakePresets\.'

echo "== Fuzzing every target: its corpus, then a fixed number of inputs from a fixed seed"
start=$SECONDS
targets=$(find tests/fuzz/corpus -mindepth 1 -maxdepth 1 -type d | wc -l)
[ "$targets" -gt 0 ] || fail "Fuzzing: no fuzz target to run"
FUZZ_BUILD_TESTS=ON bash scripts/fuzz.sh || { record "Fuzzing" "$targets" 0 $((SECONDS - start)); fail "fuzzing found a fault"; }
record "Fuzzing (targets)" "$targets" "$targets" $((SECONDS - start))

finish
