# Run by ctest (label scripts) as cmake -DWORK=<folder> -P: registers the
# suites of a stand-in test program through vantor_write_suites, runs them
# with ctest and checks which it shows as skipped. Only a suite whose every
# case skipped itself may be; one whose cases all failed must fail.
include(${CMAKE_CURRENT_LIST_DIR}/../VantorSuites.cmake)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
# The stand-in prints what a GoogleTest program prints for each suite.
file(WRITE "${WORK}/program.sh" [=[#!/bin/sh
if [ "$1" = --gtest_list_tests ]; then
  printf 'AllSkip.\n  a\n  b\nAllFail.\n  a\n  b\nMixed.\n  a\n  b\nSkipDisabled.\n  a\n  DISABLED_b\nPass.\n  a\n'
  exit 0
fi
case "$1" in
  *AllSkip*) printf '[  PASSED  ] 0 tests.\n[  SKIPPED ] 2 tests, listed below:\n[  SKIPPED ] AllSkip.a\n[  SKIPPED ] AllSkip.b\n' ;;
  *AllFail*) printf '[  PASSED  ] 0 tests.\n[  FAILED  ] 2 tests, listed below:\n[  FAILED  ] AllFail.a\n[  FAILED  ] AllFail.b\n\n 2 FAILED TESTS\n'; exit 1 ;;
  *Mixed*) printf '[  PASSED  ] 0 tests.\n[  SKIPPED ] 1 test, listed below:\n[  SKIPPED ] Mixed.a\n[  FAILED  ] 1 test, listed below:\n[  FAILED  ] Mixed.b\n\n 1 FAILED TEST\n'; exit 1 ;;
  *SkipDisabled*) printf '[  PASSED  ] 0 tests.\n[  SKIPPED ] 1 test, listed below:\n[  SKIPPED ] SkipDisabled.a\n\n  YOU HAVE 1 DISABLED TEST\n\n' ;;
  *Pass*) printf '[  PASSED  ] 1 test.\n' ;;
esac
]=])
file(CHMOD "${WORK}/program.sh" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

set(TEST_TARGET t)
set(TEST_EXECUTABLE "${WORK}/program.sh")
set(TEST_WORKING_DIR "${WORK}")
set(TEST_LABEL l)
set(CTEST_FILE "${WORK}/CTestTestfile.cmake")
vantor_write_suites()

execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir "${WORK}" -E DISABLED
  OUTPUT_VARIABLE out ERROR_VARIABLE out)
foreach(row IN ITEMS "AllSkip;Skipped" "AllFail;Failed" "Mixed;Failed" "SkipDisabled;Skipped"
                     "Pass;Passed")
  list(GET row 0 suite)
  list(GET row 1 want)
  if(want STREQUAL "Passed")
    set(shown "t:${suite} [.]+ +Passed")
  else()
    set(shown "t:${suite} [.]+[*][*][*]${want}")
  endif()
  if(NOT out MATCHES "${shown}")
    message(FATAL_ERROR "suite ${suite} should be shown ${want}:\n${out}")
  endif()
endforeach()
