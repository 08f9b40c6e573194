/*
 * Converts text between UTF-8 and UTF-16 and builds on that to deliver the command line's
 * arguments and file names fit for the wide functions. Conversions and full_path each call Windows
 * twice, first for the size and then for the content.
 */
#include "platform/win32/wide_names.h"

#include <windows.h>

#include "platform/command_line.h"

namespace rpkt {
namespace {

bool starts_with(std::wstring_view text, std::wstring_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The absolute form of `name`, or nothing when Windows has none for it.
std::wstring full_path(const std::wstring& name) {
  // This size counts the closing null, while a successful second call returns the length without
  // it. A `got` of `size` or more means the result no longer fits, as when the current folder
  // changed in between.
  const DWORD size = ::GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (size == 0) return {};
  std::wstring full(size, L'\0');
  const DWORD got =
      ::GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
  if (got == 0 || got >= size) return {};
  full.resize(got);
  return full;
}

}  // namespace

std::wstring wide_from_utf8(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // With an explicit length no closing null is counted, so `count` is exactly the string's size.
  const int count =
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(count), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), count);
  return wide;
}

std::string utf8_from_wide(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int count = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size,
                                          nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(count), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), count,
                        nullptr, nullptr);
  return utf8;
}

std::vector<std::string> utf8_arguments() {
  std::vector<std::string> args;
  for (const std::wstring& arg : split_command_line(::GetCommandLineW()))
    args.push_back(utf8_from_wide(arg));
  return args;
}

std::vector<TypedArgument> typed_arguments() {
  std::vector<TypedArgument> args;
  for (const CommandArgument& arg :
       split_command_arguments(::GetCommandLineW()))
    args.push_back({utf8_from_wide(arg.text), is_wildcard_pattern(arg)});
  return args;
}

std::wstring wide_file_name(const char* name) {
  std::wstring wide = wide_from_utf8(name);
  if (starts_with(wide, L"\\\\?\\") || starts_with(wide, L"\\\\.\\"))
    return wide;
  const std::wstring full = full_path(wide);
  // MAX_PATH is 260 including the null, so 259 characters still pass as given. An empty `full`,
  // from a failed lookup, also returns the name unchanged.
  if (full.size() < MAX_PATH) return wide;
  if (starts_with(full, L"\\\\.\\")) return full;
  // "\\server\share\f" loses its two backslashes and becomes "\\?\UNC\server\share\f".
  if (starts_with(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

}  // namespace rpkt
