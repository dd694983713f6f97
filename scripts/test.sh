#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test: the whole suite in a
# Release build (GUI tests under a virtual display), the LV2 validator on the built bundle, the
# preset gallery in a headless browser, the concurrency tests under ThreadSanitizer, the audio
# thread under RealtimeSanitizer, the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a bounded fuzzing run of the state and preset-file readers
# (sharing the latter build).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

log=$(mktemp)
trap 'rm -f "$log"' EXIT

echo "== Release build and the whole test suite"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$(nproc)"
( cd build && xvfb-run -a ctest --output-on-failure --parallel "$(nproc)" ) | tee "$log"

echo "== LV2 validator (lv2_validate) on the built bundle's Turtle: no error"
lv2_report=$(lv2_validate build/Hollowmarch_artefacts/Release/LV2/Hollowmarch_v1-0.lv2/*.ttl 2>&1) \
    || { echo "$lv2_report"; echo "lv2_validate failed" >&2; exit 1; }
echo "$lv2_report"
if grep -q '^error' <<< "$lv2_report"; then echo "lv2_validate reported errors" >&2; exit 1; fi

echo "== Browser test: a small preset gallery in headless Chromium"
./scripts/browser-test.sh

echo "== ThreadSanitizer build: rendering, automation, resets and labels at once"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" -DHM_SANITIZER=thread \
      -DHM_BUILD_PLUGINS=OFF -DHM_BUILD_BENCHMARKS=OFF -DHM_PRESET_GENERATOR="$(pwd)/build/hollowmarch-make-presets"
cmake --build build-tsan --target HollowmarchTests --parallel "$(nproc)"
( cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
      xvfb-run -a ./HollowmarchTests --gtest_filter='ConcurrencyStress*:AudioThreadWait*:LabelUpdates*:ParameterDispatch*:WetChain*' )

echo "== RealtimeSanitizer build: no allocation, blocking lock or system call on the audio thread"
# Only the tests that render while other threads automate, load presets and reset; the audio
# entry points are marked nonblocking in this build, and any report ends the run.
cmake -S . -B build-rtsan -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_C_COMPILER=clang-22 -DCMAKE_CXX_COMPILER=clang++-22 -DHM_SANITIZER=realtime \
      -DHM_BUILD_PLUGINS=OFF -DHM_BUILD_BENCHMARKS=OFF -DHM_BUILD_TESTS=OFF \
      -DHM_PRESET_GENERATOR="$(pwd)/build/hollowmarch-make-presets"
cmake --build build-rtsan --target HollowmarchRealtimeTests --parallel "$(nproc)"
( cd build-rtsan && RTSAN_OPTIONS="halt_on_error=1" xvfb-run -a ./HollowmarchRealtimeTests )

if [ -x scripts/fuzz.sh ]; then
    # One clang build with AddressSanitizer and UndefinedBehaviorSanitizer holds the whole suite
    # and the fuzz targets, so the shared code is compiled once for both.
    echo "== AddressSanitizer and UndefinedBehaviorSanitizer build: the whole suite"
    # The preset generator's own tests are left to the Release run: this build borrows its
    # generator from there instead of building one.
    FUZZ_BUILD_TESTS=ON ./scripts/fuzz.sh --build-only
    ( cd build-fuzz && ASAN_OPTIONS="halt_on_error=1:detect_leaks=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
          xvfb-run -a ctest --output-on-failure --parallel "$(nproc)" --exclude-regex '^MakePresets\.' )

    echo "== Fuzzing the state and preset-file readers"
    FUZZ_BUILD_TESTS=ON ./scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
fi

total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
echo "tests: ${total:-0} passed, 0 failed"
