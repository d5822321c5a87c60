# The Windows build's archive, zelquor-<version>-win64.zip (or -win32.zip for the 32-bit build): the
# stripped program, the README and the licence (windows/package.cmake makes it, the same bytes for
# the same sources). With ZELQUOR_SIGN_PKCS12 the program in it is signed with Authenticode.
# The one installer for both builds is made by the Windows superbuild (windows/CMakeLists.txt).
# Included by packaging.cmake when building for Windows.

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(ZELQUOR_WINDOWS_ARCHIVE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64")
else()
  set(ZELQUOR_WINDOWS_ARCHIVE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win32")
endif()
# `cpack` makes a plain archive too; the packages are the zelquor_package target's.
set(CPACK_PACKAGE_FILE_NAME ${ZELQUOR_WINDOWS_ARCHIVE_NAME})
set(CPACK_GENERATOR "ZIP")

set(ZELQUOR_SIGN_PKCS12 "" CACHE FILEPATH
    "A PKCS#12 file (.p12, .pfx) with the certificate and key to sign the Windows programs with; empty: unsigned")
set(ZELQUOR_SIGN_PASSWORD_FILE "" CACHE FILEPATH "A file holding the PKCS#12 file's password, if it has one")
set(ZELQUOR_SIGN_TIMESTAMP_URL "" CACHE STRING "An RFC 3161 time-stamp server for the signatures; empty: none")

set(zelquor_zip ${PROJECT_BINARY_DIR}/${ZELQUOR_WINDOWS_ARCHIVE_NAME}.zip)
set(zelquor_package_script ${CMAKE_CURRENT_LIST_DIR}/windows/package.cmake)
add_custom_command(
  OUTPUT ${zelquor_zip}
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DNAME=${ZELQUOR_WINDOWS_ARCHIVE_NAME} -DZIP=${zelquor_zip}
          -DSIGN_PKCS12=${ZELQUOR_SIGN_PKCS12} -DSIGN_PASSWORD_FILE=${ZELQUOR_SIGN_PASSWORD_FILE}
          -DSIGN_TIMESTAMP_URL=${ZELQUOR_SIGN_TIMESTAMP_URL} -P ${zelquor_package_script}
  DEPENDS zelquor ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE ${zelquor_package_script}
          ${CMAKE_CURRENT_LIST_DIR}/windows/sign.sh ${CMAKE_CURRENT_LIST_DIR}/windows/source_date.cmake
          ${CMAKE_CURRENT_LIST_DIR}/windows/zip_sorted.py
  COMMENT "Packing ${ZELQUOR_WINDOWS_ARCHIVE_NAME}.zip"
  VERBATIM)
add_custom_target(zelquor_package ALL DEPENDS ${zelquor_zip})
