// hold_file NAME: holds an existing file open for reading and writing with
// no sharing, as an editor or a player may hold one on Windows, until its
// standard input ends. Prints "held" once the file is held; exits 1 when it
// cannot be opened. A helper of tests/windows_wine_test.py.
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  const HANDLE file =
      ::CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD n = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), "held\n", 5, &n, nullptr);
  char byte;
  while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &n, nullptr) &&
         n > 0) {
  }
  ::CloseHandle(file);
  return 0;
}
