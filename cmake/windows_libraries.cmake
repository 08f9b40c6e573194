# libFLAC and libsoxr for a mingw-w64 cross build: fetched as Debian's
# source packages and cross-built by cmake/windows_libraries.sh into a
# cache folder that every later configure reuses (build/windows-libraries
# by default). Sets RPKT_WINDOWS_PREFIX, the prefix they are installed in:
# lib/libFLAC.a, bin/libsoxr.dll, their headers under include/, and under
# share/rpkt/ the licences and libsoxr's source archive that the zip ships.
set(RPKT_WINDOWS_LIBRARIES "${PROJECT_SOURCE_DIR}/build/windows-libraries"
    CACHE PATH "Where libFLAC and libsoxr for Windows are built and kept")
if(NOT EXISTS "${RPKT_WINDOWS_LIBRARIES}/prefix/complete")
  message(STATUS "Fetching and building libFLAC and libsoxr for Windows")
endif()
execute_process(
  COMMAND bash "${PROJECT_SOURCE_DIR}/cmake/windows_libraries.sh"
          "${RPKT_WINDOWS_LIBRARIES}"
  RESULT_VARIABLE rpkt_windows_libraries_status)
if(NOT rpkt_windows_libraries_status EQUAL 0)
  # A message that starts with a blank is printed as it is, on one line.
  message(FATAL_ERROR " libFLAC and libsoxr for Windows could not be fetched or built (see ${RPKT_WINDOWS_LIBRARIES}/log.txt): configure with -DRPKT_FLAC=OFF -DRPKT_SOXR=OFF to build without them")
endif()
set(RPKT_WINDOWS_PREFIX "${RPKT_WINDOWS_LIBRARIES}/prefix")
# find_path and find_library search the prefix as a root of their own.
list(APPEND CMAKE_FIND_ROOT_PATH "${RPKT_WINDOWS_PREFIX}")
