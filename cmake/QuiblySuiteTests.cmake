# Run after a test binary is built: lists its GoogleTest suites and writes CTEST_FILE,
# one CTest test per suite that runs the suite's cases in one process.
#   cmake -D TEST_EXECUTABLE=... -D CTEST_FILE=... [-D TEST_LABELS=a;b] -P QuiblySuiteTests.cmake
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}${errors}")
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(suites)
foreach(line IN LISTS lines)
  # "Suite." or "Prefix/Suite/0.  # TypeParam = ..."; the cases below it are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(NOT suite MATCHES "^DISABLED_")
      list(APPEND suites "${suite}")
    endif()
  endif()
endforeach()

set(properties "ENVIRONMENT [==[SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy]==]")
if(TEST_LABELS)
  string(APPEND properties " LABELS [==[${TEST_LABELS}]==]")
endif()
set(content "")
foreach(suite IN LISTS suites)
  string(APPEND content "add_test([==[${suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
                        "set_tests_properties([==[${suite}]==] PROPERTIES ${properties})\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${content}")
