#pragma once
// The page tool run in-process in a page test's folder, with what it said.
#include <sstream>
#include <string>
#include <vector>

#include "page_test_util.h"
#include "pages_tool.h"

namespace pagetest {

class PagesToolTest : public PageTest {
 protected:
  // `answers` is what the parent types, line by line.
  int Run(std::vector<std::string> args, const std::string& answers = "") {
    out.str("");
    err.str("");
    std::istringstream in(answers);
    return RunPagesTool(args, in, out, err, programFolder, toolName);
  }
  std::ostringstream out, err;
  std::string programFolder = ".";
  std::string toolName = "tintalo-pages";  // what the parent calls the tool
};

}  // namespace pagetest
