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

add_test(NAME windows.wine_prefix_start
         COMMAND sh ${zelquor_windows_test_scripts}/wine_prefix.sh start ${ZELQUOR_WINE_PREFIX})
add_test(NAME windows.wine_prefix_stop
         COMMAND sh ${zelquor_windows_test_scripts}/wine_prefix.sh stop ${ZELQUOR_WINE_PREFIX})
set_tests_properties(windows.wine_prefix_start PROPERTIES FIXTURES_SETUP zelquor_wine TIMEOUT 300 LABELS windows)
set_tests_properties(windows.wine_prefix_stop PROPERTIES FIXTURES_CLEANUP zelquor_wine TIMEOUT 120 LABELS windows)

# zelquor_add_wine_test(NAME name COMMAND target [arguments...]): runs the target's executable
# under Wine in the run's prefix. Tests of one prefix share its registry, so they take turns.
function(zelquor_add_wine_test)
  cmake_parse_arguments(arg "" "NAME" "COMMAND" ${ARGN})
  list(POP_FRONT arg_COMMAND target)
  add_test(NAME ${arg_NAME}
           COMMAND sh ${zelquor_windows_test_scripts}/run_in_wine.sh ${ZELQUOR_WINE_PREFIX}
                   $<TARGET_FILE:${target}> ${arg_COMMAND})
  set_tests_properties(${arg_NAME} PROPERTIES
    FIXTURES_REQUIRED zelquor_wine RESOURCE_LOCK zelquor_wine_registry TIMEOUT 300 LABELS windows)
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
  zelquor_add_wine_test(NAME windows.${suite} COMMAND ${target})
endfunction()
