# Makes the one installer for both Windows builds with NSIS from installer.nsi: the staged files of
# each build (package.cmake left them in <build>/package/<archive name>), signed, with its
# uninstaller, when a certificate is given.
# cmake -DMAKENSIS=... -DVERSION=... -DBUILD_X64=... -DBUILD_X86=... -DOUTFILE=...
#   [-DSIGN_PKCS12=... -DSIGN_PASSWORD_FILE=... -DSIGN_TIMESTAMP_URL=...] -P installer.cmake

string(REPLACE "." ";" quad "${VERSION}")
list(APPEND quad 0 0 0)
list(SUBLIST quad 0 4 quad)
list(JOIN quad "." quad)

set(defines -DVERSION=${VERSION} -DVERSION_QUAD=${quad} -DBUILD_X64=${BUILD_X64} -DBUILD_X86=${BUILD_X86}
            -DOUTFILE=${OUTFILE})
if(SIGN_PKCS12)
  # makensis runs it through the shell for the installer and for the uninstaller it writes.
  list(APPEND defines "-DSIGN=sh \"${CMAKE_CURRENT_LIST_DIR}/sign.sh\" \"${SIGN_PKCS12}\" \"${SIGN_PASSWORD_FILE}\" \"${SIGN_TIMESTAMP_URL}\"")
endif()
file(REMOVE ${OUTFILE})
execute_process(COMMAND ${MAKENSIS} -V2 -NOCD ${defines} ${CMAKE_CURRENT_LIST_DIR}/installer.nsi
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "makensis could not make ${OUTFILE}")
endif()
