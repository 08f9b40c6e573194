// Shared libraries on Windows: a DLL loaded by its file name, as the
// system's search order finds it, and its functions by name.
#include "platform/shared_library.h"

#include <windows.h>

namespace rpkt {

void* library_load(const char* file_name) {
  return static_cast<void*>(::LoadLibraryA(file_name));
}

LibraryFunction library_function(void* library, const char* name) {
  return reinterpret_cast<LibraryFunction>(
      ::GetProcAddress(static_cast<HMODULE>(library), name));
}

}  // namespace rpkt
