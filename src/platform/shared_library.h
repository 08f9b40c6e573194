// Loading a shared library while the program runs, and finding its
// functions by name.
//
// A library loaded here stays loaded until the process ends. Nothing is
// printed on failure: the caller decides what a missing library means.
#ifndef RPKT_PLATFORM_SHARED_LIBRARY_H_
#define RPKT_PLATFORM_SHARED_LIBRARY_H_

namespace rpkt {

using LibraryFunction = void (*)();

// The library of that file name, or nullptr when it cannot be loaded: on
// POSIX a soname such as "libsoxr.so.0", found as the system's loader
// finds libraries; on Windows a DLL's name, taken from the folder that
// holds the program alone.
void* library_load(const char* file_name);

// The function of that name in a loaded library, or nullptr when it has
// none. Call it only through a pointer of the function's own type.
LibraryFunction library_function(void* library, const char* name);

}  // namespace rpkt

#endif  // RPKT_PLATFORM_SHARED_LIBRARY_H_
