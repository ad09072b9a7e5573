// tintalo-pages: look at, fill, clear, render and make page files with the
// program's own page engine; a picture dropped on it becomes one of the six
// pages.
#include <iostream>

#include "pages_tool.h"
#include "tool_files.h"

#ifdef _WIN32
#include <windows.h>

namespace {

// Empty (and `bad` set) for text that is no proper Unicode: a name with
// half a character pair would otherwise reach another file.
std::string Utf8(const wchar_t* w, bool* bad) {
  if (!*w) return std::string();
#ifndef WC_ERR_INVALID_CHARS
  const DWORD WC_ERR_INVALID_CHARS = 0x80;  // from Vista on
#endif
  DWORD flags = WC_ERR_INVALID_CHARS;
  int n = WideCharToMultiByte(CP_UTF8, flags, w, -1, nullptr, 0, nullptr, nullptr);
  if (n == 0 && GetLastError() == ERROR_INVALID_FLAGS) {  // an older system
    flags = 0;
    n = WideCharToMultiByte(CP_UTF8, flags, w, -1, nullptr, 0, nullptr, nullptr);
  }
  if (n <= 1) {
    *bad = true;
    return std::string();
  }
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, flags, w, -1, &s[0], n, nullptr, nullptr);
  s.resize(static_cast<size_t>(n) - 1);
  return s;
}

// Started from Explorer (double-clicked, or a file dropped on it), the
// program is alone in a console made for it, which closes when it ends.
bool OwnConsole() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

}  // namespace

// Wide arguments, so a picture in a folder with any name arrives intact.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  bool bad = false;
  for (int i = 1; i < argc; ++i) args.push_back(Utf8(argv[i], &bad));
  if (bad) {
    std::cerr << "tintalo-pages: a name on the command line is not proper text and cannot be "
                 "used; rename the file\n";
    return 2;
  }
  const UINT oldCodePage = GetConsoleOutputCP();
  SetConsoleOutputCP(CP_UTF8);  // the messages name files in UTF-8
  // Double-clicked, the tool offers what a parent comes back for: an
  // earlier page put back.
  const bool doubleClicked = args.empty() && OwnConsole();
  if (doubleClicked) args.push_back("restore");
  int status = RunPagesTool(args, std::cin, std::cout, std::cerr, ProgramFolder(), "tintalo-pages");
  // One picture dropped waits by itself; started from Explorer in any other
  // way, the window would close before its text could be read.
  if ((args.size() != 1 || doubleClicked) && OwnConsole()) {
    std::cout << "\nTo make a page of your own, drop one picture on tintalo-pages.exe.\n"
                 "Press Enter to close this window.\n"
              << std::flush;
    std::string line;
    std::getline(std::cin, line);
  }
  std::cout << std::flush;
  SetConsoleOutputCP(oldCodePage);
  return status;
}
#else
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Messages name the tool as it was called (an installed wrapper may call
  // it by another name).
  std::string name = argc > 0 && argv[0][0] ? argv[0] : "tintalo-pages";
  name = name.substr(name.find_last_of('/') + 1);
  return RunPagesTool(args, std::cin, std::cout, std::cerr, ProgramFolder(), name);
}
#endif
