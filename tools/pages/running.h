#pragma once
// Whether Tintalo 14 runs with a page folder open: a page written while it
// runs would be written over by the program's own copy when the page is left.
#include <string>

// Whether a running Tintalo 14 may write the pages in `pageFolder` (a
// SaveTintalo14 folder). On Windows (and under Wine) the program's
// single-instance mutex tells that it runs, though not in which folder, so
// every folder named SaveTintalo14 counts. On Linux the program runs under
// Wine, whose mutex a native tool cannot see; there a process of this user
// running tintalo14.exe (or the test build, tintalo14-test.exe) whose
// current folder holds `pageFolder` counts: the program reads its pages
// from .\SaveTintalo14 of the folder it was started in. `procRoot` is where
// the processes are listed (the tests give their own).
bool ProgramHasPagesOpen(const std::string& pageFolder, const std::string& procRoot = "/proc");
