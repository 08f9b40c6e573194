# Cross-building rpkt.exe for 64-bit Windows with the mingw-w64 compilers
# (Debian: g++-mingw-w64-x86-64). The POSIX thread model's compiler is
# chosen so that the whole C++ library is there; the program is linked
# statically (see CMakeLists.txt), so the .exe needs none of its DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RPKT_MINGW_PREFIX x86_64-w64-mingw32)
find_program(CMAKE_CXX_COMPILER NAMES ${RPKT_MINGW_PREFIX}-g++-posix
                                      ${RPKT_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${RPKT_MINGW_PREFIX}-windres REQUIRED)
# C, for the libraries that cmake/windows_libraries.sh builds.
find_program(CMAKE_C_COMPILER NAMES ${RPKT_MINGW_PREFIX}-gcc-posix
                                    ${RPKT_MINGW_PREFIX}-gcc)

set(CMAKE_FIND_ROOT_PATH /usr/${RPKT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
