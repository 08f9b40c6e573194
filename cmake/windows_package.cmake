# What a Windows build installs and packs, all in the top folder of the
# archive but the notices: rpkt.exe, libsoxr.dll and, with RPKT_SNDFILE,
# libsndfile-1.dll; README.txt (a start
# for a Windows user, then the README), the manual rendered for Windows
# (rpkt.txt), CHANGELOG.txt and LICENSE.txt, as text a Windows editor reads
# (CR LF, UTF-8 with a byte-order mark); the batch files of
# examples/windows/; and notices/, the licence of everything linked or
# shipped, with the source archives of the DLLs. `cpack` writes
# rpkt-<version>-win64.zip.
install(TARGETS rpkt DESTINATION .)
# libsoxr.dll beside rpkt.exe, which loads it from its own folder for 'q';
# in the build folder too, so that the built rpkt.exe runs as installed.
if(RPKT_SOXR AND RPKT_WINDOWS_PREFIX)
  configure_file("${RPKT_WINDOWS_PREFIX}/bin/libsoxr.dll"
                 "${PROJECT_BINARY_DIR}/libsoxr.dll" COPYONLY)
  install(FILES "${PROJECT_BINARY_DIR}/libsoxr.dll" DESTINATION .)
endif()
# libsndfile-1.dll the same way, found by Windows in rpkt.exe's folder.
if(RPKT_SNDFILE AND RPKT_WINDOWS_SNDFILE)
  configure_file("${RPKT_WINDOWS_SNDFILE}"
                 "${PROJECT_BINARY_DIR}/libsndfile-1.dll" COPYONLY)
  install(FILES "${PROJECT_BINARY_DIR}/libsndfile-1.dll" DESTINATION .)
endif()

set(RPKT_ZIP_TEXT ${PROJECT_BINARY_DIR}/zip)
set(RPKT_ZIP_FILES)
# rpkt_zip_text(NAME BOM INPUT...): the INPUTs, one after the other, as
# the text NAME of the archive (a path below its top folder).
function(rpkt_zip_text name bom)
  set(output ${RPKT_ZIP_TEXT}/${name})
  list(JOIN ARGN "|" inputs)
  set(script ${PROJECT_SOURCE_DIR}/cmake/windows/windows_text.cmake)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} -DINPUTS=${inputs}
            -DBOM=${bom} -P ${script}
    DEPENDS ${ARGN} ${script}
    COMMENT "Writing ${name} for Windows"
    VERBATIM)
  get_filename_component(folder ${name} DIRECTORY)
  install(FILES ${output} DESTINATION ./${folder})
  set(RPKT_ZIP_FILES ${RPKT_ZIP_FILES} ${output} PARENT_SCOPE)
endfunction()

rpkt_zip_text(README.txt ON ${PROJECT_SOURCE_DIR}/cmake/windows/README-head.txt
              ${PROJECT_SOURCE_DIR}/README.md)
rpkt_zip_text(CHANGELOG.txt ON ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
rpkt_zip_text(LICENSE.txt ON ${PROJECT_SOURCE_DIR}/LICENSE)
file(GLOB RPKT_RECIPES ${PROJECT_SOURCE_DIR}/examples/windows/*.bat)
foreach(recipe IN LISTS RPKT_RECIPES)
  get_filename_component(name ${recipe} NAME)
  rpkt_zip_text(${name} OFF ${recipe})
endforeach()

# The manual, rendered with the register "windows" set: its Windows
# sections in place of the Linux ones. Without groff the archive holds
# the page's source instead.
find_program(RPKT_GROFF groff)
if(RPKT_GROFF)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/rpkt-windows.utf8
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
            ${RPKT_GROFF} -k -man -rwindows=1 -Tutf8 -P-cbu
            ${PROJECT_BINARY_DIR}/rpkt.1 > ${PROJECT_BINARY_DIR}/rpkt-windows.utf8
    DEPENDS ${PROJECT_BINARY_DIR}/rpkt.1
    COMMENT "Rendering the manual page for Windows"
    VERBATIM)
  rpkt_zip_text(rpkt.txt ON ${PROJECT_BINARY_DIR}/rpkt-windows.utf8)
else()
  message(STATUS "groff not found: the package holds rpkt.1 unrendered")
  install(FILES ${PROJECT_BINARY_DIR}/rpkt.1 DESTINATION .)
endif()

# The notices: the texts that the toolchain's and the libraries' packages
# carry, found where Debian installs them.
set(RPKT_DOC /usr/share/doc)
set(RPKT_GCC_NOTICE ${RPKT_DOC}/gcc-mingw-w64-base/copyright
                    /usr/share/common-licenses/GPL-3)
set(RPKT_MINGW_NOTICE ${RPKT_DOC}/mingw-w64-common/copyright)
set(RPKT_JSON_NOTICE ${RPKT_DOC}/nlohmann-json3-dev/copyright)
foreach(notice IN LISTS RPKT_GCC_NOTICE RPKT_MINGW_NOTICE RPKT_JSON_NOTICE)
  if(NOT EXISTS ${notice})
    # A message that starts with a blank is printed as it is, on one line.
    message(FATAL_ERROR " ${notice} not found: the zip needs it as a notice (install mingw-w64-common, gcc-mingw-w64-base, nlohmann-json3-dev and base-files)")
  endif()
endforeach()
set(RPKT_NOTICES ${PROJECT_SOURCE_DIR}/cmake/windows/NOTICES.txt)
if(RPKT_SNDFILE AND RPKT_WINDOWS_SNDFILE)
  list(APPEND RPKT_NOTICES ${PROJECT_SOURCE_DIR}/cmake/windows/NOTICES-sndfile.txt)
endif()
rpkt_zip_text(notices/README.txt ON ${RPKT_NOTICES})
rpkt_zip_text(notices/libstdc++.txt ON ${RPKT_GCC_NOTICE})
rpkt_zip_text(notices/mingw-w64.txt ON ${RPKT_MINGW_NOTICE})
# nlohmann-json's headers, compiled into rpkt.exe for --json.
rpkt_zip_text(notices/nlohmann-json.txt ON ${RPKT_JSON_NOTICE})
if(RPKT_WINDOWS_PREFIX)
  set(shipped ${RPKT_WINDOWS_PREFIX}/share/rpkt)
  rpkt_zip_text(notices/libFLAC.txt ON ${shipped}/libFLAC-COPYING.txt)
  rpkt_zip_text(notices/libsoxr.txt ON ${shipped}/libsoxr-COPYING.txt)
  file(GLOB RPKT_SOXR_SOURCE ${shipped}/libsoxr_*.orig.tar.*)
  install(FILES ${RPKT_SOXR_SOURCE} DESTINATION ./notices)
  if(RPKT_SNDFILE AND RPKT_WINDOWS_SNDFILE)
    # libsndfile and the codecs linked into its DLL; the source, with
    # Debian's changes, of those under the LGPL.
    foreach(name IN ITEMS libsndfile libogg libvorbis opus mpg123 lame)
      rpkt_zip_text(notices/${name}.txt ON ${shipped}/${name}-COPYING.txt)
    endforeach()
    file(GLOB RPKT_SNDFILE_SOURCE ${shipped}/libsndfile_*.tar.*
         ${shipped}/mpg123_*.tar.* ${shipped}/lame_*.tar.*)
    install(FILES ${RPKT_SNDFILE_SOURCE} DESTINATION ./notices)
  endif()
endif()
add_custom_target(rpkt_zip_texts ALL DEPENDS ${RPKT_ZIP_FILES})

set(CPACK_GENERATOR ZIP)
set(CPACK_SYSTEM_NAME win64)
