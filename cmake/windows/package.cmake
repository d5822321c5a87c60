# Makes one Windows build's archive, zelquor-<version>-win64.zip or -win32.zip: the stripped program
# (signed when a certificate is given), the README and the licence, in a folder of the archive's
# name. The archive depends on the sources only (zip_sorted.py): its entries are sorted, and every
# entry has the time of the last commit (or SOURCE_DATE_EPOCH when it is set), in UTC.
# Run by the zelquor_package target: cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DNAME=... -DZIP=...
#   [-DSIGN_PKCS12=... -DSIGN_PASSWORD_FILE=... -DSIGN_TIMESTAMP_URL=...] -P package.cmake

include(${CMAKE_CURRENT_LIST_DIR}/source_date.cmake)
zelquor_source_date(${SOURCE_DIR} epoch)

set(stage_parent ${BUILD_DIR}/package)
set(stage ${stage_parent}/${NAME})
file(REMOVE_RECURSE ${stage_parent})
# strip writes the time it runs into the PE header unless SOURCE_DATE_EPOCH says otherwise: 0, as
# the linker leaves it.
execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0
                        ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${stage} --strip
                OUTPUT_QUIET RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Installing into ${stage} failed")
endif()

if(SIGN_PKCS12)
  execute_process(COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/sign.sh ${SIGN_PKCS12} "${SIGN_PASSWORD_FILE}"
                          "${SIGN_TIMESTAMP_URL}" ${stage}/zelquor.exe
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Signing ${stage}/zelquor.exe failed")
  endif()
endif()

file(REMOVE ${ZIP})
execute_process(COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/zip_sorted.py ${ZIP} ${epoch} ${stage}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Making ${ZIP} failed")
endif()
