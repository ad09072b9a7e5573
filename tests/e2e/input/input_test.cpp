// Input at the moments when it must not act, and the first key of each box.
// A long fill runs on a blank page with only a frame; while it runs the
// window is exposed or the program is started again, and then the child
// presses Page Down and clicks. Nothing of that may act inside the fill.
// The boxes must answer the very first key, with nothing started between
// the box appearing and the key.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "background_probe.h"
#include "harness.h"
#include "page/load_pages.h"
#include "page/page_colors.h"
#include "page/page_list.h"
#include "page_screen.h"
#include "screens_support.h"
#include "base/app_ids.h"
#include "base/layout.h"
#include "ui/controls.h"

namespace {

using e2e::Rgb8;
using e2e::Seconds;
using screens::Asset;
using screens::Mismatches;
using screens::Rect;

using e2e::kAboutOk;
using e2e::kAboutRect;
using e2e::kEndingQuit;
using e2e::PageFile;
using e2e::RectOf;

constexpr int kColour = 29;  // selected at start
constexpr char kFillStart[] = "OnLButtonDown : fill from x 1 y 1";
constexpr char kFillDone[] = "OnLButtonDown : fill done after ";
constexpr char kEnabledLine[] = "TestBuild : WM_ENABLE 1";
constexpr long kWholeFill = 842L * 586 + 1;  // every pixel inside the frame, the seed twice

class InputTest : public e2e::ProgramTest {
 protected:
  // The command buttons drawn: the colouring screen is up.
  bool ButtonsShown() {
    const e2e::Image shot = Grab();
    for (int r = kFirstCommandRow; r <= kLastCommandRow; ++r)
      if (Mismatches(shot, Asset(commandButtonPictures[r].up), 0, 0, RectOf(commandButtons[r])))
        return false;
    return true;
  }

  bool AboutShown() {
    // The face; the button and room around it are left out, its place
    // depends on the base units.
    return Mismatches(Grab(), Asset("AboutTextFrame"), 0, 0, kAboutRect,
                      {kAboutOk.x - 14, kAboutOk.y - 16, kAboutOk.width + 32,
                       kAboutOk.height + 30}) == 0;
  }

  bool EndingShown() {
    const e2e::Image shot = Grab();
    return Mismatches(shot, Asset("EndingScrn"), 0, 0, {0, 0, kScreenWidth, kScreenHeight},
                      kEndingQuit) == 0 &&
           Mismatches(shot, Asset("QuitBtnUpEnd"), 0, 0, kEndingQuit) == 0;
  }

  // Intro, Enter, and the colouring screen with all its buttons, judged from
  // the screen, and taking input: what the intro's end flushed is behind.
  void StartColouring() {
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitForIntroInput()) << "the intro never took input\n" << Log();
    const size_t opens = InputOpens();
    Key("Return");
    ASSERT_TRUE(WaitForLog("WM_PAINT : pageCounter.GetPageNumber() 0")) << Log();
    ASSERT_TRUE(e2e::WaitUntil([&] { return ButtonsShown(); }, Seconds(20)))
        << "the colouring screen never showed its buttons";
    ASSERT_TRUE(WaitForInputOpen(opens)) << "the colouring screen never took input\n" << Log();
  }

  void Click(const ButtonDef& d) { ProgramTest::Click(d.x + d.width / 2, d.y + d.height / 2); }
  using ProgramTest::Click;
};

// --- Inside a long fill ---------------------------------------------------------

// The first page replaced by an empty page with a one-pixel frame: one area
// of 842 by 586 pixels, about 197 frames of fill, each at least one tick.
class LongFillTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(m_blank.LoadCOL(WorkPath(PageFile(0)).c_str()), 1);
    for (int y = 0; y < kPageHeight; ++y)
      for (int x = 0; x < kPageWidth; ++x) {
        const bool frame = x == 0 || y == 0 || x == kPageWidth - 1 || y == kPageHeight - 1;
        m_blank.m_lpDib[m_blank.PixelIndex(x, y)] = frame ? kOutlineValue : kEmptyValue;
      }
    ASSERT_EQ(m_blank.SaveBMP(WorkPath(PageFile(0)).c_str()), 1);
    for (int n = 0; n < kPageCount; ++n) m_before.push_back(e2e::ReadFile(WorkPath(PageFile(n))));
  }

  static size_t Count(const std::string& text, const std::string& what) {
    return e2e::Occurrences(text, what);
  }

  bool FillOver(size_t n) { return Count(Log(), kFillDone) >= n; }

  // The number of points the last finished fill processed.
  long LastFillPoints() {
    const std::string log = Log();
    const size_t at = log.rfind(kFillDone);
    return at == std::string::npos ? -1 : std::atol(log.c_str() + at + std::strlen(kFillDone));
  }

  // Page Down twice, the Down button, a click far from the fill, Page Down.
  void PressAndClick() {
    Key("Next");
    Key("Next");
    Click(*FindCommandButton(ID_PAGE_DOWN));
    Click(kPageLeft + kPageWidth - 10, kPageTop + kPageHeight - 10);
    Key("Next");
  }

  // Q once the `n`th fill has handed the window back (an earlier try's fill
  // has its own line), then Quit on the ending screen; the program must end
  // with 0.
  void QuitAfterTheFill(size_t n) {
    ASSERT_TRUE(e2e::WaitUntil([&] { return FillOver(n); }, Seconds(180)))
        << "the fill did not end";
    // That line comes after the fill's input was thrown away: Q arrives.
    Key("q");
    ASSERT_TRUE(e2e::WaitUntil([&] { return EndingShown(); }, Seconds(30)))
        << "Q did not lead to the ending screen";
    Click(kEndingQuit.x + kEndingQuit.width / 2, kEndingQuit.y + kEndingQuit.height / 2);
    const std::optional<int> code = WaitExit(Seconds(30));
    ASSERT_TRUE(code.has_value()) << "the program did not end";
    EXPECT_EQ(*code, 0);
  }

  // The first page saved wholly filled, every other page file untouched, and
  // no other page ever loaded.
  void ExpectOnlyTheFilledPageChanged() {
    LoadPages saved;
    ASSERT_EQ(saved.LoadCOL(WorkPath(PageFile(0)).c_str()), 1);
    int wrong = 0;
    for (int y = 0; y < kPageHeight; ++y)
      for (int x = 0; x < kPageWidth; ++x) {
        const bool frame = x == 0 || y == 0 || x == kPageWidth - 1 || y == kPageHeight - 1;
        wrong += saved.m_lpDib[saved.PixelIndex(x, y)] != (frame ? kOutlineValue : kColour);
      }
    EXPECT_EQ(wrong, 0) << "pixels of the first page not filled (or the frame changed)";
    for (int n = 1; n < kPageCount; ++n)
      EXPECT_TRUE(e2e::ReadFile(WorkPath(PageFile(n))) == m_before[n]) << PageFile(n) << " changed";
    EXPECT_EQ(Log().find("LoadCOL .\\SaveTintalo14\\p0013.t14"), std::string::npos)
        << "the page was turned";
  }

  LoadPages m_blank;
  std::vector<std::string> m_before;
};

struct Interruption {
  const char* name;
  // What the probe does once the fill has disabled the window: the window
  // minimised and restored (as with the Windows key and back), or the
  // program started a second time.
  std::vector<std::string> action;
};
void PrintTo(const Interruption& how, std::ostream* out) { *out << how.name; }

class LongFillInterrupted : public LongFillTest,
                            public ::testing::WithParamInterface<Interruption> {};

TEST_P(LongFillInterrupted, NothingActsInsideTheFill) {
  const Interruption how = GetParam();
  // The probe waits inside the Wine session and acts the moment the fill
  // disables the window. Should the fill still end before the interruption
  // and the input are in (the probe's own sign, and the program's sign of
  // the window enabled again, tell), that run proves nothing: clear the
  // page and fill again.
  size_t fill = 0;
  bool inside = false;
  StartColouring();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(e2e::WaitUntil(
      [&] {
        return e2e::PageMismatches(Grab(kPageLeft, kPageTop, kPageWidth, kPageHeight), m_blank) ==
               0;
      },
      Seconds(20)))
      << "the blank page never showed";
  for (int attempt = 0; attempt < 3 && !inside; ++attempt) {
    if (attempt > 0) {
      // The Clear button, clicked once the last fill's input is thrown away:
      // the window may not have the keyboard back after its restore, a click
      // reaches it all the same.
      const size_t cleared = Count(Log(), "OnClear : clearing done");
      const size_t opens = InputOpens();
      Click(*FindCommandButton(ID_CLEAR));
      ASSERT_TRUE(e2e::WaitUntil([&] { return Count(Log(), "OnClear : clearing done") > cleared; },
                                 Seconds(120)))
          << Log();
      ASSERT_TRUE(WaitForInputOpen(opens)) << Log();
    }
    std::vector<std::string> args = {"ondisabled"};
    args.insert(args.end(), how.action.begin(), how.action.end());
    e2e::BackgroundProbe probe;
    ASSERT_TRUE(probe.Start(args, WorkDir(), ProgramEnv()));
    ASSERT_TRUE(probe.WaitForOutput("watching")) << probe.Output() << probe.Errors();
    const size_t enables = Count(Log(), kEnabledLine);
    const size_t opens = InputOpens();
    Click(kPageLeft + 1, kPageTop + 1);
    ++fill;
    const std::optional<int> code = probe.Wait(Seconds(120));
    ASSERT_TRUE(code.has_value()) << "the probe never acted: " << probe.Output();
    ASSERT_EQ(*code, 0) << probe.Output() << probe.Errors();
    if (how.action[0] == "start") {
      EXPECT_NE(probe.Output().find("exit=0"), std::string::npos) << probe.Output();
    }
    ASSERT_TRUE(e2e::WaitUntil([&] { return Count(Log(), kFillStart) >= fill; }, Seconds(20)))
        << Log();
    if (probe.Output().find("enabled=0") != std::string::npos) {
      PressAndClick();
      // All of it is in the X server; the program had not enabled its
      // window again when it got there, so it reads it while the fill runs
      // or throws it away with the fill's input.
      inside = Count(Log(), kEnabledLine) == enables;
    }
    // As long as the fill may take on a starved machine, like the wait below.
    ASSERT_TRUE(WaitForInputOpen(opens, Seconds(180))) << "the fill did not end\n" << Log();
  }
  ASSERT_TRUE(inside) << "the fill never outlasted the interruption: " << Log();
  QuitAfterTheFill(fill);
  EXPECT_EQ(LastFillPoints(), kWholeFill) << Log();
  ExpectOnlyTheFilledPageChanged();
  const std::string log = Log();
  std::cout << how.name << ": " << fill
            << " fill(s); ignored inside: " << Count(log, " ignored during an animation") << "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LongFillInterrupted,
    ::testing::Values(Interruption{"exposed", {"minimize-restore"}},
                      Interruption{"second_start", {"start", "tintalo14-test.exe"}}),
    [](const ::testing::TestParamInfo<Interruption>& info) { return std::string(info.param.name); });

// The end of the program reaching the fill's message pump: the fill stops,
// and the program ends as from its own message loop, releasing its single-
// instance mark, so the next start shows the program again. The quit
// message is posted the moment the fill disables the window; should the
// fill still have taken its last look at the queue before it came (it ran
// to its end), that run proves nothing and the program is started again.
TEST_F(LongFillTest, QuitMessageInsideTheFillEndsTheProgram) {
  bool inside = false;
  for (int attempt = 0; attempt < 3 && !inside; ++attempt) {
    if (attempt > 0) {
      // As before the first: a blank first page and a fresh log.
      for (int n = 0; n < kPageCount; ++n) ASSERT_TRUE(e2e::WriteFile(WorkPath(PageFile(n)), m_before[n]));
      ASSERT_TRUE(e2e::WriteFile(WorkPath("log.txt"), ""));
    }
    StartColouring();
    if (HasFatalFailure()) return;
    e2e::BackgroundProbe probe;
    ASSERT_TRUE(probe.Start({"ondisabled", "post", "18", "0", "0"}, WorkDir(), ProgramEnv()));
    ASSERT_TRUE(probe.WaitForOutput("watching")) << probe.Output() << probe.Errors();
    Click(kPageLeft + 1, kPageTop + 1);
    const std::optional<int> probeCode = probe.Wait(Seconds(120));
    ASSERT_TRUE(probeCode.has_value()) << "the probe never acted: " << probe.Output();
    ASSERT_EQ(*probeCode, 0) << probe.Output() << probe.Errors();
    const std::optional<int> code = WaitExit(Seconds(60));
    ASSERT_TRUE(code.has_value()) << "the program lives on after the quit message";
    EXPECT_EQ(*code, 0);
    ASSERT_GE(Count(Log(), kFillStart), 1u) << Log();
    // It stopped the fill half way: the quit was taken inside it.
    inside = LastFillPoints() < kWholeFill;
  }
  ASSERT_TRUE(inside) << "the quit message never came inside the fill\n" << Log();
  EXPECT_GT(LastFillPoints(), 0) << Log();
  for (int n = 0; n < kPageCount; ++n)
    EXPECT_TRUE(e2e::ReadFile(WorkPath(PageFile(n))) == m_before[n]) << PageFile(n) << " changed";
  ASSERT_TRUE(StartProgram());
  EXPECT_TRUE(WaitForMainWindow()) << "a later start shows nothing";
}

}  // namespace

namespace {

// --- The first key of each box --------------------------------------------------

// How a box is opened and the one key that must end it, with the pointer over
// the box or away from it (on the ending screen, which covers everything: on
// its button or in a corner). Nothing else runs between the box appearing on
// the screen and the key.
struct FirstKeyCase {
  const char* name;
  const char* open;  // key that opens the box ("F4" with Alt)
  bool ending;       // the ending screen, else the about box
  const char* key;   // the first key pressed in it
  int pointerX, pointerY;
};

void PrintTo(const FirstKeyCase& c, std::ostream* out) { *out << c.name; }

class FirstKeyTest : public InputTest, public ::testing::WithParamInterface<FirstKeyCase> {
 protected:
  bool BoxShown(bool ending) { return ending ? EndingShown() : AboutShown(); }
};

TEST_P(FirstKeyTest, OnePressEndsTheBox) {
  const FirstKeyCase c = GetParam();
  StartColouring();
  if (HasFatalFailure()) return;
  // A fill first, as a child would colour before leaving: it hands the
  // focus back to the main window and moves the cursor.
  const size_t opens = InputOpens();
  Click(kPageLeft + 60, kPageTop + 250);
  ASSERT_TRUE(WaitForLog(kFillDone, Seconds(60))) << Log();
  MoveMouse(c.pointerX, c.pointerY);
  // The fill's input is thrown away by now: the opening key arrives.
  ASSERT_TRUE(WaitForInputOpen(opens)) << Log();
  if (std::strcmp(c.open, "F4") == 0)
    Key("F4", {"Alt_L"});
  else
    Key(c.open);
  const bool shown = e2e::WaitUntil([&] { return BoxShown(c.ending); }, Seconds(20));
  ASSERT_TRUE(shown) << "the box never showed";
  Key(c.key);
  if (c.ending) {
    const std::optional<int> code = WaitExit(Seconds(20));
    ASSERT_TRUE(code.has_value()) << "one " << c.key << " did not end the program";
    EXPECT_EQ(*code, 0);
  } else {
    EXPECT_TRUE(e2e::WaitUntil([&] { return !AboutShown() && ButtonsShown(); }, Seconds(20)))
        << "one " << c.key << " did not close the about box";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, FirstKeyTest,
    ::testing::Values(
        FirstKeyCase{"about_esc_pointer_on_box", "i", false, "Escape", 400, 300},
        FirstKeyCase{"about_esc_pointer_away", "i", false, "Escape", 20, 740},
        FirstKeyCase{"about_enter_pointer_away", "i", false, "Return", 1000, 20},
        FirstKeyCase{"ending_after_q_pointer_on_button", "q", true, "Return", 512, 722},
        FirstKeyCase{"ending_after_q_pointer_away", "q", true, "Return", 20, 20},
        FirstKeyCase{"ending_after_alt_f4_pointer_on_button", "F4", true, "Return", 512, 722},
        FirstKeyCase{"ending_after_alt_f4_pointer_away", "F4", true, "space", 1000, 740}),
    [](const ::testing::TestParamInfo<FirstKeyCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
namespace {

// A second start while the about box is up brings the box forward and
// leaves the main window disabled under it: a click on the page beside the
// box starts no fill, and the box still ends with one Esc.
TEST_F(InputTest, SecondStartUnderTheAboutBoxKeepsTheWindowDisabled) {
  StartColouring();
  if (HasFatalFailure()) return;
  MoveMouse(20, 740);
  Key("i");
  ASSERT_TRUE(e2e::WaitUntil([&] { return AboutShown(); }, Seconds(20))) << "no about box";
  e2e::Process& second = StartAnother();
  const std::optional<int> code = second.Wait(Seconds(60));
  ASSERT_TRUE(code.has_value()) << "the second start did not end";
  EXPECT_EQ(*code, 0);
  Click(kPageLeft + 60, kPageTop + 250);  // water, left of the box
  Key("Escape");
  ASSERT_TRUE(e2e::WaitUntil([&] { return !AboutShown() && ButtonsShown(); }, Seconds(20)))
      << "one Esc did not close the about box";
  EXPECT_EQ(Log().find("OnLButtonDown : fill from"), std::string::npos)
      << "a click under the about box started a fill";
}

}  // namespace
