# What a Windows build installs and packs: rpkt.exe, the README and the
# changelog, and the manual page as plain text (rpkt.txt), all in the top
# folder of the archive. `cpack` writes rpkt-<version>-win64.zip.
install(TARGETS rpkt DESTINATION .)
# libsoxr.dll beside rpkt.exe, which loads it from its own folder for 'q';
# in the build folder too, so that the built rpkt.exe runs as installed.
if(RPKT_SOXR AND RPKT_WINDOWS_PREFIX)
  configure_file("${RPKT_WINDOWS_PREFIX}/bin/libsoxr.dll"
                 "${PROJECT_BINARY_DIR}/libsoxr.dll" COPYONLY)
  install(FILES "${PROJECT_BINARY_DIR}/libsoxr.dll" DESTINATION .)
endif()
install(FILES README.md CHANGELOG.md DESTINATION .)

# The page is rendered where groff is installed (a cross build on Linux);
# elsewhere the archive holds the page's source instead.
find_program(RPKT_GROFF groff)
if(RPKT_GROFF)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/rpkt.txt
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
            ${RPKT_GROFF} -man -Tutf8 -P-cbu ${PROJECT_BINARY_DIR}/rpkt.1
            > ${PROJECT_BINARY_DIR}/rpkt.txt
    DEPENDS ${PROJECT_BINARY_DIR}/rpkt.1
    COMMENT "Rendering the manual page as text"
    VERBATIM)
  add_custom_target(rpkt_manual_text ALL DEPENDS ${PROJECT_BINARY_DIR}/rpkt.txt)
  install(FILES ${PROJECT_BINARY_DIR}/rpkt.txt DESTINATION .)
else()
  message(STATUS "groff not found: the package holds rpkt.1 unrendered")
  install(FILES ${PROJECT_BINARY_DIR}/rpkt.1 DESTINATION .)
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_SYSTEM_NAME win64)
