// The Windows entry: the UTF-16 command line, as UTF-8, runs as on POSIX.
#include <string>
#include <vector>

#include "driver/run.h"
#include "platform/win32/wide_names.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args = rpkt::utf8_arguments(argc, argv);
  std::vector<char*> pointers;
  for (std::string& arg : args) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  rpkt::run(argc, pointers.data());
}
