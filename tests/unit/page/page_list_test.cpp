// The page list, the page counter, and saving that cannot destroy a page.
#include <sys/stat.h>

#include <filesystem>

#include "page/page_list.h"
#include "page_test_util.h"

using namespace pagetest;

namespace {

class ListTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    while (pageCounter.GetPageNumber() != 0) pageCounter.NextPage();
  }
};

TEST_F(ListTest, CounterWrapsBothWays) {
  struct Step {
    bool forwards;
    int page, title;
  } steps[] = {{true, 1, 13}, {true, 2, 16}, {true, 3, 21}, {true, 4, 48},
               {true, 5, 0},  {true, 0, 3},  {false, 5, 0}, {false, 4, 48}};
  EXPECT_EQ(pageCounter.GetTitleIndex(), 3);
  for (const Step& s : steps) {
    if (s.forwards) {
      pageCounter.NextPage();
    } else {
      pageCounter.PrevPage();
    }
    EXPECT_EQ(pageCounter.GetPageNumber(), s.page);
    EXPECT_EQ(pageCounter.GetTitleIndex(), s.title);
  }
  // The number is shared by every counter object.
  PageCounter other;
  EXPECT_EQ(other.GetPageNumber(), 4);
  EXPECT_STREQ(PageFileNames[0], ".\\SaveTintalo14\\p0003.t14");
}

TEST_F(ListTest, SavedPageReadsBackByteForByte) {
  WriteBytes("p.t14", OneBitPage([](int x, int y) { return x % 50 == 0 || y % 40 == 0; }));
  LoadPages page;
  ASSERT_EQ(page.LoadCOL("p.t14"), 1);
  Set(page, 25, 20, 117);
  page.m_bmfhead.bfReserved2 = 0x1234;
  page.MarkCleared();
  ASSERT_EQ(page.SaveBMP("p.t14"), 1);
  Bytes saved = ReadBytes("p.t14");
  ASSERT_EQ(saved.size(), 497350u);
  EXPECT_EQ(saved[0], 0x43);
  EXPECT_EQ(saved[1], 0x45);
  EXPECT_EQ(Get32(saved, 2), 497350u);
  EXPECT_EQ(saved[6], 1);  // the cleared flag
  EXPECT_EQ(Get32(saved, 10), 1078u);
  EXPECT_EQ(saved[28], 8);
  EXPECT_EQ(saved[1078 + 567 * 844 + 25], 117);  // (25, 20), rows bottom-up
  EXPECT_FALSE(std::filesystem::exists("p.t14.tmp"));

  LoadPages again;
  ASSERT_EQ(again.LoadCOL("p.t14"), 1);
  EXPECT_EQ(again.IsCleared(), 1);
  EXPECT_EQ(again.m_bmfhead.bfReserved2, 0x1234);
  EXPECT_EQ(At(again, 25, 20), 117);
  ASSERT_EQ(again.SaveBMP("copy.t14"), 1);
  EXPECT_EQ(ReadBytes("copy.t14"), saved);
}

// A storage whose n-th write fails, or whose flush to disk fails.
int g_failWrite = 0;
bool g_failFinish = false;
bool g_failReplace = false;

PageStorage FailingStorage() {
  PageStorage s = PagePlatformStorage();
  s.write = [](FILE* f, const void* data, size_t size) {
    if (--g_failWrite == 0) {
      // Part of it reaches the file, as when a disk fills up.
      PagePlatformStorage().write(f, data, size / 2);
      return false;
    }
    return PagePlatformStorage().write(f, data, size);
  };
  s.finish = [](FILE* f) { return PagePlatformStorage().finish(f) && !g_failFinish; };
  s.replace = [](const char* from, const char* to) {
    return g_failReplace ? ReplaceResult::kFailed : PagePlatformStorage().replace(from, to);
  };
  return s;
}

TEST_F(ListTest, FailedSaveLeavesTheOldPageFileIntact) {
  WriteBytes("p.t14", BlankOneBitPage());
  Bytes original = ReadBytes("p.t14");
  LoadPages page;
  ASSERT_EQ(page.LoadCOL("p.t14"), 1);
  Set(page, 1, 1, 5);
  PageSetStorage(FailingStorage());
  struct Failure {
    int write;
    bool finish, replace;
    const char* logged;
  } failures[] = {
      {1, false, false, "LoadPages::SaveBMP : writing p.t14.tmp failed, page file left as it was"},
      {2, false, false, "LoadPages::SaveBMP : writing p.t14.tmp failed, page file left as it was"},
      {3, false, false, "LoadPages::SaveBMP : writing p.t14.tmp failed, page file left as it was"},
      {0, true, false, "LoadPages::SaveBMP : writing p.t14.tmp failed, page file left as it was"},
      {0, false, true, "LoadPages::SaveBMP : cannot replace p.t14, page file left as it was"},
  };
  for (const Failure& f : failures) {
    g_failWrite = f.write;
    g_failFinish = f.finish;
    g_failReplace = f.replace;
    ClearLog();
    EXPECT_EQ(page.SaveBMP("p.t14"), 0) << f.write;
    EXPECT_EQ(ReadBytes("p.t14"), original) << f.write;
    EXPECT_FALSE(std::filesystem::exists("p.t14.tmp")) << f.write;
    EXPECT_TRUE(Logged(f.logged)) << f.write;
  }
  g_failWrite = 0;
  g_failFinish = g_failReplace = false;
  EXPECT_EQ(page.SaveBMP("p.t14"), 1);
  EXPECT_EQ(ReadBytes("p.t14").size(), 497350u);
}

// A page file that another program holds for a moment: the replace is tried
// again, 50 ms apart, for about a second; a plain failure is not retried.
int g_busyTries = 0;
int g_replaceCalls = 0;
unsigned g_paused = 0;

PageStorage BusyStorage() {
  PageStorage s = PagePlatformStorage();
  s.replace = [](const char* from, const char* to) {
    ++g_replaceCalls;
    if (g_busyTries < 0) return ReplaceResult::kFailed;
    if (g_busyTries > 0) {
      --g_busyTries;
      return ReplaceResult::kBusy;
    }
    return PagePlatformStorage().replace(from, to);
  };
  s.pause = [](unsigned millis) { g_paused += millis; };
  return s;
}

TEST_F(ListTest, PageFileHeldForAMomentIsReplacedWhenFree) {
  WriteBytes("p.t14", BlankOneBitPage());
  const Bytes original = ReadBytes("p.t14");
  LoadPages page;
  ASSERT_EQ(page.LoadCOL("p.t14"), 1);
  Set(page, 1, 1, 5);
  PageSetStorage(BusyStorage());
  struct Case {
    int busyTries;  // -1: a failure that is not about the file being held
    int saved, replaceCalls;
    unsigned paused;
  } cases[] = {
      {0, 1, 1, 0},      {1, 1, 2, 50},       {20, 1, 21, 1000},
      {21, 0, 21, 1000}, {1000, 0, 21, 1000}, {-1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    WriteBytes("p.t14", original);
    g_busyTries = c.busyTries;
    g_replaceCalls = 0;
    g_paused = 0;
    ClearLog();
    EXPECT_EQ(page.SaveBMP("p.t14"), c.saved) << c.busyTries;
    EXPECT_EQ(g_replaceCalls, c.replaceCalls) << c.busyTries;
    EXPECT_EQ(g_paused, c.paused) << c.busyTries;
    EXPECT_FALSE(std::filesystem::exists("p.t14.tmp")) << c.busyTries;
    EXPECT_EQ(Logged("LoadPages::SaveBMP : p.t14 is in use, trying again"), c.busyTries > 0)
        << c.busyTries;
    LoadPages back;
    ASSERT_EQ(back.LoadCOL("p.t14"), 1);
    EXPECT_EQ(At(back, 1, 1), c.saved ? 5 : 225) << c.busyTries;
    if (!c.saved) {
      EXPECT_EQ(ReadBytes("p.t14"), original) << c.busyTries;
      EXPECT_TRUE(Logged("LoadPages::SaveBMP : cannot replace p.t14, page file left as it was"));
    }
  }
}

// A temporary file left behind and marked read-only is taken away, so that
// it cannot block the saves of its page. The storage refuses to write into a
// read-only file as Windows does (root here could write anyway).
TEST_F(ListTest, LeftoverReadOnlyTempFileDoesNotBlockTheSave) {
  PageStorage s = PagePlatformStorage();
  s.openWrite = [](const char* path) -> FILE* {
    return PagePlatformStorage().isReadOnly(path) ? nullptr : PagePlatformStorage().openWrite(path);
  };
  PageSetStorage(s);
  WriteBytes("p.t14", BlankOneBitPage());
  WriteBytes("p.t14.tmp", Bytes(1000, 7));
  ASSERT_EQ(chmod("p.t14.tmp", 0444), 0);
  LoadPages page;
  ASSERT_EQ(page.LoadCOL("p.t14"), 1);
  Set(page, 1, 1, 5);
  ASSERT_EQ(page.SaveBMP("p.t14"), 1);
  EXPECT_FALSE(std::filesystem::exists("p.t14.tmp"));
  LoadPages back;
  ASSERT_EQ(back.LoadCOL("p.t14"), 1);
  EXPECT_EQ(At(back, 1, 1), 5);
}

TEST_F(ListTest, ReadOnlyPageFileIsNotReplaced) {
  WriteBytes("p.t14", BlankOneBitPage());
  Bytes original = ReadBytes("p.t14");
  chmod("p.t14", 0444);
  LoadPages page;
  ASSERT_EQ(page.LoadCOL("p.t14"), 1);
  Set(page, 1, 1, 5);
  ClearLog();
  EXPECT_EQ(page.SaveBMP("p.t14"), 0);
  EXPECT_EQ(ReadBytes("p.t14"), original);
  EXPECT_FALSE(std::filesystem::exists("p.t14.tmp"));
  EXPECT_TRUE(Logged("LoadPages::SaveBMP : p.t14 is read-only, not written"));
}

TEST_F(ListTest, MissingFolderOrNoPageMeansNothingIsWritten) {
  LoadPages empty;
  EXPECT_EQ(empty.SaveBMP("p.t14"), 0);
  EXPECT_FALSE(std::filesystem::exists("p.t14"));
  LoadPages page;
  LoadBlank(page);
  EXPECT_EQ(page.SaveBMP("nofolder/p.t14"), 0);
  EXPECT_TRUE(Logged("LoadPages::SaveBMP : cannot create nofolder/p.t14.tmp"));
}

// The six page files live under names with backslashes; natively that is
// one odd file name per page in the current folder, which serves as well.
void WritePage(int n, const Bytes& b) { WriteBytes(PageFileNames[n], b); }

TEST_F(ListTest, PagesThatDoNotLoadAreSkippedInTheDirectionOfTravel) {
  Bytes bad = BlankOneBitPage();
  bad[0] = 'B';
  for (int n = 0; n < kPageCount; ++n) WritePage(n, BlankOneBitPage());
  std::filesystem::remove(PageFileNames[0]);  // missing
  WritePage(1, bad);                          // damaged
  Bytes damaged = ReadBytes(PageFileNames[1]);

  ASSERT_EQ(LoadPageFrom(+1), 1);
  EXPECT_EQ(pageCounter.GetPageNumber(), 2);
  Set(Pages(), 3, 3, 77);
  ASSERT_EQ(TurnPage(-1), 1);  // saves page 2, skips 1 and 0, lands on 5
  EXPECT_EQ(pageCounter.GetPageNumber(), 5);
  EXPECT_EQ(ReadBytes(PageFileNames[1]), damaged);
  EXPECT_FALSE(std::filesystem::exists(PageFileNames[0]));
  ASSERT_EQ(TurnPage(+1), 1);  // forwards from 5: 0 and 1 fail, 2 loads
  EXPECT_EQ(pageCounter.GetPageNumber(), 2);
  EXPECT_EQ(At(Pages(), 3, 3), 77);
}

// Every page file fails for a while (the folder was taken away, say): the
// turn loads nothing, the page in memory stays with the counter naming it,
// and the next save writes that page into its own file and no other.
TEST_F(ListTest, TurnWithoutAPageKeepsThePageWithItsOwnFile) {
  PageStorage gone = PagePlatformStorage();
  gone.openRead = [](const char*) -> FILE* { return nullptr; };
  gone.openWrite = [](const char*) -> FILE* { return nullptr; };
  for (int step : {+1, -1}) {
    for (int n = 0; n < kPageCount; ++n) WritePage(n, BlankOneBitPage());
    while (pageCounter.GetPageNumber() != 2) pageCounter.NextPage();
    ASSERT_EQ(LoadPageFrom(+1), 1);
    Set(Pages(), 3, 3, 77);
    for (int n = 0; n < kPageCount; ++n) std::filesystem::remove(PageFileNames[n]);
    PageSetStorage(gone);
    EXPECT_EQ(TurnPage(step), 0) << step;
    EXPECT_EQ(TurnPage(step), 0) << step;
    EXPECT_EQ(pageCounter.GetPageNumber(), 2) << step;
    EXPECT_EQ(At(Pages(), 3, 3), 77) << step;
    PageSetStorage(PagePlatformStorage());
    ASSERT_EQ(Pages().SaveBMP(PageFileNames[pageCounter.GetPageNumber()]), 1);
    LoadPages saved;
    ASSERT_EQ(saved.LoadCOL(PageFileNames[2]), 1) << step;
    EXPECT_EQ(At(saved, 3, 3), 77) << step;
    for (int n = 0; n < kPageCount; ++n) {
      if (n == 2) continue;
      EXPECT_FALSE(std::filesystem::exists(PageFileNames[n])) << n << " " << step;
    }
  }
}

TEST_F(ListTest, FullPassWithoutAPageEndsWhereItStarted) {
  pageCounter.NextPage();
  pageCounter.NextPage();
  EXPECT_EQ(LoadPageFrom(-1), 0);
  EXPECT_EQ(pageCounter.GetPageNumber(), 2);
  int tried = 0;
  for (const std::string& l : LogLines())
    if (l.rfind("LoadPages::LoadCOL : LoadCOL ", 0) == 0) ++tried;
  EXPECT_EQ(tried, kPageCount);
}

}  // namespace
