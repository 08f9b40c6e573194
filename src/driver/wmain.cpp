// The Windows entry: the UTF-16 command line, split by rpkt's own rules
// (platform/command_line.h) rather than the C runtime's, as UTF-8, runs as
// on POSIX.
#include <string>
#include <vector>

#include "driver/run.h"
#include "platform/win32/wide_names.h"

int wmain(int, wchar_t**) {
  std::vector<std::string> args = rpkt::utf8_arguments();
  std::vector<char*> pointers;
  for (std::string& arg : args) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  rpkt::run(static_cast<int>(args.size()), pointers.data());
}
