# Fuzz targets: each entry point in tests/fuzz/ with its corpus folder tests/fuzz/corpus/<name>/,
# which holds its seeds and every input that ever found a fault.
#
# To add a target, add one line "<name>|<Source>[|<library>]" below (the library, when given, is
# linked besides the shared code): tests/fuzz/<Source>.cpp defines
# LLVMFuzzerTestOneInput (and LLVMFuzzerInitialize when it needs set-up), and the folder
# tests/fuzz/corpus/<name>/ holds at least one input. Nothing else is needed:
#   - every build with tests replays the whole corpus folder as the ctest Fuzz.<name> (label
#     fuzz-corpus): in ordinary builds through a small replay entry point (tests/fuzz/ReplayMain.cpp),
#     in the fuzz build through the libFuzzer binary itself;
#   - with -DHM_FUZZ=ON (clang only, build folder build-fuzz) the libFuzzer binary
#     hollowmarch-fuzz-<name> is built; scripts/fuzz.sh fuzzes every folder in tests/fuzz/corpus/.
set(HM_FUZZ_TARGETS
    "state-document|StateDocumentFuzzer"
    "state-information|StateInformationFuzzer"
    "preset-bytes|PresetBytesFuzzer"
    "pack-import|PackImportFuzzer"
    "wav-input|WavInputFuzzer|hollowmarch-wav-input"
)

option(HM_FUZZ "Build the libFuzzer targets (clang only)" OFF)

# Declared after the rest of the project, whose shared code the targets link.
function(hm_add_fuzz_targets)
    foreach(entry ${HM_FUZZ_TARGETS})
        string(REPLACE "|" ";" pair "${entry}")
        list(GET pair 0 name)
        list(GET pair 1 source)
        set(corpus "${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name}")

        if(HM_FUZZ)
            set(target hollowmarch-fuzz-${name})
            add_executable(${target} "${CMAKE_SOURCE_DIR}/tests/fuzz/${source}.cpp")
            target_link_options(${target} PRIVATE -fsanitize=fuzzer)
            # -runs=0: every input of the folder once, nothing generated, nothing written.
            set(replay $<TARGET_FILE:${target}> -runs=0 -timeout=10 "${corpus}")
        else()
            set(target hollowmarch-replay-${name})
            add_executable(${target} "${CMAKE_SOURCE_DIR}/tests/fuzz/${source}.cpp"
                                     "${CMAKE_SOURCE_DIR}/tests/fuzz/ReplayMain.cpp")
            set(replay $<TARGET_FILE:${target}> "${corpus}")
        endif()

        hm_link_shared_code(${target})
        target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
        list(LENGTH pair fields)
        if(fields GREATER 2)
            list(GET pair 2 library)
            target_link_libraries(${target} PRIVATE ${library})
        endif()

        if(HM_BUILD_TESTS)
            add_test(NAME Fuzz.${name} COMMAND ${replay})
            set_tests_properties(Fuzz.${name} PROPERTIES LABELS fuzz-corpus TIMEOUT 300)
        endif()
    endforeach()
endfunction()

if(HM_FUZZ OR HM_BUILD_TESTS)
    cmake_language(DEFER CALL hm_add_fuzz_targets)
endif()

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
