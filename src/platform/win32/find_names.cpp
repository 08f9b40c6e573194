/*
 * Expands a wildcard pattern in two steps: Windows lists candidate names in UTF-16, then
 * wildcard_names matches those against the same pattern and the results become UTF-8.
 */
#include "platform/win32/find_names.h"

#include <windows.h>

#include "platform/wildcards.h"
#include "platform/win32/wide_names.h"

namespace rpkt {
namespace {

constexpr DWORD kLeftOut = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Every name the search gives for `pattern`, but hidden and system ones.
std::vector<std::wstring> found_names(const std::string& pattern) {
  std::vector<std::wstring> found;
  WIN32_FIND_DATAW data;
  const HANDLE search = ::FindFirstFileExW(
      wide_file_name(pattern.c_str()).c_str(), FindExInfoBasic, &data,
      FindExSearchNameMatch, nullptr, 0);
  // A pattern without a match ends here too, before there is a handle to close.
  if (search == INVALID_HANDLE_VALUE) return found;
  // The opening call has already filled `data`, so the first entry is tested before the search
  // moves on.
  do {
    if ((data.dwFileAttributes & kLeftOut) == 0)
      found.push_back(data.cFileName);
  } while (::FindNextFileW(search, &data));
  ::FindClose(search);
  return found;
}

}  // namespace

std::vector<std::string> find_wildcard_matches(const std::string& pattern) {
  std::vector<std::string> matches;
  for (const std::wstring& name :
       wildcard_names(wide_from_utf8(pattern), found_names(pattern)))
    matches.push_back(utf8_from_wide(name));
  return matches;
}

}  // namespace rpkt
