// The shared work folder leaves nothing behind: whatever a test made in it,
// read-only parts included, goes with it, and the working folder comes back.
#include "common/work_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(WorkFolder, GoesWithEverythingInItAndGivesTheWorkingFolderBack) {
  const fs::path before = fs::current_path();
  fs::path made;
  {
    testcommon::WorkFolder work("tintalo-suite");
    made = work.Path();
    EXPECT_EQ(fs::current_path(), fs::canonical(made));
    EXPECT_EQ(made.filename().string().rfind("tintalo-suite-", 0), 0u) << made;
    fs::create_directories("kept/deeper");
    std::ofstream("kept/deeper/page.t14") << "x";
    std::ofstream("log.txt") << "x";
    // A test of a folder that cannot be written leaves it so (which stops
    // a plain remove_all for any user but root).
    fs::permissions("kept/deeper", fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions("kept", fs::perms::owner_read | fs::perms::owner_exec);
  }
  EXPECT_FALSE(fs::exists(made)) << made;
  EXPECT_EQ(fs::current_path(), before);
}

TEST(WorkFolder, ATempFolderKeepsTheWorkingFolderAndNamesItsFiles) {
  const fs::path before = fs::current_path();
  fs::path made;
  {
    testcommon::TempFolder folder("tintalo-suite");
    made = folder.Path();
    EXPECT_TRUE(fs::is_directory(made));
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_EQ(fs::path(folder.File("song.mid")), made / "song.mid");
    std::ofstream(folder.File("song.mid")) << "x";
  }
  EXPECT_FALSE(fs::exists(made)) << made;
}

TEST(WorkFolder, NoFolderToMakeItInFailsTheTestThatWantedIt) {
  const char* old = getenv("TMPDIR");
  const std::string saved = old ? old : "";
  setenv("TMPDIR", "/nonexistent/tintalo-suite", 1);
  EXPECT_ANY_THROW(testcommon::TempFolder("tintalo-suite"));
  EXPECT_ANY_THROW(testcommon::WorkFolder("tintalo-suite"));
  if (old)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

}  // namespace
