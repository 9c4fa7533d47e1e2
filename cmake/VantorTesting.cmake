# Test helpers shared by every folder.
enable_testing()
find_package(GTest REQUIRED)
set(VANTOR_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/VantorSuites.cmake)

# vantor_add_test(<name> LABEL <folder> SOURCES <files...> [LIBS <targets...>]
#                 [CALC_SUITES <suites...>])
# Builds one GoogleTest binary and registers each of its test suites with
# ctest as <name>:<suite> (cmake/VantorSuites.cmake), labelled with the
# folder it belongs to. The list is made again when the program is newer.
# CALC_SUITES names the suites that start headless Calc: they run without
# the leak check at exit, which stops every thread while the threads of
# LibreOffice's own pool end on their own timer, and then now and then
# crashes (AddressSanitizer's other checks stay).
function(vantor_add_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS;CALC_SUITES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Test files define fixtures and helpers freely: they share units only
  # where their names allow (vantor_build_cuts groups them).
  set_target_properties(${name} PROPERTIES UNITY_BUILD_MODE GROUP VANTOR_TEST_UNITS ON)
  set(suites ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  string(CONCAT content
    "set(TEST_EXECUTABLE [==[$<TARGET_FILE:${name}>]==])\n"
    "if(EXISTS \"\${TEST_EXECUTABLE}\")\n"
    "  if(NOT EXISTS \"${suites}\" OR\n"
    "     NOT \"${suites}\" IS_NEWER_THAN \"\${TEST_EXECUTABLE}\" OR\n"
    "     NOT \"${suites}\" IS_NEWER_THAN \"${VANTOR_SUITES_SCRIPT}\")\n"
    "    include(\"${VANTOR_SUITES_SCRIPT}\")\n"
    "    set(TEST_TARGET [==[${name}]==])\n"
    "    set(TEST_WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])\n"
    "    set(TEST_LABEL [==[${T_LABEL}]==])\n"
    "    set(TEST_CALC_SUITES [==[${T_CALC_SUITES}]==])\n"
    "    set(CTEST_FILE [==[${suites}]==])\n"
    "    vantor_write_suites()\n"
    "  endif()\n"
    "  include(\"${suites}\")\n"
    "else()\n"
    "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT ${include} CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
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
# Benchmarks are built with the tree but never run by ctest. A sanitized
# build measures nothing, so there the benchmark's sources are only checked
# to compile (-fsyntax-only, through cmake/compile-only.sh): a change that
# breaks a benchmark still fails the test command, at half the compile time
# of its objects and without linking a program nobody runs.
function(vantor_add_benchmark name)
  if(NOT VANTOR_BENCHMARKS)
    return()
  endif()
  find_package(benchmark REQUIRED)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(VANTOR_SANITIZE)
    add_library(${name} OBJECT ${B_SOURCES})
    target_compile_options(${name} PRIVATE -fsyntax-only)
    set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER
      "sh;${PROJECT_SOURCE_DIR}/cmake/compile-only.sh")
  else()
    add_executable(${name} ${B_SOURCES})
  endif()
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()

include(VantorFuzzing)
