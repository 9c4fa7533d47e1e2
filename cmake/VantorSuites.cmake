# Included by ctest before the tests (see vantor_add_test): lists the GoogleTest program
# TEST_EXECUTABLE's tests and writes CTEST_FILE, which registers one ctest
# test per test suite, named <TEST_TARGET>:<suite> and run as
# --gtest_filter=<suite>.*. A sanitized program takes about half a second
# to start and end; one process per suite instead of one per test case
# saves most of the test command's time. Disabled test cases are listed as
# disabled tests of their own, so that ctest's summary still counts them.
#
# Inputs, set before vantor_write_suites() is called: TEST_TARGET,
# TEST_EXECUTABLE, TEST_WORKING_DIR, TEST_LABEL, CTEST_FILE, and
# TEST_CALC_SUITES (suites run without the leak check at exit).

# Every case of a suite runs in one process: 300 s for the process and 300 s
# for each case (a case alone had 600 s), at most an hour.
function(_vantor_suite_timeout count out)
  math(EXPR seconds "300 + ${count} * 300")
  if(seconds GREATER 3600)
    set(seconds 3600)
  endif()
  set(${out} ${seconds} PARENT_SCOPE)
endfunction()

# What a suite prints when every case skipped itself and none failed:
# GoogleTest's summary with no passed test, the list of skipped cases, and
# nothing after it but the count of disabled cases. A suite whose cases all
# failed also passes no test, so the failed list must not follow.
function(_vantor_suite_skip_regex out)
  string(CONCAT regex
    "\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\] [0-9]+ tests?, listed below:\n"
    "(\\[  SKIPPED \\] [^\n]*\n)*(\n *YOU HAVE [0-9]+ DISABLED TESTS?\n)?\n*$")
  set(${out} "${regex}" PARENT_SCOPE)
endfunction()

function(vantor_write_suites)
  execute_process(
    COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${TEST_WORKING_DIR}"
    # Listing a sanitized Qt program can take long on a busy machine.
    TIMEOUT 120
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR
      "Listing the tests of ${TEST_EXECUTABLE} failed (${status}):\n${listing}\n${errors}")
  endif()

  # Lines of the listing: "Suite." (typed suites add "  # TypeParam = ..."),
  # then its cases indented by two ("  Case", parameterised ones add
  # "  # GetParam() = ..."). Comments may hold anything, semicolons too.
  string(REPLACE ";" "," listing "${listing}")
  string(REGEX REPLACE "[ ]+#[^\n]*" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")

  set(content "")
  set(suite "")
  set(suites "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ].*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(count_${suite} 0)
    elseif(suite AND line MATCHES "^  ([^ ]+)$")
      set(case "${CMAKE_MATCH_1}")
      if(suite MATCHES "^DISABLED_|/DISABLED_" OR case MATCHES "^DISABLED_")
        set(name "${TEST_TARGET}:${suite}.${case}")
        string(APPEND content
          "add_test([==[${name}]==] \"${TEST_EXECUTABLE}\" [==[--gtest_filter=${suite}.${case}]==])\n"
          "set_tests_properties([==[${name}]==] PROPERTIES DISABLED TRUE LABELS [==[${TEST_LABEL}]==]"
          " WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==])\n")
      else()
        math(EXPR count_${suite} "${count_${suite}} + 1")
      endif()
    endif()
  endforeach()

  _vantor_suite_skip_regex(skipped)
  foreach(suite IN LISTS suites)
    if(count_${suite} EQUAL 0)
      continue()
    endif()
    set(name "${TEST_TARGET}:${suite}")
    _vantor_suite_timeout(${count_${suite}} timeout)
    set(environment "")
    # list(FIND), not IN_LIST: ctest reads this file without the policy.
    list(FIND TEST_CALC_SUITES "${suite}" calc)
    if(calc GREATER -1)
      set(environment " ENVIRONMENT_MODIFICATION [==[ASAN_OPTIONS=string_append::detect_leaks=0]==]")
    endif()
    # A suite whose every case skipped itself is shown as skipped, as one
    # skipped case was before.
    string(APPEND content
      "add_test([==[${name}]==] \"${TEST_EXECUTABLE}\" [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES LABELS [==[${TEST_LABEL}]==]"
      " WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==] TIMEOUT ${timeout}"
      " SKIP_REGULAR_EXPRESSION [==[${skipped}]==]${environment})\n")
  endforeach()
  file(WRITE "${CTEST_FILE}" "${content}")
endfunction()
