# Installation and packages.
#
#   cmake --install build --prefix DIR   the program, its manual page and documents
#   (cd build && cpack)                  Linux: tornquil-VERSION-Linux-ARCH.tar.gz and
#                                        tornquil_DEBVERSION-1_ARCH.deb
#                                        Windows: tornquil-VERSION-win64.zip
#
# The Linux tree follows the usual layout (bin/, share/man/man1/,
# share/doc/tornquil/); the Windows zip is one folder that a user unpacks and
# runs from: Tornquil.exe beside a README for users, the licence, the
# changelog, the user guide and the sample export.

if(WIN32)
  # The zip is for station owners, who open its texts in Notepad: plain text
  # that pandoc writes from the Markdown at build time (cmake/PlainText.cmake
  # says how). The README is the README.md section written for them (between
  # its two marker lines); the developers' README would point to files that
  # are not in the zip. The changelog and the licence get ".txt", so that a
  # double-click opens them.
  find_program(TORNQUIL_PANDOC pandoc)
  if(NOT TORNQUIL_PANDOC)
    message(FATAL_ERROR "The zip's texts need pandoc (Debian package pandoc); "
                        "scripts/build-windows.sh installs it")
  endif()
  set(TORNQUIL_USER_TEXTS ${CMAKE_BINARY_DIR}/user-texts)
  set(TORNQUIL_PLAIN_TEXT ${CMAKE_SOURCE_DIR}/cmake/PlainText.cmake)
  set(TORNQUIL_PLAIN_FILTER ${CMAKE_SOURCE_DIR}/cmake/plain-text.lua)
  set(TORNQUIL_PLAIN_COMMAND ${CMAKE_COMMAND} -DPANDOC=${TORNQUIL_PANDOC}
                             -DFILTER=${TORNQUIL_PLAIN_FILTER})
  add_custom_command(
    OUTPUT ${TORNQUIL_USER_TEXTS}/README.txt
    COMMAND ${TORNQUIL_PLAIN_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/README.md
            -DOUTPUT=${TORNQUIL_USER_TEXTS}/README.txt "-DBEGIN_MARK=<!-- zip README begins -->"
            "-DEND_MARK=<!-- zip README ends -->"
            "-DTITLE=Tornquil ${TORNQUIL_VERSION_TEXT} for Windows" -P ${TORNQUIL_PLAIN_TEXT}
    DEPENDS ${CMAKE_SOURCE_DIR}/README.md ${TORNQUIL_PLAIN_TEXT} ${TORNQUIL_PLAIN_FILTER}
    COMMENT "Writing README.txt"
    VERBATIM)
  function(tornquil_plain_text source name)
    add_custom_command(
      OUTPUT ${TORNQUIL_USER_TEXTS}/${name}
      COMMAND ${TORNQUIL_PLAIN_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/${source}
              -DOUTPUT=${TORNQUIL_USER_TEXTS}/${name} -P ${TORNQUIL_PLAIN_TEXT}
      DEPENDS ${CMAKE_SOURCE_DIR}/${source} ${TORNQUIL_PLAIN_TEXT} ${TORNQUIL_PLAIN_FILTER}
      COMMENT "Writing ${name}"
      VERBATIM)
  endfunction()
  tornquil_plain_text(docs/USER-GUIDE.md USER-GUIDE.txt)
  tornquil_plain_text(CHANGELOG.md CHANGELOG.txt)
  # The licence as it is, but with CR LF and the byte-order mark like the others.
  file(READ ${CMAKE_SOURCE_DIR}/LICENSE TORNQUIL_LICENSE)
  string(ASCII 239 187 191 TORNQUIL_BYTE_ORDER_MARK)
  file(CONFIGURE OUTPUT ${TORNQUIL_USER_TEXTS}/LICENSE.txt
       CONTENT "${TORNQUIL_BYTE_ORDER_MARK}${TORNQUIL_LICENSE}" @ONLY NEWLINE_STYLE CRLF)
  add_custom_target(
    tornquil_user_texts ALL
    DEPENDS ${TORNQUIL_USER_TEXTS}/README.txt ${TORNQUIL_USER_TEXTS}/USER-GUIDE.txt
            ${TORNQUIL_USER_TEXTS}/CHANGELOG.txt)

  install(TARGETS tornquil RUNTIME DESTINATION .)
  install(FILES ${TORNQUIL_USER_TEXTS}/README.txt ${TORNQUIL_USER_TEXTS}/LICENSE.txt
                ${TORNQUIL_USER_TEXTS}/CHANGELOG.txt DESTINATION .)
  install(FILES ${TORNQUIL_USER_TEXTS}/USER-GUIDE.txt DESTINATION docs)
  install(DIRECTORY examples/export DESTINATION examples)
else()
  set(CMAKE_INSTALL_DOCDIR "share/doc/tornquil" CACHE PATH "Documentation directory")
  include(GNUInstallDirs)
  install(TARGETS tornquil RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  # The manual page gets the version filled in, and is installed compressed,
  # as Debian wants manual pages; man reads both.
  set(TORNQUIL_MAN_PAGE ${CMAKE_BINARY_DIR}/tornquil.1)
  configure_file(docs/tornquil.1 ${TORNQUIL_MAN_PAGE} @ONLY)
  find_program(TORNQUIL_GZIP gzip)
  if(TORNQUIL_GZIP)
    set(TORNQUIL_MAN_PAGE_GZ ${CMAKE_BINARY_DIR}/tornquil.1.gz)
    add_custom_command(
      OUTPUT ${TORNQUIL_MAN_PAGE_GZ}
      COMMAND ${TORNQUIL_GZIP} -9 -n -c ${TORNQUIL_MAN_PAGE} > ${TORNQUIL_MAN_PAGE_GZ}
      DEPENDS ${TORNQUIL_MAN_PAGE}
      COMMENT "Compressing the manual page"
      VERBATIM)
    add_custom_target(tornquil_man_page ALL DEPENDS ${TORNQUIL_MAN_PAGE_GZ})
    install(FILES ${TORNQUIL_MAN_PAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    install(FILES ${TORNQUIL_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()

  install(FILES README.md LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES docs/USER-GUIDE.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
  install(DIRECTORY examples/export DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
endif()

set(CPACK_PACKAGE_NAME "tornquil")
set(CPACK_PACKAGE_VENDOR "The Tornquil developers")
set(CPACK_PACKAGE_VERSION "${TORNQUIL_PACKAGE_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "combines a weather station's monthly CSV exports into one CSV and a WSWin import file")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(CPACK_RESOURCE_FILE_README "${CMAKE_SOURCE_DIR}/README.md")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/packages")

if(WIN32)
  set(CPACK_GENERATOR "ZIP")
  set(CPACK_SYSTEM_NAME "win64")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR "TGZ;DEB")
  set(CPACK_SYSTEM_NAME "Linux-${CMAKE_SYSTEM_PROCESSOR}")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_VERSION "${TORNQUIL_DEBIAN_VERSION}")
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(TORNQUIL_MAINTAINER "The Tornquil developers <maintainers@tornquil.invalid>"
      CACHE STRING "Maintainer field of the .deb")
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TORNQUIL_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
  set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
  # The first line is the summary; the rest, one blank-led line each, the
  # long description.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}
 Tornquil gathers a directory of a weather station's monthly CSV exports
 (main records and extra sensors, newer and older export layouts), checks
 every line, joins the main and the extra-sensor records by timestamp into
 one combined CSV file and, on request, writes an import file for the WSWin
 weather software with its values converted to WSWin's units.
 .
 It streams one line at a time, so memory does not grow with the number of
 records, and it never changes its input files.")
  # The dependencies are read off the binary: with the C++ runtime linked in,
  # that is the C library alone.
  find_program(TORNQUIL_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(TORNQUIL_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6")
  endif()
endif()

include(CPack)
