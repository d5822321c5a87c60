# Packages of the program: a .deb on Linux; on Windows the archive and the
# installer that packaging_windows.cmake describes. The version is the
# project's own (project(zelquor VERSION ...)): nothing here repeats it.

include_guard(GLOBAL)
include(GNUInstallDirs)

set(CPACK_PACKAGE_NAME "zelquor")
set(CPACK_PACKAGE_VENDOR "The Zelquor authors")
set(CPACK_PACKAGE_CONTACT "The Zelquor authors <zelquor@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://zelquor.example.org/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "choose the font colour of the Internet Gaming Zone chat")
set(CPACK_PACKAGE_DESCRIPTION
    "Zelquor is one small, always-on-top window for choosing the colour of the
text typed in the Internet Gaming Zone chat rooms: red, green and blue scroll
bars, sixteen presets, a typed decimal number, an eyedropper that follows the
pixel under the pointer, and strips of recent and related colours. The colour
is stored as the chat client's FontColor value, on Linux in a per-user file in
the .reg syntax.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/packaging_windows.cmake)
else()
  set(CPACK_GENERATOR "DEB")
  # zelquor_<version>_<arch>.deb, Debian's own naming.
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
  set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
  # The libraries the binary links are found by dpkg-shlibdeps; the program
  # asks for Arial, which Liberation Sans stands in for.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

  function(compress_without_time_stamp file)
    execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "gzip could not compress ${file}")
    endif()
  endfunction()
  # The files below are written when CMake configures: editing a source
  # configures again.
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/assets/zelquor.1)

  # Debian keeps a package's licence and change log in /usr/share/doc/<name>.
  set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
  set(packaging_dir ${PROJECT_BINARY_DIR}/packaging)

  file(READ ${PROJECT_SOURCE_DIR}/LICENSE license_text)
  string(REGEX REPLACE "\n+$" "" license_text "${license_text}")
  string(REGEX REPLACE "^MIT License\n\n" "" license_text "${license_text}")
  string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" copyright_notice "${license_text}")
  set(copyright_holder "${CMAKE_MATCH_1}")
  string(REGEX REPLACE "^Copyright [^\n]+\n\n" "" license_body "${license_text}")
  # In the machine-readable copyright format every line of the licence text is
  # indented by one blank, and an empty line is written as " .".
  string(REPLACE "\n" "\n " license_body " ${license_body}")
  string(REPLACE "\n \n" "\n .\n" license_body "${license_body}")
  file(WRITE ${packaging_dir}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${CPACK_PACKAGE_NAME}
Source: ${CPACK_PACKAGE_HOMEPAGE_URL}

Files: *
Copyright: ${copyright_holder}
License: Expat
${license_body}
")

  # The change log is in Debian's format, dated when CMake configures (or at
  # SOURCE_DATE_EPOCH). Compressed files carry no time stamp of their own.
  string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  file(WRITE ${packaging_dir}/changelog
"${CPACK_PACKAGE_NAME} (${PROJECT_VERSION}) unstable; urgency=medium

  * Release ${PROJECT_VERSION}.

 -- ${CPACK_PACKAGE_CONTACT}  ${changelog_date}
")
  compress_without_time_stamp(${packaging_dir}/changelog)

  install(FILES ${packaging_dir}/copyright ${packaging_dir}/changelog.gz DESTINATION ${doc_dir})

  # Manual pages are installed compressed.
  file(COPY ${PROJECT_SOURCE_DIR}/assets/zelquor.1 DESTINATION ${packaging_dir})
  compress_without_time_stamp(${packaging_dir}/zelquor.1)
  install(FILES ${packaging_dir}/zelquor.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

include(CPack)
