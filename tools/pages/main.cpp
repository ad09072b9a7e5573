// tintalo-pages: look at, fill, clear, render and make page files with the
// program's own page engine.
#include <iostream>

#include "pages_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunPagesTool(args, std::cout, std::cerr);
}
