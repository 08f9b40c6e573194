#include "platform/shared_library.h"

#include <dlfcn.h>

namespace rpkt {

void* library_load(const char* file_name) {
  return ::dlopen(file_name, RTLD_NOW | RTLD_LOCAL);
}

LibraryFunction library_function(void* library, const char* name) {
  // POSIX guarantees that the object pointer dlsym returns converts to the
  // function's pointer.
  return reinterpret_cast<LibraryFunction>(::dlsym(library, name));
}

}  // namespace rpkt
