# The tests of both Windows builds in one run: each build's own suites under Wine (named windows.*
# for the 64-bit build, windows32.* for the 32-bit one), and the tests of what both make together:
# the installer on a 64-bit and on a 32-bit Windows, the same bytes from two builds, and signing.
enable_testing()
set(tests ${ZELQUOR_SOURCE_DIR}/tests/windows)

# A build not made yet is a failure, not a silent gap.
set(include_file ${CMAKE_BINARY_DIR}/build_tests.cmake)
file(WRITE ${include_file} "")
foreach(arch x86_64 i686)
  file(APPEND ${include_file}
"if(EXISTS \"${CMAKE_BINARY_DIR}/${arch}/CTestTestfile.cmake\")
  subdirs(\"${CMAKE_BINARY_DIR}/${arch}\")
else()
  add_test(windows.built_${arch} sh -c \"echo The ${arch} Windows build is missing; exit 1\")
endif()
")
endforeach()
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})

set(staged_x64 ${CMAKE_BINARY_DIR}/x86_64/package/${zelquor_x86_64_archive})
set(staged_x86 ${CMAKE_BINARY_DIR}/i686/package/${zelquor_i686_archive})

# On the 64-bit build's prefix (a 64-bit Windows), which its tests make (the zelquor_wine fixture).
add_test(NAME windows.installer
         COMMAND sh ${tests}/installer_test.sh ${CMAKE_BINARY_DIR}/x86_64/wine-prefix ${ZELQUOR_SETUP}
                 ${staged_x64} ${staged_x86})
set_tests_properties(windows.installer PROPERTIES
  FIXTURES_REQUIRED zelquor_wine RESOURCE_LOCK zelquor_wine_registry TIMEOUT 300 LABELS windows)

# On a 32-bit Windows: a prefix of its own.
set(prefix32 ${CMAKE_BINARY_DIR}/wine-prefix-win32)
add_test(NAME windows.installer_prefix_win32_start COMMAND sh ${tests}/wine_prefix.sh start ${prefix32})
add_test(NAME windows.installer_prefix_win32_stop COMMAND sh ${tests}/wine_prefix.sh stop ${prefix32})
set_tests_properties(windows.installer_prefix_win32_start PROPERTIES
  ENVIRONMENT WINEARCH=win32 FIXTURES_SETUP zelquor_wine_win32 TIMEOUT 300 LABELS windows)
set_tests_properties(windows.installer_prefix_win32_stop PROPERTIES
  FIXTURES_CLEANUP zelquor_wine_win32 TIMEOUT 120 LABELS windows)
add_test(NAME windows.installer_on_32bit_windows
         COMMAND sh ${tests}/installer_test.sh ${prefix32} ${ZELQUOR_SETUP} ${staged_x64} ${staged_x86})
set_tests_properties(windows.installer_on_32bit_windows PROPERTIES
  FIXTURES_REQUIRED zelquor_wine_win32 TIMEOUT 300 LABELS windows)

# Two builds of these sources in two other folders: the same exes, archives and installer.
add_test(NAME windows.reproducible
         COMMAND sh ${tests}/reproducible_test.sh ${ZELQUOR_SOURCE_DIR})
# Minutes of compiling on their own: started first, beside the tests under Wine.
set_tests_properties(windows.reproducible PROPERTIES TIMEOUT 1800 COST 1000 LABELS windows)

# Signing with a throwaway self-signed certificate, as a release is signed, and verifying it.
add_test(NAME windows.signing
         COMMAND sh ${tests}/signing_test.sh ${CMAKE_BINARY_DIR}/x86_64/zelquor.exe ${ZELQUOR_SETUP})
set_tests_properties(windows.signing PROPERTIES TIMEOUT 120 LABELS windows)
