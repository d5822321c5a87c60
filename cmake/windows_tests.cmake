# The Windows build's tests run under Wine, in one scratch prefix per test run that the tests
# make themselves: the test windows.wine_prefix_start makes it and keeps its wineserver warm,
# windows.wine_prefix_stop shuts the wineserver down at the end (a wineserver left running would
# keep CTest's pipes open). Included by tests/CMakeLists.txt when building for Windows.

# GoogleTest from the sources Debian ships (googletest), built with the cross compiler.
set(ZELQUOR_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, built for Windows")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${ZELQUOR_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

set(ZELQUOR_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix CACHE PATH "The scratch Wine prefix of the test run")
set(zelquor_windows_test_scripts ${PROJECT_SOURCE_DIR}/tests/windows)

# Both builds' tests run in one ctest run, each build in a 64-bit prefix of its own (the 32-bit
# build through WoW64): the 64-bit build's tests are named windows.*, the 32-bit build's
# windows32.*, and each build has its own prefix fixture and registry lock. Name a new test
# ${ZELQUOR_WINDOWS_TESTS}.<name> and give it ${ZELQUOR_WINE_FIXTURE} and ${ZELQUOR_WINE_LOCK}.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(ZELQUOR_WINDOWS_TESTS windows)
  set(ZELQUOR_WINE_FIXTURE zelquor_wine)
else()
  set(ZELQUOR_WINDOWS_TESTS windows32)
  set(ZELQUOR_WINE_FIXTURE zelquor_wine32)
endif()
set(ZELQUOR_WINE_LOCK ${ZELQUOR_WINE_FIXTURE}_registry)
set(ZELQUOR_WINDOWS_LABELS windows ${ZELQUOR_WINDOWS_TESTS})

add_test(NAME ${ZELQUOR_WINDOWS_TESTS}.wine_prefix_start
         COMMAND sh ${zelquor_windows_test_scripts}/wine_prefix.sh start ${ZELQUOR_WINE_PREFIX})
add_test(NAME ${ZELQUOR_WINDOWS_TESTS}.wine_prefix_stop
         COMMAND sh ${zelquor_windows_test_scripts}/wine_prefix.sh stop ${ZELQUOR_WINE_PREFIX})
set_tests_properties(${ZELQUOR_WINDOWS_TESTS}.wine_prefix_start PROPERTIES
  FIXTURES_SETUP ${ZELQUOR_WINE_FIXTURE} TIMEOUT 300 LABELS "${ZELQUOR_WINDOWS_LABELS}")
set_tests_properties(${ZELQUOR_WINDOWS_TESTS}.wine_prefix_stop PROPERTIES
  FIXTURES_CLEANUP ${ZELQUOR_WINE_FIXTURE} TIMEOUT 120 LABELS "${ZELQUOR_WINDOWS_LABELS}")

# zelquor_add_wine_test(NAME name COMMAND target [arguments...]): runs the target's executable
# under Wine in the run's prefix. Tests of one prefix share its registry, so they take turns.
function(zelquor_add_wine_test)
  cmake_parse_arguments(arg "" "NAME" "COMMAND" ${ARGN})
  list(POP_FRONT arg_COMMAND target)
  add_test(NAME ${arg_NAME}
           COMMAND sh ${zelquor_windows_test_scripts}/run_in_wine.sh ${ZELQUOR_WINE_PREFIX}
                   $<TARGET_FILE:${target}> ${arg_COMMAND})
  set_tests_properties(${arg_NAME} PROPERTIES FIXTURES_REQUIRED ${ZELQUOR_WINE_FIXTURE}
    RESOURCE_LOCK ${ZELQUOR_WINE_LOCK} TIMEOUT 300 LABELS "${ZELQUOR_WINDOWS_LABELS}")
endfunction()

# The suites register themselves with gtest_discover_tests. Here each suite becomes one test, run
# as one Wine process: a process per test case would start Wine hundreds of times, and listing
# the cases would need Wine while building.
function(gtest_discover_tests target)
  cmake_parse_arguments(arg "" "TEST_PREFIX" "" ${ARGN})
  string(REGEX REPLACE "\\.$" "" suite "${arg_TEST_PREFIX}")
  if(suite STREQUAL "")
    set(suite ${target})
  endif()
  zelquor_add_wine_test(NAME ${ZELQUOR_WINDOWS_TESTS}.${suite} COMMAND ${target})
endfunction()
