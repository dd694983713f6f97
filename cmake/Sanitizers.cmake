# -DHM_SANITIZER=thread|address|realtime, one build folder each.
#
# address: AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer. Undefined behaviour
# stops the process instead of printing and carrying on, so that a test run fails on it.
#
# realtime (clang 20 or later, e.g. clang-22): RealtimeSanitizer. It reports any allocation,
# blocking lock or system call made while a function marked [[clang::nonblocking]] runs; the
# processor marks its audio entry points so in this build only (HM_NONBLOCKING).
if(HM_SANITIZER STREQUAL "thread")
    add_compile_options(-fsanitize=thread -g1 -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(HM_SANITIZER STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -g1 -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
elseif(HM_SANITIZER STREQUAL "realtime")
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 20)
        message(FATAL_ERROR "HM_SANITIZER=realtime needs clang 20 or later: -DCMAKE_C_COMPILER=clang-22 -DCMAKE_CXX_COMPILER=clang++-22")
    endif()
    # The framework's 7.0.5 headers hold a constructor template whose body clang 22 rejects
    # although it is never instantiated; parsing template bodies only when they are used lets
    # them compile unchanged.
    add_compile_options(-fsanitize=realtime -g1 -fno-omit-frame-pointer
                        -fdelayed-template-parsing -Wno-deprecated-literal-operator)
    add_link_options(-fsanitize=realtime)
elseif(NOT HM_SANITIZER STREQUAL "")
    message(FATAL_ERROR "HM_SANITIZER must be thread, address, realtime or empty")
endif()

# The real-time sanitizer build needs only the tests that render while other threads change
# everything: one small test binary instead of the whole suite.
function(hm_add_realtime_tests)
    find_package(GTest REQUIRED)
    add_executable(HollowmarchRealtimeTests
        "${CMAKE_SOURCE_DIR}/tests/main.cpp"
        "${CMAKE_SOURCE_DIR}/tests/plugin/ConcurrencyStressTest.cpp"
        "${CMAKE_SOURCE_DIR}/tests/plugin/AudioThreadWaitTest.cpp")
    hm_link_shared_code(HollowmarchRealtimeTests)
    target_include_directories(HollowmarchRealtimeTests PRIVATE "${CMAKE_SOURCE_DIR}/tests")
    target_link_libraries(HollowmarchRealtimeTests PRIVATE GTest::gtest)

    # scripts/test.sh runs them by their label (ctest -L realtime).
    include(GoogleTest)
    gtest_discover_tests(HollowmarchRealtimeTests
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 300 LABELS realtime)
endfunction()
if(HM_SANITIZER STREQUAL "realtime")
    enable_testing()
    cmake_language(DEFER CALL hm_add_realtime_tests)
endif()
