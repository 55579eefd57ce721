# Read by CTest for a test binary whose cases run in groups: one process per group rather than per case, since
# starting a sanitizer-built process costs more than most of these cases do. The cases of one suite form a
# group, but a parameter that several suites run on (a routine every check runs) forms one of its own, so that
# long parameters still run side by side. The tests are written to a file next to the binary's listing and
# read from there until the binary changes.
# Set by the including file: KV_TEST_NAME, KV_TEST_BINARY, KV_TEST_DIRECTORY, KV_TEST_TIMEOUT (per case).

set(tests_file "${KV_TEST_DIRECTORY}/${KV_TEST_NAME}_groups_tests.cmake")
if(EXISTS "${tests_file}" AND "${tests_file}" IS_NEWER_THAN "${KV_TEST_BINARY}")
  include("${tests_file}")
  return()
endif()

execute_process(COMMAND "${KV_TEST_BINARY}" --gtest_list_tests
                WORKING_DIRECTORY "${KV_TEST_DIRECTORY}"
                OUTPUT_VARIABLE listing
                RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  # A test that shows why the binary could not list its cases.
  add_test("${KV_TEST_NAME}" "${KV_TEST_BINARY}" --gtest_list_tests)
  return()
endif()

# The parameter's value, printed after "#", is no part of a name.
string(REGEX REPLACE "  #[^\n]*" "" listing "${listing}")
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(cases)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+)$")
    set(case "${suite}.${CMAKE_MATCH_1}")
    list(APPEND cases "${case}")
    if(case MATCHES "/([^/.]+)$")
      string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_1}" parameter)
      list(APPEND "suites_${parameter}" "${suite}")
      list(REMOVE_DUPLICATES "suites_${parameter}")
    endif()
  endif()
endforeach()

set(groups)
foreach(case IN LISTS cases)
  string(REGEX REPLACE "\\..*" "" group "${case}")
  if(case MATCHES "/([^/.]+)$")
    string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_1}" parameter)
    list(LENGTH "suites_${parameter}" suites)
    if(suites GREATER 1)
      set(group "${CMAKE_MATCH_1}")
    endif()
  endif()
  string(MAKE_C_IDENTIFIER "${group}" key)
  if(NOT DEFINED "cases_${key}")
    list(APPEND groups "${group}")
  endif()
  list(APPEND "cases_${key}" "${case}")
endforeach()

set(tests "")
foreach(group IN LISTS groups)
  string(MAKE_C_IDENTIFIER "${group}" key)
  list(LENGTH "cases_${key}" count)
  list(JOIN "cases_${key}" ":" filter)
  # A guard against a hang: as long as three cases' bound at most.
  if(count GREATER 3)
    set(count 3)
  endif()
  math(EXPR timeout "${KV_TEST_TIMEOUT} * ${count}")
  set(name "${KV_TEST_NAME}/${group}")
  string(APPEND tests "add_test([==[${name}]==] [==[${KV_TEST_BINARY}]==] [==[--gtest_filter=${filter}]==])\n"
         "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${KV_TEST_DIRECTORY}]==] "
         "TIMEOUT ${timeout})\n")
endforeach()
file(WRITE "${tests_file}" "${tests}")
include("${tests_file}")
