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

#include "harness.h"
#include "page/load_pages.h"
#include "page/page_colors.h"
#include "page_screen.h"
#include "screens_support.h"
#include "shell/app_ids.h"
#include "ui/controls.h"

namespace {

using e2e::Rgb8;
using e2e::Seconds;
using screens::Asset;
using screens::Mismatches;
using screens::Rect;

constexpr Rect kAboutRect = {332, 204, 360, 360};
constexpr Rect kEndingQuit = {450, 696, 124, 52};
constexpr int kColour = 29;  // selected at start
constexpr char kFillStart[] = "OnLButtonDown : fill from x 1 y 1";
constexpr char kFillDone[] = "OnLButtonDown : fill done after ";
constexpr long kWholeFill = 842L * 586 + 1;  // every pixel inside the frame, the seed twice

std::string PageFile(int n) {
  std::string name = PageFileNames[n];
  return "SaveTintalo14/" + name.substr(name.find_last_of("\\/") + 1);
}

Rect RectOf(const ButtonDef& d) { return {d.x, d.y, d.width, d.height}; }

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
    // The face; the button is left out, its place depends on the base units.
    return Mismatches(Grab(), Asset("AboutTextFrame"), 0, 0, kAboutRect,
                      {kAboutRect.x + 100, kAboutRect.y + 280, 160, 80}) == 0;
  }

  bool EndingShown() {
    const e2e::Image shot = Grab();
    return Mismatches(shot, Asset("EndingScrn"), 0, 0, {0, 0, kScreenWidth, kScreenHeight},
                      kEndingQuit) == 0 &&
           Mismatches(shot, Asset("QuitBtnUpEnd"), 0, 0, kEndingQuit) == 0;
  }

  // Intro, Enter, and the colouring screen with all its buttons, judged from
  // the screen alone.
  void StartColouring() {
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitForIntroInput()) << "the intro never took input\n" << Log();
    Key("Return");
    ASSERT_TRUE(WaitForLog("WM_PAINT : pageCounter.GetPageNumber() 0")) << Log();
    ASSERT_TRUE(e2e::WaitUntil([&] { return ButtonsShown(); }, Seconds(20)))
        << "the colouring screen never showed its buttons";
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

  // Clicks inside the frame's top-left corner and waits for the program's
  // sign that the fill began (its `n`th fill).
  void StartLongFill(size_t n = 1) {
    if (n == 1) {
      StartColouring();
      if (HasFatalFailure()) return;
      ASSERT_TRUE(e2e::WaitUntil(
          [&] {
            return e2e::PageMismatches(Grab(kPageLeft, kPageTop, kPageWidth, kPageHeight),
                                       m_blank) == 0;
          },
          Seconds(20)))
          << "the blank page never showed";
    }
    Click(kPageLeft + 1, kPageTop + 1);
    ASSERT_TRUE(e2e::WaitUntil([&] { return Count(Log(), kFillStart) >= n; }, Seconds(20)))
        << Log();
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
  bool minimise;    // the window goes away first (as with the Windows key)
  bool restore;     // and comes back by itself
  bool startAgain;  // the child starts the program a second time
};

class LongFillInterrupted : public LongFillTest,
                            public ::testing::WithParamInterface<Interruption> {};

TEST_P(LongFillInterrupted, NothingActsInsideTheFill) {
  const Interruption how = GetParam();
  // The interruption takes a process start or two; should the fill be over
  // before it is, that run proves nothing: clear the page and fill again.
  size_t fill = 0;
  bool inside = false;
  for (int attempt = 0; attempt < 3 && !inside; ++attempt) {
    if (attempt > 0) {
      // The Clear button, clicked: the window may not have the keyboard
      // back after its restore, a click reaches it all the same.
      const size_t cleared = Count(Log(), "OnClear : clearing done");
      // "OnClear : clearing" opens both the start and the end line.
      auto started = [&] {
        const std::string log = Log();
        return Count(log, "OnClear : clearing") - Count(log, "OnClear : clearing done") > cleared;
      };
      for (int click = 0; click < 3 && !started(); ++click) {
        Click(*FindCommandButton(ID_CLEAR));
        e2e::WaitUntil(started, Seconds(10));
      }
      ASSERT_TRUE(e2e::WaitUntil([&] { return Count(Log(), "OnClear : clearing done") > cleared; },
                                 Seconds(120)))
          << Log();
    }
    StartLongFill(++fill);
    if (HasFatalFailure()) return;
    if (how.minimise) {
      ASSERT_EQ(Probe({"minimize"}).exit_code, 0);
    }
    if (how.restore) {
      ASSERT_EQ(Probe({"restore"}).exit_code, 0);
    }
    if (how.startAgain) {
      e2e::Process& second = StartAnother();
      const std::optional<int> code = second.Wait(Seconds(60));
      ASSERT_TRUE(code.has_value()) << "the second start did not end";
      EXPECT_EQ(*code, 0);
    }
    if (FillOver(fill)) continue;
    PressAndClick();
    // The X server has the input; the fill had not handed the window back
    // yet, so the program reads it while the fill runs or in its flush.
    inside = !FillOver(fill);
  }
  ASSERT_TRUE(inside) << "the fill never outlasted the interruption: " << Log();
  QuitAfterTheFill(fill);
  EXPECT_EQ(LastFillPoints(), kWholeFill) << Log();
  ExpectOnlyTheFilledPageChanged();
  const std::string log = Log();
  std::cout << how.name << ": " << fill
            << " fill(s); ignored inside: " << Count(log, " ignored during an animation") << "\n";
}

INSTANTIATE_TEST_SUITE_P(Ways, LongFillInterrupted,
                         ::testing::Values(Interruption{"exposed", true, true, false},
                                           Interruption{"second_start", false, false, true}),
                         [](const ::testing::TestParamInfo<Interruption>& info) {
                           return std::string(info.param.name);
                         });

// The end of the program reaching the fill's message pump: the fill stops,
// and the program ends as from its own message loop, releasing its single-
// instance mark, so the next start shows the program again.
TEST_F(LongFillTest, QuitMessageInsideTheFillEndsTheProgram) {
  StartLongFill();
  if (HasFatalFailure()) return;
  ASSERT_EQ(Probe({"post", "18", "0", "0"}).exit_code, 0);  // WM_QUIT
  const std::optional<int> code = WaitExit(Seconds(60));
  ASSERT_TRUE(code.has_value()) << "the program lives on after the quit message";
  EXPECT_EQ(*code, 0);
  // It stopped the fill half way: the quit was taken inside it.
  EXPECT_GT(LastFillPoints(), 0) << Log();
  EXPECT_LT(LastFillPoints(), kWholeFill) << Log();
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
  Click(kPageLeft + 60, kPageTop + 250);
  ASSERT_TRUE(WaitForLog(kFillDone, Seconds(60))) << Log();
  MoveMouse(c.pointerX, c.pointerY);
  // The opening key is pressed until the box shows: one that lands in the
  // instant before the fill's input is flushed is dropped on purpose.
  bool shown = false;
  for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
    if (std::strcmp(c.open, "F4") == 0)
      Key("F4", {"Alt_L"});
    else
      Key(c.open);
    shown = e2e::WaitUntil([&] { return BoxShown(c.ending); }, Seconds(10));
  }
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
