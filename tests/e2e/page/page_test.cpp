// The page engine inside the real program under Wine: the fill and the
// clearing on screen must match the engine run natively on the same page
// file, and the page file written at a page turn must hold exactly that.
#include <sys/stat.h>

#include <cstring>
#include <iostream>

#include "harness.h"
#include "page/load_pages.h"
#include "page_screen.h"
#include "base/app_ids.h"
#include "base/layout.h"

namespace {

using e2e::Rgb8;
using e2e::Seconds;

constexpr char kFirstPage[] = "SaveTintalo14/p0003.t14";
constexpr char kSecondPageLoad[] = "LoadPages::LoadCOL : LoadCOL .\\SaveTintalo14\\p0013.t14";
constexpr int kColour = 29;  // the colour selected at start
constexpr int kSeedX = 60;   // in the water of the first page
constexpr int kSeedY = 250;

class PageEngineTest : public e2e::ProgramTest {
 protected:
  // The first page as the program should show it after the steps done here.
  bool LoadExpected(LoadPages& page) { return page.LoadCOL(WorkPath(kFirstPage).c_str()) == 1; }
  // The first page as it comes, filled at the seed, and (if asked for)
  // filled and then cleared.
  void LoadExpected(LoadPages& first, LoadPages& filled, LoadPages* cleared = nullptr) {
    ASSERT_TRUE(LoadExpected(first));
    ASSERT_TRUE(LoadExpected(filled));
    HeadlessAnimationHost host;
    filled.FillAt(host, kSeedX, kSeedY, kColour);
    if (!cleared) return;
    ASSERT_TRUE(LoadExpected(*cleared));
    cleared->FillAt(host, kSeedX, kSeedY, kColour);
    cleared->ClearPage(host);
  }

  int Mismatches(const LoadPages& page) {
    return e2e::PageMismatches(Grab(kPageLeft, kPageTop, kPageWidth, kPageHeight), page);
  }
  bool Shows(const LoadPages& page, Seconds timeout) {
    return e2e::WaitUntil([&] { return Mismatches(page) == 0; }, timeout);
  }

  // The C key (while the screen takes input), until the screen shows
  // `cleared` and takes input again.
  bool ClearOnScreen(const LoadPages& cleared) {
    const size_t opens = InputOpens();
    Key("c");
    return Shows(cleared, Seconds(60)) && WaitForInputOpen(opens);
  }

  void StartToColouring(const LoadPages& firstPage) {
    e2e::ProgramTest::StartToColouring();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Shows(firstPage, Seconds(30))) << "the first page never appeared";
  }

  // Presses a key (while the colouring screen takes input) and waits for
  // `logged`.
  bool PressUntilLogged(const std::string& key, const std::string& logged) {
    return PressUntilLoggedAgain(key, logged, 1);
  }
  // The same, until `logged` is in the log `times` times.
  bool PressUntilLoggedAgain(const std::string& key, const std::string& logged, size_t times) {
    Key(key);
    return e2e::WaitUntil([&] { return e2e::Occurrences(Log(), logged) >= times; }, Seconds(30));
  }

  // Clicks the seed and waits for the whole area to show the colour and the
  // window to take input again; the time is from the click.
  double FillOnScreen(const LoadPages& expected) {
    const PageRgbQuad& q = expected.m_bmp.bmiColors[kColour];
    const Rgb8 colour{q.rgbRed, q.rgbGreen, q.rgbBlue};
    const size_t opens = InputOpens();
    const e2e::Clock::time_point start = e2e::Clock::now();
    Click(kPageLeft + kSeedX, kPageTop + kSeedY);
    EXPECT_TRUE(e2e::WaitUntil(
        [&] { return Pixel(kPageLeft + kSeedX, kPageTop + kSeedY - 1) == colour; }, Seconds(30)))
        << "the fill never started";
    EXPECT_TRUE(Shows(expected, Seconds(60))) << Mismatches(expected) << " pixels differ";
    const double seconds = Seconds(e2e::Clock::now() - start).count();
    EXPECT_TRUE(WaitForInputOpen(opens)) << Log();
    return seconds;
  }

  // The pixel data of a saved page file.
  static bool SameImage(const std::string& file, const LoadPages& page) {
    return file.size() == kSavedPageSize &&
           std::memcmp(file.data() + kPixelOffset, page.m_lpDib, kPagePixels) == 0;
  }
};

TEST_F(PageEngineTest, FillMatchesTheEngineAndIsSavedAtTheTurn) {
  LoadPages first, filled;
  LoadExpected(first, filled);
  if (HasFatalFailure()) return;
  const long area = std::count(filled.m_lpDib, filled.m_lpDib + kPagePixels, kColour);
  ASSERT_GT(area, 100000) << "the seed is not in a large area of this page";

  StartToColouring(first);
  if (HasFatalFailure()) return;
  const double seconds = FillOnScreen(filled);
  std::cout << "fill of " << area << " pixels took " << seconds << " s under Wine\n";
  RecordProperty("fill_seconds", std::to_string(seconds));

  ASSERT_TRUE(PressUntilLogged("Next", kSecondPageLoad)) << Log();
  const std::string saved = e2e::ReadFile(WorkPath(kFirstPage));
  ASSERT_EQ(saved.size(), kSavedPageSize);
  EXPECT_EQ(saved.substr(0, 2), "CE");
  EXPECT_EQ(saved[6], 0) << "coloured, so not cleared";
  EXPECT_TRUE(SameImage(saved, filled));
  EXPECT_FALSE(e2e::FileExists(WorkPath(kFirstPage) + ".tmp"));

  // Back again: the colouring comes from the eight-bit file now.
  Key("Prior");
  EXPECT_TRUE(Shows(filled, Seconds(20)));
}

TEST_F(PageEngineTest, ClearingEmptiesThePageAndItsFlagIsSaved) {
  LoadPages first, filled, cleared;
  LoadExpected(first, filled, &cleared);
  if (HasFatalFailure()) return;

  StartToColouring(first);
  if (HasFatalFailure()) return;
  FillOnScreen(filled);
  auto start = e2e::Clock::now();
  ASSERT_TRUE(ClearOnScreen(cleared)) << Mismatches(cleared) << " pixels differ";
  std::cout << "clearing took " << Seconds(e2e::Clock::now() - start).count() << " s under Wine\n";

  ASSERT_TRUE(PressUntilLogged("Next", kSecondPageLoad)) << Log();
  const std::string saved = e2e::ReadFile(WorkPath(kFirstPage));
  EXPECT_EQ(saved[6], 1) << "the cleared flag";
  EXPECT_TRUE(SameImage(saved, cleared));
}

TEST_F(PageEngineTest, ReadOnlyPageFileIsLeftAsItWas) {
  LoadPages first, filled;
  LoadExpected(first, filled);
  if (HasFatalFailure()) return;
  const std::string before = e2e::ReadFile(WorkPath(kFirstPage));
  ASSERT_EQ(chmod(WorkPath(kFirstPage).c_str(), 0444), 0);

  StartToColouring(first);
  if (HasFatalFailure()) return;
  FillOnScreen(filled);
  ASSERT_TRUE(PressUntilLogged("Next", kSecondPageLoad)) << Log();
  EXPECT_NE(
      Log().find("LoadPages::SaveBMP : .\\SaveTintalo14\\p0003.t14 is read-only, not written"),
      std::string::npos)
      << Log();
  EXPECT_EQ(e2e::ReadFile(WorkPath(kFirstPage)), before);
  EXPECT_FALSE(e2e::FileExists(WorkPath(kFirstPage) + ".tmp"));
}

// A leftover temporary file of the page, marked read-only (a save cut short,
// or a copy of the folder), blocks no save: the colouring reaches the page
// file, the leftover is gone, and the page file does not take over its mark,
// so the next save of the page (after a clearing) goes through too.
TEST_F(PageEngineTest, LeftoverReadOnlyTempFileBlocksNoSave) {
  LoadPages first, filled, cleared;
  LoadExpected(first, filled, &cleared);
  if (HasFatalFailure()) return;
  const std::string leftover = WorkPath(kFirstPage) + ".tmp";
  ASSERT_TRUE(e2e::WriteFile(leftover, std::string(1000, 'x')));
  ASSERT_EQ(chmod(leftover.c_str(), 0444), 0);

  StartToColouring(first);
  if (HasFatalFailure()) return;
  FillOnScreen(filled);
  ASSERT_TRUE(PressUntilLogged("Next", kSecondPageLoad)) << Log();
  EXPECT_TRUE(SameImage(e2e::ReadFile(WorkPath(kFirstPage)), filled)) << Log();
  EXPECT_FALSE(e2e::FileExists(leftover));
  struct stat st = {};
  ASSERT_EQ(stat(WorkPath(kFirstPage).c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IWUSR, 0u) << "the page file is read-only now";

  Key("Prior");
  ASSERT_TRUE(Shows(filled, Seconds(20)));
  ASSERT_TRUE(ClearOnScreen(cleared)) << Mismatches(cleared) << " pixels differ";
  ASSERT_TRUE(PressUntilLoggedAgain("Next", kSecondPageLoad, 2)) << Log();
  const std::string saved = e2e::ReadFile(WorkPath(kFirstPage));
  EXPECT_TRUE(SameImage(saved, cleared)) << "the second save did not go through\n" << Log();
  EXPECT_EQ(saved[6], 1) << "the cleared flag";
}

// Another program (a virus scanner, an indexer) holds the page file open
// without delete sharing when the page is left: the save waits for it and the
// colouring is kept. The holder lets go as soon as the program has logged
// that it found the file in use: the save must then go through on a later
// try, whenever that comes.
TEST_F(PageEngineTest, PageFileHeldByAnotherProgramIsSavedWhenLetGo) {
  LoadPages first, filled;
  LoadExpected(first, filled);
  if (HasFatalFailure()) return;

  StartToColouring(first);
  if (HasFatalFailure()) return;
  FillOnScreen(filled);
  // Started well before the key, and waited for, so that nothing is started
  // between the key and what it does.
  const std::string held = ".\\SaveTintalo14\\p0003.t14";
  const std::string inUse = "LoadPages::SaveBMP : " + held + " is in use, trying again";
  const std::string holderOut = WorkPath("holder.txt");
  e2e::Process holder;
  ASSERT_TRUE(holder.Start(
      {"wine", e2e::CrossBinDir() + "/t14probe.exe", "hold", held, "0", "log.txt", inUse},
      WorkDir(), e2e::WineEnv(x().name()), holderOut, ""));
  ASSERT_TRUE(e2e::WaitUntil(
      [&] { return e2e::ReadFile(holderOut).find("held") != std::string::npos; }, Seconds(30)))
      << "the holder never held the page file: " << e2e::ReadFile(holderOut);
  // The click lands on the area just filled, which has the colour already:
  // it fills nothing and brings the focus back to the page.
  Click(kPageLeft + kSeedX, kPageTop + kSeedY);

  ASSERT_TRUE(PressUntilLogged("Next", kSecondPageLoad)) << Log();
  std::optional<int> holderCode = holder.Wait(Seconds(60));
  ASSERT_TRUE(holderCode) << "the holder did not end";
  EXPECT_EQ(*holderCode, 0);
  EXPECT_NE(e2e::ReadFile(holderOut).find("seen=1"), std::string::npos)
      << "the save did not find the page file in use\n"
      << Log();
  EXPECT_TRUE(SameImage(e2e::ReadFile(WorkPath(kFirstPage)), filled)) << "the colouring was lost";
  EXPECT_FALSE(e2e::FileExists(WorkPath(kFirstPage) + ".tmp"));
}

}  // namespace
