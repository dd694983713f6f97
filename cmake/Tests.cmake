# One GoogleTest binary over the shared code; CTest discovers its cases one by one.
find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB_RECURSE HM_TEST_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/*.cpp")
list(FILTER HM_TEST_SOURCES EXCLUDE REGEX "/tests/fuzz/") # the fuzz targets have their own entry points
add_executable(HollowmarchTests ${HM_TEST_SOURCES})
hm_link_shared_code(HollowmarchTests)
target_include_directories(HollowmarchTests PRIVATE "${CMAKE_SOURCE_DIR}/tests")
target_link_libraries(HollowmarchTests PRIVATE GTest::gtest GTest::gmock)
# The preset tests measure with the preset report's code (and its loudness meter, libebur128).
target_link_libraries(HollowmarchTests PRIVATE hollowmarch-preset-analysis)
# The renderer's WAV reader, tested on its own.
target_link_libraries(HollowmarchTests PRIVATE hollowmarch-wav-input)
# The phaser's agreement with its reference form is measured on the renderer's demo phrase too.
target_sources(HollowmarchTests PRIVATE "${CMAKE_SOURCE_DIR}/tools/render/DemoInput.cpp")
target_compile_definitions(HollowmarchTests PRIVATE
    HM_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    HM_BINARY_DIR="${CMAKE_BINARY_DIR}"
    HM_VST3_PATH="$<$<TARGET_EXISTS:Hollowmarch_VST3>:$<TARGET_FILE_DIR:Hollowmarch_VST3>>"
    HM_RENDER_PATH="$<TARGET_FILE:hollowmarch-render>"
    HM_LV2_PATH="$<$<TARGET_EXISTS:Hollowmarch_LV2>:$<TARGET_FILE_DIR:Hollowmarch_LV2>>")

# The real-host tests load the built plug-ins and the renderer tests run the tool, so build them first.
add_dependencies(HollowmarchTests hollowmarch-render)
foreach(format VST3 LV2)
    if(TARGET Hollowmarch_${format})
        add_dependencies(HollowmarchTests Hollowmarch_${format})
    endif()
endforeach()

# The suites that render, automate, reset and update labels from several threads at once carry the
# label "concurrency": the ThreadSanitizer stage of scripts/test.sh runs exactly those
# (ctest -L concurrency). Each named suite also gets a test that fails while the binary holds no
# test of it, so a renamed suite cannot drop out of that stage in silence.
set(HM_CONCURRENCY_SUITES ConcurrencyStress AudioThreadWait LabelUpdates ParameterDispatch WetChain)

set(other_tests "")
foreach(suite ${HM_CONCURRENCY_SUITES})
    gtest_discover_tests(HollowmarchTests
        TEST_FILTER "${suite}.*"
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 300 LABELS concurrency)
    add_test(NAME Labels.concurrency.${suite}
             COMMAND HollowmarchTests --gtest_list_tests "--gtest_filter=${suite}.*")
    set_tests_properties(Labels.concurrency.${suite} PROPERTIES
        LABELS concurrency PASS_REGULAR_EXPRESSION "${suite}\\.")
    string(APPEND other_tests ":${suite}.*")
endforeach()

string(SUBSTRING "${other_tests}" 1 -1 other_tests)
gtest_discover_tests(HollowmarchTests
    TEST_FILTER "-${other_tests}"
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
