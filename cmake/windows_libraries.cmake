# libFLAC and libsoxr for a mingw-w64 cross build, and with RPKT_SNDFILE
# libsndfile too: fetched as Debian's source packages and cross-built by
# cmake/windows_libraries.sh into a cache folder that every later
# configure reuses (build/windows-libraries by default). Sets
# RPKT_WINDOWS_PREFIX, the prefix they are installed in: lib/libFLAC.a,
# bin/libsoxr.dll, their headers under include/, and under share/rpkt/ the
# licences and the source archives that the zip ships. With RPKT_SNDFILE
# it also holds bin/libsndfile-1.dll (RPKT_WINDOWS_SNDFILE), its import
# library lib/libsndfile.dll.a and lib/pkgconfig/sndfile.pc, which
# pkg-config then finds: it searches the prefix alone, never the build
# machine's own libraries.
set(RPKT_WINDOWS_LIBRARIES "${PROJECT_SOURCE_DIR}/build/windows-libraries"
    CACHE PATH "Where the libraries for Windows are built and kept")
set(rpkt_windows_names "libFLAC and libsoxr")
set(rpkt_windows_sets)
if(RPKT_SNDFILE)
  set(rpkt_windows_names "libFLAC, libsoxr and libsndfile")
  set(rpkt_windows_sets sndfile)
endif()
if(NOT EXISTS "${RPKT_WINDOWS_LIBRARIES}/prefix/complete")
  message(STATUS "Fetching and building ${rpkt_windows_names} for Windows")
endif()
execute_process(
  COMMAND bash "${PROJECT_SOURCE_DIR}/cmake/windows_libraries.sh"
          "${RPKT_WINDOWS_LIBRARIES}" ${rpkt_windows_sets}
  RESULT_VARIABLE rpkt_windows_libraries_status)
if(NOT rpkt_windows_libraries_status EQUAL 0)
  # A message that starts with a blank is printed as it is, on one line.
  message(FATAL_ERROR " ${rpkt_windows_names} for Windows could not be fetched or built (see ${RPKT_WINDOWS_LIBRARIES}/log.txt): configure with -DRPKT_FLAC=OFF -DRPKT_SOXR=OFF -DRPKT_SNDFILE=OFF to build without them")
endif()
set(RPKT_WINDOWS_PREFIX "${RPKT_WINDOWS_LIBRARIES}/prefix")
# find_path and find_library search the prefix as a root of their own.
list(APPEND CMAKE_FIND_ROOT_PATH "${RPKT_WINDOWS_PREFIX}")
if(RPKT_SNDFILE)
  set(RPKT_WINDOWS_SNDFILE "${RPKT_WINDOWS_PREFIX}/bin/libsndfile-1.dll")
  set(ENV{PKG_CONFIG_LIBDIR} "${RPKT_WINDOWS_PREFIX}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
endif()
