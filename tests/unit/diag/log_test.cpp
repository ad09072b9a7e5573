// The log against a scripted clock and a fake last-error source, in a
// private working folder. Each test runs in its own process (the log's
// switch never goes back off), so the order of tests does not matter.
#include "diag/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/log_capture.h"
#include "common/work_folder.h"

namespace fs = std::filesystem;

namespace {

uint32_t fakeMillis = 0;
uint32_t fakeLastError = 0;
bool fakeHasText = true;
std::string lastBox;

uint32_t FakeMillis() { return fakeMillis; }
uint32_t FakeLastError() { return fakeLastError; }
void FakeSetLastError(uint32_t code) { fakeLastError = code; }
bool FakeErrorText(uint32_t code, std::string* out) {
  if (!fakeHasText) return false;
  // Like the system's texts: a sentence with its own line break.
  *out = code == 2 ? "The system cannot find the file specified.\n" : "Some error.\n";
  return true;
}
std::string FakeCalendar() { return "Sun Dec 20 20:12:39 2026\n"; }
void FakeBox(const char* text) { lastBox = text; }

const char kHeader[] = "Log file for Tintalo: Sun Dec 20 20:12:39 2026\n\nTime Message\n";

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fakeMillis = 0;
    fakeLastError = 0;
    fakeHasText = true;
    lastBox.clear();
    LogSetPlatform(
        {FakeMillis, FakeLastError, FakeSetLastError, FakeErrorText, FakeCalendar, FakeBox});
  }
  static std::string ReadLog() {
    std::ifstream in("log.txt", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // What follows the header of a log started at tenth 0.
  static std::string Body() {
    std::string all = ReadLog();
    const std::string head = std::string("0:  ") + kHeader;
    if (all.compare(0, head.size(), head) != 0) return "<no header>" + all;
    return all.substr(head.size());
  }

 private:
  testcommon::WorkFolder m_work{"tintalo-log-test"};
  testcommon::LogPlatformScope m_logPlatform;
};

TEST_F(LogTest, WritesNothingBeforeLogStart) {
  EXPECT_FALSE(LogIsOn());
  EXPECT_EQ(LogMessage("WM_PAINT : pageCounter.GetPageNumber() %i", 0), 1);
  fakeLastError = 2;
  LogLastError();
  EXPECT_FALSE(fs::exists("log.txt"));
}

TEST_F(LogTest, StartWritesTheThreeHeaderLines) {
  fakeMillis = 42;
  ASSERT_EQ(LogStart(), 1);
  EXPECT_TRUE(LogIsOn());
  EXPECT_EQ(ReadLog(), std::string("0:  ") + kHeader);
}

TEST_F(LogTest, PrefixIsTheDifferenceOfTruncatedTenths) {
  struct Case {
    uint32_t start, now;
    const char* line;
  } cases[] = {
      {150, 399, "2:  line\n"},  // only 249 ms passed
      {199, 200, "1:  line\n"},  // 1 ms across a tenth boundary
      {100, 199, "0:  line\n"},  // 99 ms within one tenth
      {0, 123456, "1234:  line\n"},
  };
  for (const Case& c : cases) {
    fakeMillis = c.start;
    ASSERT_EQ(LogStart(), 1);  // a restart empties the file and the count
    fakeMillis = c.now;
    EXPECT_EQ(LogMessage("line"), 1);
    EXPECT_EQ(Body(), c.line) << c.start << " -> " << c.now;
  }
}

TEST_F(LogTest, FormatsLikePrintf) {
  ASSERT_EQ(LogStart(), 1);
  LogMessage("100%% done");
  LogMessage("LoadPages::LoadCOL : hFile %i", -1);
  LogMessage("%s=%x", "mask", 0x1300u);
  EXPECT_EQ(Body(), "0:  100% done\n0:  LoadPages::LoadCOL : hFile -1\n0:  mask=1300\n");
}

TEST_F(LogTest, StartOnAnExistingFileLeavesOnlyTheHeader) {
  {
    std::ofstream old("log.txt", std::ios::binary);
    old << "0:  an older run\n5:  with lines\n";
  }
  ASSERT_EQ(LogStart(), 1);
  EXPECT_EQ(ReadLog(), std::string("0:  ") + kHeader);
}

// A failed start leaves the switch as it was: off in a fresh process (as under
// ctest), on after an earlier test of this binary started the log, since
// nothing turns it off again.
TEST_F(LogTest, StartFailsAndLeavesTheSwitchWhenTheFileCannotBeMade) {
  const bool wasOn = LogIsOn();
  fs::create_directory("log.txt");  // a folder where the file should be
  EXPECT_EQ(LogStart(), 0);
  EXPECT_EQ(LogIsOn(), wasOn);
  // Off, a line is dropped as written; on, the folder cannot take it.
  EXPECT_EQ(LogMessage("dropped"), wasOn ? 0 : 1);
  EXPECT_TRUE(fs::is_directory("log.txt"));
}

TEST_F(LogTest, ALineThatCannotBeWrittenIsDroppedAndTheNextTriesAgain) {
  ASSERT_EQ(LogStart(), 1);
  fs::remove("log.txt");
  fs::create_directory("log.txt");
  EXPECT_EQ(LogMessage("lost"), 0);
  fs::remove("log.txt");
  EXPECT_EQ(LogMessage("kept"), 1);
  EXPECT_EQ(ReadLog(), "0:  kept\n");
}

TEST_F(LogTest, LastErrorIsReportedWithItsTextUntilCleared) {
  ASSERT_EQ(LogStart(), 1);
  fakeLastError = 2;
  LogLastError();
  LogLastError();  // the code is not reset by reporting it
  ClearLastError();
  LogLastError();  // nothing after a clear
  EXPECT_EQ(fakeLastError, 0u);
  EXPECT_EQ(Body(),
            "0:  LogLastError: 2: The system cannot find the file specified.\n\n"
            "0:  LogLastError: 2: The system cannot find the file specified.\n\n");
}

TEST_F(LogTest, LastErrorWithoutTextIsUnknown) {
  ASSERT_EQ(LogStart(), 1);
  fakeHasText = false;
  fakeLastError = 1234567;
  LogLastError();
  EXPECT_EQ(Body(), "0:  Unknown error\n");
}

TEST_F(LogTest, AssertionTextNamesTheSourceFileWithoutItsFolders) {
  const struct {
    std::string path, shown;
  } paths[] = {
      {"C:\\src\\" + std::string(3000, 'd') + "\\Drawbrdr_win32.cpp", "Drawbrdr_win32.cpp"},
      {"/home/builder/tintalo/src/ui/Drawbrdr_win32.cpp", "Drawbrdr_win32.cpp"},
      {"C:Drawbrdr_win32.cpp", "Drawbrdr_win32.cpp"},
      {"Drawbrdr_win32.cpp", "Drawbrdr_win32.cpp"},
      {std::string(3000, 'n') + ".cpp", std::string(3000, 'n') + ".cpp"},
  };
  for (const auto& p : paths) {
    AssertionFailure("DeleteObject ( HBMSave )", p.path.c_str(), 112);
    EXPECT_EQ(lastBox,
              "at line 112 in file " + p.shown + ": \"DeleteObject ( HBMSave )\": OK to continue.");
  }
  // Composed whole, however long the expression is.
  const std::string expression(5000, 'x');
  AssertionFailure(expression.c_str(), "a/b.cpp", 7);
  EXPECT_EQ(lastBox, "at line 7 in file b.cpp: \"" + expression + "\": OK to continue.");
  EXPECT_FALSE(fs::exists("log.txt"));
}

}  // namespace
