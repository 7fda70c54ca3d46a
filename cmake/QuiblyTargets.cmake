# One static library per source folder and one test binary per test folder. Sources are
# globbed so that adding a class to a folder needs no edit here. A library or suite made
# of several rooms lists them as FOLDERS (sub-folders of the calling folder) instead.

set(QUIBLY_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)
if(QUIBLY_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(QUIBLY_FUZZ)
  # Everything is instrumented for coverage; only the fuzz targets link libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The .cpp files of the calling folder, or of its sub-folders when folders are given.
function(quibly_glob_sources out)
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ARGN)
    list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE dirs)
    list(TRANSFORM dirs APPEND /*.cpp OUTPUT_VARIABLE patterns)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# quibly_add_library(NAME [FOLDERS dir...] [PUBLIC target...] [PRIVATE target...])
# Builds every .cpp of the calling folder (or of FOLDERS) into the static library NAME.
# PUBLIC: what the library's headers include, so every user sees it too; PRIVATE: what
# only its sources include (an outside library stays private unless a header needs it).
function(quibly_add_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;PUBLIC;PRIVATE" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quibly_add_library(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  quibly_glob_sources(sources ${ARG_FOLDERS})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${QUIBLY_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

# quibly_add_game_library(NAME [PUBLIC target...] [PRIVATE target...])
# quibly_add_library for a folder of src/game. The library and everything that links it
# cannot include SDL or GL: the folder put in front of the include path holds headers of
# those names that stop the compiler, so game code sees the platform's interfaces only
# (tests/build proves it).
function(quibly_add_game_library name)
  quibly_add_library(${name} ${ARGN})
  target_include_directories(${name} BEFORE PUBLIC ${PROJECT_SOURCE_DIR}/cmake/forbidden-headers)
endfunction()

# quibly_add_test_suite(NAME [FOLDERS dir...] [DEPS target...] [LABELS label...])
# Builds every .cpp of the calling folder (or of FOLDERS) into the GoogleTest binary
# NAME, registered with CTest suite by suite (one process runs a suite's cases, so what
# a suite sets up once, a GL context, the assets or an album, it pays for once; a case
# runs alone with --gtest_filter), each test carrying LABELS. "slow" suites are
# registered case by case instead: their cases are whole runs of the program, which
# spread over the cores better one by one. Slow tests are left out by ctest -LE slow,
# and start first in a run without timings of an earlier one (a clean clone in CI), so
# that the longest ones do not run alone at the end.
function(quibly_add_test_suite name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;DEPS;LABELS" ${ARGN})
  quibly_glob_sources(sources ${ARG_FOLDERS})
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${QUIBLY_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} quibly_testsupport GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE QUIBLY_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # LABELS first: the discovery script splits the environment's list into words.
  # NO_PRETTY_VALUES: a parameter is named by its suite's name generator, not by its bytes.
  set(properties)
  if(ARG_LABELS)
    set(properties LABELS "${ARG_LABELS}")
  endif()
  if("slow" IN_LIST ARG_LABELS)
    list(APPEND properties COST 1000)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                         PROPERTIES ${properties} ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
    return()
  endif()
  # The list of suites is known once the binary is built: written then, read by ctest.
  set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  add_custom_command(TARGET ${name} POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -D TEST_EXECUTABLE=$<TARGET_FILE:${name}> -D CTEST_FILE=${suites_file}
                             "-DTEST_LABELS=${ARG_LABELS}" -P ${PROJECT_SOURCE_DIR}/cmake/QuiblySuiteTests.cmake
                     BYPRODUCTS ${suites_file} VERBATIM)
  file(WRITE ${include_file}
       "if(EXISTS [==[${suites_file}]==])\n  include([==[${suites_file}]==])\nelse()\n"
       "  add_test([==[${name}_NOT_BUILT]==] [==[${name}_NOT_BUILT]==])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# quibly_add_benchmark(NAME [DEPS target...])
function(quibly_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/bench)
  target_compile_options(${name} PRIVATE ${QUIBLY_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE QUIBLY_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()
