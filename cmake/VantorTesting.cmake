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
  # One unit per test file (see VantorBuild.cmake).
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    # Listing a sanitized Qt test program can take longer than the default
    # five seconds on a busy machine.
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${T_LABEL}"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# vantor_thread_tests(<target> <pattern>...)
# Names the tests of <target> whose threads share data, as GoogleTest
# patterns (Suite.* or Suite.Name). The ThreadSanitizer build
# (VANTOR_SANITIZE_THREAD, scripts/tsan.sh) builds only the targets named
# this way (target tsan_tests) and runs each pattern as the ctest test
# tsan:<pattern>, label tsan, which fails on any report of the sanitizer or
# when the pattern matches no test. Other builds run these tests as usual.
# In the other builds tsan_tests just builds those targets.
add_custom_target(tsan_tests)
function(vantor_thread_tests target)
  add_dependencies(tsan_tests ${target})
  if(NOT VANTOR_SANITIZE_THREAD)
    return()
  endif()
  foreach(pattern IN LISTS ARGN)
    add_test(NAME tsan:${pattern} COMMAND ${target} --gtest_filter=${pattern}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    # With a pass expression ctest ignores the exit status: a report of the
    # sanitizer, a failed test or a crash (no summary) fails the test.
    set_tests_properties(tsan:${pattern} PROPERTIES LABELS tsan
      PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] [1-9]"
      FAIL_REGULAR_EXPRESSION "WARNING: ThreadSanitizer;\\[  FAILED  \\]")
  endforeach()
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
