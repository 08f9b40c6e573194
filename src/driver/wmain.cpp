// The Windows entry: the UTF-16 command line, split by rpkt's own rules
// (platform/command_line.h) rather than the C runtime's, as UTF-8, with its
// wildcards expanded as a POSIX shell would have expanded them
// (driver/wildcard_arguments.h), runs as on POSIX.
#include <string>
#include <vector>

#include "driver/run.h"
#include "driver/wildcard_arguments.h"
#include "platform/win32/find_names.h"
#include "platform/win32/wide_names.h"

int wmain(int, wchar_t**) {
  std::vector<std::string> args = rpkt::expand_wildcards(
      rpkt::typed_arguments(), rpkt::find_wildcard_matches);
  std::vector<char*> pointers;
  for (std::string& arg : args) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  rpkt::run(static_cast<int>(args.size()), pointers.data());
}
