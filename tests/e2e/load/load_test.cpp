// A long session under Wine: a thousand page turns and five hundred fills in
// a row. The program must keep running, hold no more GDI objects at the end
// than after the first hundred turns (the test build counts them into its
// log on request), and its memory must stay within 5 percent of what it was
// then.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "page/page_list.h"
#include "page_screen.h"
#include "page/load_pages.h"
#include "page/page_colors.h"
#include "base/app_ids.h"
#include "base/layout.h"
#include "ui/controls.h"

namespace {

using e2e::Rgb8;
using e2e::Seconds;

constexpr int kTurns = 1000;
constexpr int kBaselineTurns = 100;
constexpr int kFills = 500;
constexpr int kTurnBatch = 25;
constexpr char kSaveLine[] = "LoadPages::SaveBMP .\\SaveTintalo14\\";

// A field of /proc/PID/status in kB ("VmRSS", "RssAnon"), -1 when missing.
long StatusKb(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  }
  return -1;
}

// The middle of a control's rectangle.
struct Point {
  int x, y;
};
Point Centre(const ButtonDef& b) { return {b.x + b.width / 2, b.y + b.height / 2}; }
Point Button(int id) {
  for (int i = 0; i < kCommandButtonRows; ++i)
    if (commandButtons[i].id == id) return Centre(commandButtons[i]);
  return {-1, -1};
}

// A point inside a small closed area of the page (a few hundred to a few
// thousand pixels, so each fill is quick).
bool SmallArea(const LoadPages& page, int* seedX, int* seedY, int* size) {
  const e2e::PageAreas areas(page);
  const int a = areas.FirstOfSize(300, 5000, seedX, seedY);
  if (a < 0) return false;
  *size = areas.size[a];
  return true;
}

class LoadTest : public e2e::ProgramTest {
 protected:
  int Turns() { return static_cast<int>(e2e::Occurrences(Log(), kSaveLine)); }

  // Clicks the Down button until `target` turns have been made, in batches
  // that the program queues up (a page turn throws no input away).
  bool TurnUntil(int target) {
    const Point down = Button(ID_PAGE_DOWN);
    while (Turns() < target) {
      const int done = Turns();
      const int clicks = std::min(kTurnBatch, target - done);
      for (int i = 0; i < clicks; ++i) Click(down.x, down.y);
      if (!e2e::WaitUntil([&] { return Turns() >= done + clicks; }, Seconds(120))) return false;
      if (!program().Running()) return false;
    }
    return true;
  }

  // One fill of the small area of page `page`, with whichever of the first
  // two swatches of the group selected at start (colours 29 and 30) the area
  // was not given last (the screen may still show the page before the last
  // turn: the clicks queue up behind it); true once the area shows it and
  // the window takes input again.
  bool FillOnce(int page, const Point& seed) {
    const Point swatch[2] = {Centre(swatchButtons[0]), Centre(swatchButtons[1])};
    const Rgb8 colour[2] = {e2e::FromPage(PageColors[ColourNumberOf(1, 0)]),
                            e2e::FromPage(PageColors[ColourNumberOf(1, 1)])};
    const int pick = m_lastPick[page] == 0 ? 1 : 0;
    m_lastPick[page] = pick;
    const size_t opens = InputOpens();
    Click(swatch[pick].x, swatch[pick].y);
    Click(kPageLeft + seed.x, kPageTop + seed.y);
    return e2e::WaitUntil(
               [&] { return Pixel(kPageLeft + seed.x, kPageTop + seed.y) == colour[pick]; },
               Seconds(60)) &&
           WaitForInputOpen(opens);
  }

  int m_lastPick[kPageCount] = {-1, -1, -1, -1, -1, -1};
};

TEST_F(LoadTest, ThousandTurnsAndFiveHundredFills) {
  // A small area on each page, from the page files as shipped.
  Point seeds[kPageCount];
  int areas[kPageCount];
  for (int page = 0; page < kPageCount; ++page) {
    LoadPages file;
    const std::string name = e2e::PageFile(page);
    ASSERT_EQ(file.LoadCOL(WorkPath(name).c_str()), 1) << name;
    ASSERT_TRUE(SmallArea(file, &seeds[page].x, &seeds[page].y, &areas[page]))
        << "no small area on " << name;
  }

  ASSERT_TRUE(StartProgram());
  ASSERT_TRUE(WaitForIntroInput()) << "the intro never took input\n" << Log();
  // On the intro, before the controls and their bitmaps exist: the count
  // must see them arrive, or it sees nothing at all.
  std::string gdiIntroLine;
  const int gdiIntro = GdiObjects(&gdiIntroLine);
  const size_t opens = InputOpens();
  Key("Return");
  ASSERT_TRUE(WaitForLog(e2e::kColouringLine)) << Log();
  ASSERT_TRUE(WaitForInputOpen(opens)) << "the colouring screen never took input\n" << Log();
  const pid_t pid = e2e::ExeProcess(program().pid());
  ASSERT_GT(pid, 0);

  // Rounds of ten turns and five fills on the page they end on; the first
  // ten rounds (100 turns, 50 fills) are the warm-up the rest is held to.
  constexpr int kRounds = kTurns / 10;
  static_assert(kRounds * 5 == kFills, "five fills per round");
  const auto start = e2e::Clock::now();
  int gdi0 = 0, fills = 0;
  long anon0 = 0, rss0 = 0;
  std::string gdiLine0;
  double warmSeconds = 0;
  for (int round = 0; round < kRounds; ++round) {
    ASSERT_TRUE(TurnUntil(10 * (round + 1))) << "turns stopped at " << Turns();
    const int page = Turns() % kPageCount;  // every page loads, so the count names the page
    for (int f = 0; f < 5; ++f, ++fills) {
      ASSERT_TRUE(FillOnce(page, seeds[page])) << "fill " << fills << " never showed";
    }
    ASSERT_TRUE(program().Running()) << "the program ended in round " << round;
    if (round + 1 == kBaselineTurns / 10) {
      warmSeconds = Seconds(e2e::Clock::now() - start).count();
      gdi0 = GdiObjects(&gdiLine0);
      ASSERT_GT(gdi0, 0) << "the test build did not count its GDI objects\n" << Log();
      EXPECT_GT(gdi0, gdiIntro) << "the count missed the controls' bitmaps";
      anon0 = StatusKb(pid, "RssAnon");
      rss0 = StatusKb(pid, "VmRSS");
      ASSERT_GT(anon0, 0);
    }
  }
  const int turns = Turns();  // a late click may have made one more
  const double seconds = Seconds(e2e::Clock::now() - start).count();
  std::string gdiLine1;
  const int gdi1 = GdiObjects(&gdiLine1);
  const long anon1 = StatusKb(pid, "RssAnon"), rss1 = StatusKb(pid, "VmRSS");

  std::printf(
      "%d turns and %d fills (areas of %d to %d pixels) in %.1f s, the first %d turns and %d "
      "fills in %.1f s\n"
      "GDI objects: %d on the intro, %d after the warm-up, %d at the end\n  %s\n  %s\n  %s\n"
      "memory of the wine process: RssAnon %ld kB after the warm-up, %ld kB at the end "
      "(%+.2f%%); VmRSS %ld kB then %ld kB\n",
      turns, fills, *std::min_element(areas, areas + kPageCount),
      *std::max_element(areas, areas + kPageCount), seconds, kBaselineTurns, kBaselineTurns / 2,
      warmSeconds, gdiIntro, gdi0, gdi1, gdiIntroLine.c_str(), gdiLine0.c_str(),
      gdiLine1.c_str(), anon0, anon1, 100.0 * (anon1 - anon0) / anon0, rss0, rss1);
  RecordProperty("gdi_objects", std::to_string(gdi0) + " " + std::to_string(gdi1));
  RecordProperty("rss_anon_kb", std::to_string(anon0) + " " + std::to_string(anon1));

  EXPECT_EQ(gdi1, gdi0) << "GDI objects grew";
  EXPECT_LT(anon1, anon0 + anon0 / 20) << "memory grew by 5 percent or more";

  // And the program still ends as it should: Quit, then Quit on the ending screen.
  std::optional<int> code = QuitThroughEndingScreen("q");
  ASSERT_TRUE(code) << "the program did not end";
  EXPECT_EQ(*code, 0);
}

}  // namespace
