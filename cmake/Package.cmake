# Installing and packaging. On Linux, cpack makes the Debian package
# dicer_<version>_<arch>.deb; on Windows, the download
# dicer-<version>-windows-x86_64.zip with the program and its documents at
# its top level. Both strip the program.

set(CPACK_PACKAGE_NAME dicer)
set(CPACK_PACKAGE_VENDOR "The dicer developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "random number generator test bed")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  install(TARGETS dicer RUNTIME DESTINATION .)
  # The manual page as a Windows reader opens it, rendered beforehand so
  # that the download needs nothing but the compilers.
  install(FILES README.md LICENSE doc/dicer.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME dicer-${PROJECT_VERSION}-windows-x86_64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  include(CPack)
  return()
endif()

include(GNUInstallDirs)
install(TARGETS dicer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Debian wants its documents compressed, reproducibly: no name, no time.
find_program(GZIP gzip REQUIRED)
function(dicer_gzip source target)
  add_custom_command(OUTPUT ${target}
    COMMAND ${GZIP} -9nc ${source} > ${target}
    DEPENDS ${source} VERBATIM)
endfunction()
set(docs ${PROJECT_BINARY_DIR}/doc)
file(MAKE_DIRECTORY ${docs})
dicer_gzip(${PROJECT_SOURCE_DIR}/doc/dicer.1 ${docs}/dicer.1.gz)
dicer_gzip(${PROJECT_SOURCE_DIR}/doc/changelog ${docs}/changelog.gz)
add_custom_target(docs ALL DEPENDS ${docs}/dicer.1.gz ${docs}/changelog.gz)

# The licence as Debian reads it: a machine-readable copyright file whose
# licence text is LICENSE's, indented, with its empty lines as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(REGEX REPLACE "^MIT License\n\n[^\n]*\n\n" "" license "${license}")
string(STRIP "${license}" license)
string(REPLACE "\n" "\n " license "${license}")
string(REPLACE "\n \n" "\n .\n" license "${license}")
file(CONFIGURE OUTPUT ${docs}/copyright CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: dicer
Upstream-Contact: ${DICER_MAINTAINER}

Files: *
Copyright: 2026 The dicer developers
License: Expat
 ${license}
")

install(FILES ${docs}/dicer.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md ${docs}/copyright ${docs}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_DESCRIPTION
  "dicer draws probes from an additive lagged-Fibonacci generator of 16-bit
values, checks it draw for draw against a reference generator, sorts the
probes into classes of equal width and prints a table of observed and
expected counts with their relative errors and, on request, a chi-square
verdict. Every run appends to a log file that rotates by size, and a console
interrupt stops a run in order.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${DICER_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
