// wide_names_check NAME...: prints, a line for each, the name that the
// Win32 file layer hands to CreateFileW for NAME (platform/win32/
// wide_names.h), in UTF-8. A helper of tests/windows_wine_test.py, for the
// long names that Wine opens with or without the \\?\ form.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/win32/wide_names.h"

int wmain(int, wchar_t**) {
  rpkt::process_prepare();
  const std::vector<std::string> args = rpkt::utf8_arguments();
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string line =
        rpkt::utf8_from_wide(rpkt::wide_file_name(args[i].c_str())) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  return 0;
}
