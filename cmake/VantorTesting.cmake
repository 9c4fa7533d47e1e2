# Test helpers shared by every folder.
enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

# vantor_add_test(<name> LABEL <folder> SOURCES <files...> [LIBS <targets...>])
# Builds one GoogleTest binary and registers each of its tests with ctest,
# labelled with the folder it belongs to.
function(vantor_add_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${T_LABEL}"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# vantor_add_benchmark(<name> SOURCES <files...> [LIBS <targets...>])
# Benchmarks are built with the tree but never run by ctest.
function(vantor_add_benchmark name)
  if(NOT VANTOR_BENCHMARKS)
    return()
  endif()
  find_package(benchmark REQUIRED)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()

include(VantorFuzzing)
