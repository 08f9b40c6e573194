// Shared libraries on Windows: a DLL loaded from the folder that holds
// rpkt.exe, never from the current folder or PATH, so that the DLL shipped
// beside the program (or one a user put there in its place) is the one
// used; and its functions by name.
#include "platform/shared_library.h"

#include <windows.h>

#include <string>

#include "platform/win32/wide_names.h"

namespace rpkt {
namespace {

// The program's own folder, with its closing backslash; empty when it
// cannot be told.
std::wstring program_folder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(),
                                         static_cast<DWORD>(path.size()));
    if (n == 0) return std::wstring();
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

}  // namespace

void* library_load(const char* file_name) {
  const std::wstring folder = program_folder();
  if (folder.empty()) return nullptr;
  const std::wstring path = folder + wide_from_utf8(file_name);
  return static_cast<void*>(
      ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

LibraryFunction library_function(void* library, const char* name) {
  return reinterpret_cast<LibraryFunction>(
      ::GetProcAddress(static_cast<HMODULE>(library), name));
}

}  // namespace rpkt
