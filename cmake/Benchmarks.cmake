# Google Benchmark target; never part of the test run.
find_package(benchmark REQUIRED)

file(GLOB HM_BENCH_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/bench/*.cpp")
add_executable(HollowmarchBench ${HM_BENCH_SOURCES})
hm_link_shared_code(HollowmarchBench)
target_link_libraries(HollowmarchBench PRIVATE benchmark::benchmark)
