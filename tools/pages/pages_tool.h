#pragma once
// The page tool's commands, callable from its main and from the tests.
#include <istream>
#include <ostream>
#include <string>
#include <vector>

// Runs one command line (args without the program name); returns the exit
// status: 0 done, 1 failed (the reason on err), 2 wrong use (the usage on
// err). A lone picture path is a picture dropped on the program: the page to
// replace is asked on `in`. The pages are in programFolder/SaveTintalo14
// unless the command line starts with --play DIR. `toolName` is the name the
// user calls the tool by, for its messages.
int RunPagesTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                 std::ostream& err, const std::string& programFolder,
                 const std::string& toolName = "tintalo-pages");
