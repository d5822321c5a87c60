# The Windows packages: zelquor-<version>-win64.zip (the program, the README and the licence) and,
# when Debian's NSIS is installed, the installer zelquor-<version>-win64-setup.exe, a per-user
# install that needs no administrator, with a Start-menu entry and an uninstaller. Included by
# packaging.cmake when building for Windows; `cpack` in the build tree makes both.

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)

set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Zelquor")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Zelquor")
set(CPACK_GENERATOR "ZIP")

find_program(ZELQUOR_MAKENSIS makensis)
if(ZELQUOR_MAKENSIS)
  list(APPEND CPACK_GENERATOR "NSIS")
  set(CPACK_NSIS_EXECUTABLE ${ZELQUOR_MAKENSIS})
  # Our own installer script (windows/NSIS.template.in): CMake's asks for an administrator.
  list(PREPEND CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/windows)
  set(CPACK_NSIS_PACKAGE_NAME "Zelquor")
  set(CPACK_NSIS_DISPLAY_NAME "Zelquor ${PROJECT_VERSION}")
  set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
  # The installer's own file name differs from the archive's: see windows/package_names.cmake.
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/windows/package_names.cmake)
endif()
