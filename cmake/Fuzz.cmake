# -DHM_FUZZ=ON (clang only): the libFuzzer targets in tests/fuzz/, run by scripts/fuzz.sh. The
# shared code is instrumented for coverage and built with AddressSanitizer and
# UndefinedBehaviorSanitizer, so the fuzzers explore it and any fault in it stops the run. Use a
# build folder of its own (build-fuzz).
option(HM_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(NOT HM_FUZZ)
    return()
endif()

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "HM_FUZZ needs clang: -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
endif()

# The framework's text-to-number conversions let a long run of digits overflow an int, which
# wraps harmlessly on every target we build for. That one check is left out of the framework's own
# code, so that the fuzzers get past such digits to the code under test; everything else stays.
set(HM_FUZZ_IGNORELIST "${CMAKE_BINARY_DIR}/fuzz-ubsan-ignorelist.txt")
# Written only when its text changes: every object depends on it, and a new time stamp at each
# configure would rebuild them all.
file(CONFIGURE OUTPUT "${HM_FUZZ_IGNORELIST}" CONTENT "[signed-integer-overflow]\nsrc:*/modules/juce_*\n")

# Before any target is defined, so that everything built here is instrumented alike. Undefined
# behaviour aborts instead of printing and carrying on, so the fuzzer reports it.
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                    "-fsanitize-ignorelist=${HM_FUZZ_IGNORELIST}" -fno-omit-frame-pointer -g1)
add_link_options(-fsanitize=address,undefined)

# The targets link the shared code, which exists only once the rest of the project is declared.
# Each is named after its seed corpus folder, tests/fuzz/corpus/<name>/.
function(hm_add_fuzz_targets)
    foreach(entry "state-information|StateInformationFuzzer" "preset-bytes|PresetBytesFuzzer")
        string(REPLACE "|" ";" pair "${entry}")
        list(GET pair 0 name)
        list(GET pair 1 source)
        set(target hollowmarch-fuzz-${name})
        add_executable(${target} "${CMAKE_SOURCE_DIR}/tests/fuzz/${source}.cpp")
        hm_link_shared_code(${target})
        target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    endforeach()
endfunction()
cmake_language(DEFER CALL hm_add_fuzz_targets)
