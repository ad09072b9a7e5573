// The child's screens under Wine, through real X input and screen pixels:
// the intro, the palette, filling, clearing, page turns and the saved files,
// the about box, the ending screen, the cursor, and the GDI objects over many
// page turns. The screen is compared with the very pictures the program
// embeds and with the page files, through the program's own tables.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "harness.h"
#include "page/load_pages.h"
#include "page/page_colors.h"
#include "page/page_list.h"
#include "screens_support.h"
#include "base/app_ids.h"
#include "ui/controls.h"
#include "ui/dialog_template.h"
#include "base/layout.h"

namespace {

using e2e::Rgb8;
using e2e::Seconds;
using screens::Asset;
using screens::Bitmap;
using screens::Mismatches;
using screens::PageMap;
using screens::Rect;

constexpr char kTestExe[] = "tintalo14-test.exe";
using e2e::kAboutOk;
using e2e::kAboutRect;
using e2e::kEndingQuit;
using e2e::kPageRect;
using e2e::PageFile;
using e2e::RectOf;

Rgb8 Colour(int value) { return e2e::FromPage(PageColors[value]); }

class ScreensTest : public e2e::ProgramTest {
 protected:
  void SetUp() override {
    e2e::ProgramTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(m_first.Load(WorkPath(PageFile(0)))) << "cannot read the first page";
  }

  // --- Starting -------------------------------------------------------------

  void StartToIntro() {
    e2e::ProgramTest::StartToIntro();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitUntil([&] { return IntroShown(); }, Seconds(20))) << "no intro screen";
  }

  // The intro left with Enter, and the colouring screen fully drawn.
  void StartColouring() {
    StartToColouring();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitColouring(m_first, 1, 0, 0)) << "no colouring screen";
    MoveMouse(kPageLeft + 2, kPageTop + 2);
  }

  static bool WaitUntil(const std::function<bool()>& condition, Seconds timeout) {
    return e2e::WaitUntil(condition, timeout);
  }

  // --- What the screen shows -------------------------------------------------

  bool IntroShown() {
    const e2e::Image shot = Grab();
    const Rect picture = {kIntroPicture.x, kIntroPicture.y, kIntroPicture.width,
                          kIntroPicture.height};
    const ButtonDef& ok = commandButtons[kIntroOkRow];
    const Rgb8 pattern = {kPatternRed, kPatternGreen, kPatternBlue};
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        if (!picture.Contains(x, y) && shot.At(x, y) != pattern) return false;
    return Mismatches(shot, Asset("IntroScr"), 0, 0, picture, RectOf(ok)) == 0 &&
           Mismatches(shot, Asset("OKButtonUp"), 0, 0, RectOf(ok)) == 0;
  }

  // Every pixel of the four border strips that no control and not the title
  // plate covers shows its strip bitmap's pixel.
  static bool FrameShown(const e2e::Image& shot) {
    static const Bitmap tb = Asset("TopBottomBorder"), lr = Asset("LeftRightBorder");
    if (tb.Empty() || lr.Empty()) return false;
    std::vector<Rect> covered = {
        {kTitlePlate.x, kTitlePlate.y, kTitlePlate.width, kTitlePlate.height}};
    for (int r = kFirstCommandRow; r <= kLastCommandRow; ++r)
      covered.push_back(RectOf(commandButtons[r]));
    for (int g = 0; g < kGroupCount; ++g) covered.push_back(RectOf(groupTabs[g]));
    for (int i = 0; i < kSwatchCount; ++i) covered.push_back(RectOf(swatchButtons[i]));
    for (const BorderPiece& piece : {kTopBorder, kBottomBorder, kLeftBorder, kRightBorder}) {
      const Bitmap& strip = piece.dest.width == kScreenWidth ? tb : lr;
      for (int y = 0; y < piece.dest.height; ++y)
        for (int x = 0; x < piece.dest.width; ++x) {
          const int sx = piece.dest.x + x, sy = piece.dest.y + y;
          bool hidden = false;
          for (const Rect& c : covered) hidden = hidden || c.Contains(sx, sy);
          if (!hidden && shot.At(sx, sy) != strip.At(piece.srcX + x, piece.srcY + y)) return false;
        }
    }
    return true;
  }

  // The title plate shows row `row` of "Titles" (its last column lies under
  // the Down button).
  static bool TitleShown(const e2e::Image& shot, int row) {
    return Mismatches(shot, Asset("Titles"), 0, kTitlePlate.height * row,
                      {kTitlePlate.x, kTitlePlate.y, kTitlePlate.width - 1, kTitlePlate.height}) ==
           0;
  }

  // Page Down, and the second page with its title comes up as its file has it.
  bool NextShowsTheSecondPage() {
    PageMap second;
    if (!second.Load(WorkPath(PageFile(1)))) {
      ADD_FAILURE() << "cannot read the second page";
      return false;
    }
    Key("Next");
    return WaitUntil(
        [&] {
          const e2e::Image shot = Grab();
          return TitleShown(shot, PageTitleRows[1]) && PageMismatches(shot, second) == 0;
        },
        Seconds(20));
  }

  // Pixels of the page area that differ from `page` drawn in PageColors.
  static int PageMismatches(const e2e::Image& shot, const PageMap& page) {
    int bad = 0;
    for (int y = 0; y < kPageHeight; ++y)
      for (int x = 0; x < kPageWidth; ++x)
        if (shot.At(kPageLeft + x, kPageTop + y) != Colour(page.ValueAt(x, y))) ++bad;
    return bad;
  }

  // Swatch s shows colour 28 g + s + 1, in its selected look when it is the
  // current swatch, and its centre is that colour of PageColors.
  static int SwatchMismatches(const e2e::Image& shot, int group, int selected) {
    int bad = 0;
    for (int s = 0; s < kSwatchCount; ++s) {
      const int c = ColourNumberOf(group, s);
      const ButtonDef& d = swatchButtons[s];
      const Bitmap picture = Asset("swatch" + std::to_string(100 + c));
      if (Mismatches(shot, picture, s == selected ? kSwatchSize : 0, 0, RectOf(d)) != 0) ++bad;
      if (shot.At(d.x + d.width / 2, d.y + d.height / 2) != Colour(c)) ++bad;
    }
    return bad;
  }

  static int TabMismatches(const e2e::Image& shot, int selected) {
    int bad = 0;
    for (int g = 0; g < kGroupCount; ++g)
      bad += Mismatches(shot, Asset("tab" + std::to_string(kGroupTabResourceFirst + g)), 0,
                        g == selected ? kTabHeight : 0, RectOf(groupTabs[g])) != 0;
    return bad;
  }

  static int CommandButtonMismatches(const e2e::Image& shot) {
    int bad = 0;
    for (int r = kFirstCommandRow; r <= kLastCommandRow; ++r)
      bad += Mismatches(shot, Asset(commandButtonPictures[r].up), 0, 0,
                        RectOf(commandButtons[r])) != 0;
    return bad;
  }

  // The whole colouring screen: frame, `page`, title row of page `pageIndex`,
  // tabs, swatches and command buttons.
  bool ColouringShown(const PageMap& page, int group, int swatch, int pageIndex) {
    const e2e::Image shot = Grab();
    return FrameShown(shot) && PageMismatches(shot, page) == 0 &&
           TitleShown(shot, PageTitleRows[pageIndex]) && TabMismatches(shot, group) == 0 &&
           SwatchMismatches(shot, group, swatch) == 0 && CommandButtonMismatches(shot) == 0;
  }

  bool WaitColouring(const PageMap& page, int group, int swatch, int pageIndex,
                     Seconds timeout = Seconds(20)) {
    return WaitUntil([&] { return ColouringShown(page, group, swatch, pageIndex); }, timeout);
  }

  bool WaitPage(const PageMap& page, Seconds timeout = Seconds(60)) {
    return WaitUntil([&] { return PageMismatches(Grab(), page) == 0; }, timeout);
  }

  // `page` with area `a` in colour `c`.
  static PageMap Filled(PageMap page, int a, int c) {
    for (size_t i = 0; i < page.value.size(); ++i)
      if (page.area[i] == a) page.value[i] = c;
    return page;
  }

  // Clicks into area `a` of the page shown, waits until it shows colour c
  // and the window takes input again.
  PageMap FillArea(const PageMap& page, int a, int c) {
    int x = 0, y = 0;
    EXPECT_TRUE(page.PointIn(a, &x, &y));
    const size_t opens = InputOpens();
    Click(kPageLeft + x, kPageTop + y);
    PageMap filled = Filled(page, a, c);
    EXPECT_TRUE(WaitPage(filled)) << "the area at " << x << "," << y << " was not filled";
    EXPECT_TRUE(WaitForInputOpen(opens)) << Log();
    return filled;
  }

  // An area of the first page of a middling size: quick to fill, well
  // away from the outline.
  int MiddleArea(const PageMap& page, int minSize = 3000) const {
    int best = -1;
    for (size_t a = 0; a < page.areaSize.size(); ++a)
      if (page.areaSize[a] >= minSize &&
          (best < 0 || page.areaSize[a] < page.areaSize[static_cast<size_t>(best)]))
        best = static_cast<int>(a);
    return best;
  }

  std::optional<e2e::XWindowInfo> MappedWindowAt(const Rect& r) {
    for (const e2e::XWindowInfo& w : TopLevelWindows())
      if (w.mapped && w.x == r.x && w.y == r.y && w.width == r.width && w.height == r.height)
        return w;
    return std::nullopt;
  }

  bool EndingShown() {
    const e2e::Image shot = Grab();
    return Mismatches(shot, Asset("EndingScrn"), 0, 0, {0, 0, kScreenWidth, kScreenHeight},
                      kEndingQuit) == 0 &&
           Mismatches(shot, Asset("QuitBtnUpEnd"), 0, 0, kEndingQuit) == 0;
  }

  bool MainWindowEnabled() { return Probe({"state"}).out.find("enabled=1") != std::string::npos; }

  static size_t Count(const std::string& text, const std::string& what) {
    return e2e::Occurrences(text, what);
  }

  // The about box's OK button as the screen shows it: a rectangle near
  // where the template puts it (kAboutOk, give or take three pixels a side;
  // the dialog manager's rounding of dialog units moves it), outside which
  // the box shows its face and inside which the button's up picture, in as
  // much of it as the button window shows. None while the box is not drawn.
  static std::optional<Rect> AboutOkOnScreen(const e2e::Image& shot) {
    static const Bitmap face = Asset("AboutTextFrame"), up = Asset("OKButtonUp");
    if (face.Empty() || up.Empty()) return std::nullopt;
    int left = kScreenWidth, top = kScreenHeight, right = -1, bottom = -1;
    for (int y = kAboutRect.y; y < kAboutRect.y + kAboutRect.height; ++y)
      for (int x = kAboutRect.x; x < kAboutRect.x + kAboutRect.width; ++x)
        if (shot.At(x, y) != face.At(x - kAboutRect.x, y - kAboutRect.y)) {
          left = std::min(left, x);
          top = std::min(top, y);
          right = std::max(right, x);
          bottom = std::max(bottom, y);
        }
    if (right < 0) return std::nullopt;
    for (int dx = -3; dx <= 3; ++dx)
      for (int dy = -3; dy <= 3; ++dy)
        for (int dw = -3; dw <= 0; ++dw)
          for (int dh = -3; dh <= 0; ++dh) {
            const Rect c = {kAboutOk.x + dx, kAboutOk.y + dy, kAboutOk.width + dw,
                            kAboutOk.height + dh};
            if (c.x > left || c.y > top || c.x + c.width <= right || c.y + c.height <= bottom)
              continue;
            if (Mismatches(shot, up, 0, 0, c) == 0) return c;
          }
    return std::nullopt;
  }

  PageMap m_first;
};

// --- The intro --------------------------------------------------------------

TEST_F(ScreensTest, IntroShowsPatternPictureAndOkButton) {
  StartToIntro();
  // IntroShown compared every pixel; a few explicit corners for the reader.
  const Rgb8 pattern = {kPatternRed, kPatternGreen, kPatternBlue};
  EXPECT_EQ(Pixel(0, 0), pattern);
  EXPECT_EQ(Pixel(1023, 767), pattern);
  EXPECT_EQ(Pixel(281, 300), pattern);
  EXPECT_EQ(Pixel(742, 300), pattern);
  EXPECT_EQ(Pixel(500, 618), pattern);
  const Bitmap intro = Asset("IntroScr");
  ASSERT_FALSE(intro.Empty());
  EXPECT_EQ(Pixel(282, 150), intro.At(0, 0));
  EXPECT_EQ(Pixel(741, 617), intro.At(459, 467));
  // The OK button is a child window at (450, 538), 128 by 50.
  const std::string children = Probe({"children"}).out;
  EXPECT_NE(children.find("\t1008\t450 538 128 50"), std::string::npos) << children;

  // The letter keys act only while colouring: I on the intro opens nothing
  // (it would have opened before Enter's colouring screen).
  Key("i");
  Key("Return");
  ASSERT_TRUE(WaitColouring(m_first, 1, 0, 0));
  ASSERT_TRUE(SyncWithProgram()) << Log();
  EXPECT_FALSE(MappedWindowAt(kAboutRect).has_value());
}

class IntroLeaveTest : public ScreensTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(IntroLeaveTest, StartsColouring) {
  StartToIntro();
  const std::string how = GetParam();
  const ButtonDef& ok = commandButtons[kIntroOkRow];
  if (how == "click") {
    // Held down, the button shows its pressed picture; released over it,
    // the colouring screen comes.
    MoveMouse(ok.x + ok.width / 2, ok.y + ok.height / 2);
    screens::MouseButton(x().display(), true);
    EXPECT_TRUE(WaitUntil(
        [&] {
          return Mismatches(Grab(ok.x, ok.y, ok.width, ok.height), Asset("OKButtonDown"), 0, 0,
                            RectOf(ok)) == 0;
        },
        Seconds(10)))
        << "the OK button held down does not show its pressed picture";
    screens::MouseButton(x().display(), false);
  } else {
    // The key shows the button pressed for a moment before the colouring:
    // too short to be sure to catch on screen, so the test build's log
    // tells (the picture itself is the one the click above shows).
    const size_t before = PressedDraws(ID_INTRO_OK);
    Key(how);
    EXPECT_TRUE(WaitForPressed(ID_INTRO_OK, before))
        << "the key did not show the OK button pressed\n"
        << Log();
  }
  // Frame, first page, its title, tab 1 and swatch 0 selected, colours 29-56.
  ASSERT_TRUE(WaitColouring(m_first, 1, 0, 0));
  // The intro button went with the intro.
  const std::string children = Probe({"children"}).out;
  EXPECT_EQ(children.find("\t1008\t"), std::string::npos) << children;
  EXPECT_EQ(Count(children, "Button\t"), 6u + 8u + 28u) << children;
}

INSTANTIATE_TEST_SUITE_P(Ways, IntroLeaveTest, ::testing::Values("space", "Return", "click"));

// --- The palette ------------------------------------------------------------

TEST_F(ScreensTest, TabsSwitchTheSwatchColours) {
  StartColouring();
  struct Step {
    int group;
    int swatchClicked;  // -1: keep the swatch
  } steps[] = {{0, -1}, {7, -1}, {7, 27}, {3, 5}};
  int swatch = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "group " << step.group);
    const ButtonDef& tab = groupTabs[step.group];
    Click(tab.x + tab.width / 2, tab.y + tab.height / 2);
    if (step.swatchClicked >= 0) {
      ASSERT_TRUE(WaitUntil([&] { return TabMismatches(Grab(), step.group) == 0; }, Seconds(10)));
      const ButtonDef& s = swatchButtons[step.swatchClicked];
      Click(s.x + s.width / 2, s.y + s.height / 2);
      swatch = step.swatchClicked;
    }
    MoveMouse(kPageLeft + 2, kPageTop + 2);  // the main window takes the focus back
    EXPECT_TRUE(WaitUntil(
        [&] {
          const e2e::Image shot = Grab();
          return TabMismatches(shot, step.group) == 0 &&
                 SwatchMismatches(shot, step.group, swatch) == 0;
        },
        Seconds(10)));
  }
  // The last choice, group 3 swatch 5, is what a fill paints with.
  const int a = MiddleArea(m_first);
  FillArea(m_first, a, ColourNumberOf(3, 5));
}

// --- Command buttons ---------------------------------------------------------

TEST_F(ScreensTest, ACommandButtonShowsItsPressedPictureWhileHeld) {
  StartColouring();
  const ButtonDef& down = *FindCommandButton(ID_PAGE_DOWN);
  const Bitmap pressed = Asset("DownBtnDn");
  MoveMouse(down.x + down.width / 2, down.y + down.height / 2);
  screens::MouseButton(x().display(), true);
  EXPECT_TRUE(
      WaitUntil([&] { return Mismatches(Grab(), pressed, 0, 0, RectOf(down)) == 0; }, Seconds(10)));
  // Still down, still the first page: the command waits for the release.
  ASSERT_TRUE(SyncWithProgram()) << Log();
  EXPECT_TRUE(TitleShown(Grab(), PageTitleRows[0]));
  screens::MouseButton(x().display(), false);
  PageMap second;
  ASSERT_TRUE(second.Load(WorkPath(PageFile(1))));
  EXPECT_TRUE(WaitUntil(
      [&] {
        const e2e::Image shot = Grab();
        return TitleShown(shot, PageTitleRows[1]) && PageMismatches(shot, second) == 0 &&
               Mismatches(shot, Asset("DownBtn"), 0, 0, RectOf(down)) == 0;
      },
      Seconds(10)));
}

// --- Filling ----------------------------------------------------------------

TEST_F(ScreensTest, FillColoursTheAreaAndOutlineClicksChangeNothing) {
  StartColouring();
  const int a = MiddleArea(m_first);
  ASSERT_GE(a, 0);
  const PageMap filled = FillArea(m_first, a, 29);
  // The rest of the screen was not touched by the fill.
  EXPECT_TRUE(FrameShown(Grab()));

  int ox = 0, oy = 0;
  ASSERT_TRUE(m_first.OutlinePoint(&ox, &oy));
  const std::string refusal = "LoadPages::IsPointOnDIBFillLocation NOT x " + std::to_string(ox) +
                              " y " + std::to_string(oy);
  Click(kPageLeft + ox, kPageTop + oy);
  ASSERT_TRUE(WaitForLog(refusal)) << Log();
  // A click into the area that already has the colour is refused as well.
  int ax = 0, ay = 0;
  filled.PointIn(a, &ax, &ay);
  Click(kPageLeft + ax, kPageTop + ay);
  ASSERT_TRUE(WaitForLog("LoadPages::IsPointOnDIBFillLocation NOT x " + std::to_string(ax)));
  EXPECT_EQ(PageMismatches(Grab(), filled), 0);
  EXPECT_TRUE(MainWindowEnabled());
}

TEST_F(ScreensTest, InputDuringALongFillIsDiscarded) {
  StartColouring();
  const int big = m_first.LargestArea();
  const int other = MiddleArea(m_first);
  ASSERT_NE(big, other);
  int bx = 0, by = 0, ox = 0, oy = 0;
  ASSERT_TRUE(m_first.PointIn(big, &bx, &by));
  ASSERT_TRUE(m_first.PointIn(other, &ox, &oy));
  const std::string savedBefore = screens::Bytes(WorkPath(PageFile(0)));

  const PageMap filled = Filled(m_first, big, 29);
  // The click that starts the fill, then Clear, Page Down and Info and a
  // click into the other area, all taken by the X server before the program
  // sees the first: they reach it while the fill runs.
  const size_t opens = InputOpens();
  const size_t disables = e2e::Occurrences(Log(), "TestBuild : WM_ENABLE 0");
  SendAtOnce({ClickStep(kPageLeft + bx, kPageTop + by), KeyStep("c"), KeyStep("Next"),
              KeyStep("i"), ClickStep(kPageLeft + ox, kPageTop + oy)});
  MoveMouse(kPageLeft + 2, kPageTop + 2);

  ASSERT_TRUE(WaitPage(filled, Seconds(180))) << "the long fill did not finish";
  ASSERT_TRUE(WaitForInputOpen(opens)) << Log();
  // One fill, no clearing: the window was disabled once, for the fill.
  EXPECT_EQ(e2e::Occurrences(Log(), "TestBuild : WM_ENABLE 0"), disables + 1) << Log();
  // Something typed now arrives: the about box opens. Had the keys above
  // survived, the page would have turned or cleared before it.
  Key("i");
  ASSERT_TRUE(WaitUntil([&] { return MappedWindowAt(kAboutRect).has_value(); }, Seconds(20)));
  Key("Escape");
  ASSERT_TRUE(WaitUntil([&] { return !MappedWindowAt(kAboutRect); }, Seconds(20)));
  EXPECT_TRUE(WaitUntil(
      [&] {
        const e2e::Image shot = Grab();
        return PageMismatches(shot, filled) == 0 && TitleShown(shot, PageTitleRows[0]);
      },
      Seconds(20)));
  EXPECT_EQ(screens::Bytes(WorkPath(PageFile(0))), savedBefore) << "the page was turned";
}

// --- Clearing ---------------------------------------------------------------

TEST_F(ScreensTest, ClearEmptiesThePageOnceAndAgainAfterAFill) {
  StartColouring();
  const int a = MiddleArea(m_first);
  FillArea(m_first, a, 29);
  size_t opens = InputOpens();
  Key("c");
  // Every non-outline pixel back to the empty grey (the first page is blank).
  ASSERT_TRUE(WaitPage(m_first)) << "the page was not cleared";
  EXPECT_EQ(Colour(kEmptyValue), (Rgb8{239, 239, 239}));
  ASSERT_TRUE(WaitForInputOpen(opens)) << Log();

  // A second Clear finds the page blank: no clearing runs, so the window is
  // not disabled for one. I pressed right after it opens the about box, and
  // only after the Clear command was handled (posted before the I arrives);
  // a clearing in between would have disabled the window once more and
  // thrown the I away with the input that came during it.
  const size_t disables = e2e::Occurrences(Log(), "TestBuild : WM_ENABLE 0");
  const size_t clearPresses = PressedDraws(ID_CLEAR);
  SendAtOnce({KeyStep("c"), KeyStep("i")});
  ASSERT_TRUE(WaitUntil([&] { return MappedWindowAt(kAboutRect).has_value(); }, Seconds(30)))
      << "I after the second Clear was lost\n"
      << Log();
  EXPECT_GT(PressedDraws(ID_CLEAR), clearPresses) << "the second C was not taken";
  EXPECT_EQ(e2e::Occurrences(Log(), "TestBuild : WM_ENABLE 0"), disables + 1)
      << "disabled for more than the about box\n"
      << Log();
  opens = InputOpens();
  Key("Escape");
  ASSERT_TRUE(WaitUntil([&] { return !MappedWindowAt(kAboutRect); }, Seconds(20)));
  ASSERT_TRUE(WaitForInputOpen(opens)) << Log();
  // The area under the box is repainted after the input opens again.
  EXPECT_TRUE(WaitPage(m_first, Seconds(20))) << "the page under the about box was not repainted";

  // After a fill, Clear works again.
  FillArea(m_first, a, 29);
  opens = InputOpens();
  Key("c");
  EXPECT_TRUE(WaitPage(m_first));
  EXPECT_TRUE(WaitForInputOpen(opens)) << Log();
}

// --- Page turns, saving, quitting --------------------------------------------

TEST_F(ScreensTest, PageTurnsSaveTheColouringAndQuitKeepsIt) {
  StartColouring();
  const int a = MiddleArea(m_first);
  int px = 0, py = 0;
  ASSERT_TRUE(m_first.PointIn(a, &px, &py));
  const PageMap filled = FillArea(m_first, a, 29);

  ASSERT_TRUE(NextShowsTheSecondPage());
  // The page left was written whole, with the colour at the clicked spot.
  const std::string saved = screens::Bytes(WorkPath(PageFile(0)));
  EXPECT_EQ(saved.size(), 497350u);
  PageMap reread;
  ASSERT_TRUE(reread.Load(WorkPath(PageFile(0))));
  EXPECT_EQ(reread.ValueAt(px, py), 29);
  EXPECT_EQ(reread.value, filled.value);

  Key("Prior");
  EXPECT_TRUE(WaitUntil(
      [&] {
        const e2e::Image shot = Grab();
        return TitleShown(shot, PageTitleRows[0]) && PageMismatches(shot, filled) == 0;
      },
      Seconds(20)));

  // One more area, then Q: saved with it, then the ending screen, which Esc
  // does not leave.
  int b = -1;
  for (size_t i = 0; i < m_first.areaSize.size(); ++i)
    if (static_cast<int>(i) != a && m_first.areaSize[i] >= 3000) b = static_cast<int>(i);
  ASSERT_GE(b, 0);
  const PageMap twice = FillArea(filled, b, 29);
  Key("q");
  ASSERT_TRUE(WaitUntil([&] { return EndingShown(); }, Seconds(20)));
  ASSERT_TRUE(reread.Load(WorkPath(PageFile(0))));
  EXPECT_EQ(reread.value, twice.value) << "Q did not save the page";
  // No helper process between the screen and the keys: one would move the
  // focus and could hide a lost key.
  Key("Escape");
  // The program has had the key.
  ASSERT_TRUE(SyncWithProgram()) << Log();
  EXPECT_TRUE(EndingShown());
  Key("Return");
  std::optional<int> code = WaitExit();
  ASSERT_TRUE(code.has_value()) << "the program did not end";
  EXPECT_EQ(*code, 0);

  // The next start shows the colouring.
  StartToIntro();
  if (HasFatalFailure()) return;
  Key("space");
  EXPECT_TRUE(WaitColouring(twice, 1, 0, 0));
}

TEST_F(ScreensTest, PageKeysWrapAroundTheSixPagesWithTheirTitles) {
  StartColouring();
  PageMap pages[kPageCount];
  for (int n = 0; n < kPageCount; ++n) ASSERT_TRUE(pages[n].Load(WorkPath(PageFile(n)))) << n;
  auto shown = [&](int n) {
    return WaitUntil(
        [&] {
          const e2e::Image shot = Grab();
          return TitleShown(shot, PageTitleRows[n]) && PageMismatches(shot, pages[n]) == 0;
        },
        Seconds(20));
  };
  // Up from the first page is the last one (title row 0); Down from there
  // is the first again, and the arrow keys do what the page keys do.
  Key("Prior");
  EXPECT_TRUE(shown(kPageCount - 1));
  Key("Down");
  EXPECT_TRUE(shown(0));
  for (int n = 1; n < kPageCount - 1; ++n) {
    Key(n % 2 ? "Next" : "Down");
    EXPECT_TRUE(shown(n)) << "page " << n;
  }
  Key("Up");
  EXPECT_TRUE(shown(kPageCount - 3));
}

TEST_F(ScreensTest, AltF4ShowsTheEndingAndSavesNothing) {
  StartColouring();
  FillArea(m_first, MiddleArea(m_first), 29);
  const std::string original = screens::Bytes(WorkPath(PageFile(0)));
  Key("F4", {"Alt_L"});
  ASSERT_TRUE(WaitUntil([&] { return EndingShown(); }, Seconds(20)));
  // The ending dialog covers the screen; Esc and Alt+F4 do not leave it.
  EXPECT_TRUE(MappedWindowAt({0, 0, kScreenWidth, kScreenHeight}).has_value());
  Key("Escape");
  Key("F4", {"Alt_L"});
  ASSERT_TRUE(SyncWithProgram()) << Log();
  EXPECT_TRUE(EndingShown());
  // Held down, the Quit button shows its pressed picture; released over
  // it, the program ends.
  MoveMouse(kEndingQuit.x + kEndingQuit.width / 2, kEndingQuit.y + kEndingQuit.height / 2);
  screens::MouseButton(x().display(), true);
  EXPECT_TRUE(
      WaitUntil([&] { return Mismatches(Grab(), Asset("QuitBtnDnEnd"), 0, 0, kEndingQuit) == 0; },
                Seconds(10)));
  EXPECT_TRUE(program().Running());
  screens::MouseButton(x().display(), false);
  std::optional<int> code = WaitExit();
  ASSERT_TRUE(code.has_value()) << "the program did not end";
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(screens::Bytes(WorkPath(PageFile(0))), original) << "Alt+F4 saved the page";
}

// --- The about box ----------------------------------------------------------

TEST_F(ScreensTest, AboutBoxOpensCentredAndEscGivesTheFocusBack) {
  StartColouring();

  // The key shows the Info button pressed (in the log: the look lasts a
  // moment), then the box opens.
  const size_t pressed = PressedDraws(ID_INFO);
  Key("i");
  EXPECT_TRUE(WaitForPressed(ID_INFO, pressed)) << "the Info button was not drawn pressed\n"
                                                << Log();
  ASSERT_TRUE(WaitUntil([&] { return MappedWindowAt(kAboutRect).has_value(); }, Seconds(20)));
  // The face everywhere but on the button, and the button's up picture where
  // the screen shows the button: within two pixels of the template's place.
  std::optional<Rect> ok;
  ASSERT_TRUE(WaitUntil([&] { return (ok = AboutOkOnScreen(Grab())).has_value(); }, Seconds(10)))
      << "the about box does not show its face and OK button";
  std::cout << "about OK on screen at " << ok->x - kAboutRect.x << "," << ok->y - kAboutRect.y
            << " " << ok->width << "x" << ok->height << " inside the box\n";
  EXPECT_LE(std::abs(ok->x - kAboutOk.x), 2);
  EXPECT_LE(std::abs(ok->y - kAboutOk.y), 2);
  EXPECT_LE(std::abs(ok->width - kAboutOk.width), 2);
  EXPECT_LE(std::abs(ok->height - kAboutOk.height), 2);
  size_t opens = InputOpens();
  Key("Escape");
  ASSERT_TRUE(WaitUntil([&] { return !MappedWindowAt(kAboutRect); }, Seconds(20)));
  EXPECT_TRUE(WaitColouring(m_first, 1, 0, 0));
  ASSERT_TRUE(WaitForInputOpen(opens)) << Log();
  // The keyboard is the main window's again: Page Down turns the page.
  EXPECT_TRUE(NextShowsTheSecondPage());

  // Its OK button ends it too.
  Key("i");
  ASSERT_TRUE(WaitUntil([&] { return AboutOkOnScreen(Grab()) == ok; }, Seconds(20)));
  Click(ok->x + ok->width / 2, ok->y + ok->height / 2);
  EXPECT_TRUE(WaitUntil([&] { return !MappedWindowAt(kAboutRect); }, Seconds(20)));
}

// Over a coloured page the about box is its face to the very corners: the
// corners outside its rounded edge have the edge's colour, not the grey of an
// empty page, which would show as four pale squares.
TEST_F(ScreensTest, AboutBoxOverAColouredPageHasNoPaleCorners) {
  StartColouring();
  const int right = kAboutRect.x + kAboutRect.width - 1;
  const int bottom = kAboutRect.y + kAboutRect.height - 1;
  const int corners[4][2] = {
      {kAboutRect.x, kAboutRect.y}, {right, kAboutRect.y}, {kAboutRect.x, bottom}, {right, bottom}};
  // The page under the corners is coloured first.
  PageMap page = m_first;
  for (const auto& c : corners) {
    const int a = page.AreaAt(c[0] - kPageLeft, c[1] - kPageTop);
    if (a >= 0 && page.ValueAt(c[0] - kPageLeft, c[1] - kPageTop) == kEmptyValue)
      page = FillArea(page, a, 29);
  }
  Key("i");
  ASSERT_TRUE(WaitUntil([&] { return AboutOkOnScreen(Grab()).has_value(); }, Seconds(20)))
      << "the about box does not show its face";
  const e2e::Image shot = Grab();
  // The outer line of the face's edge, half way down its left side.
  const Rgb8 edge = shot.At(kAboutRect.x + 2, kAboutRect.y + kAboutRect.height / 2);
  const Rgb8 grey = Colour(kEmptyValue);
  for (const auto& c : corners) {
    EXPECT_EQ(shot.At(c[0], c[1]), edge) << "corner " << c[0] << "," << c[1];
    int pale = 0;
    for (int dy = 0; dy < 8; ++dy)
      for (int dx = 0; dx < 8; ++dx) {
        const int x = c[0] == kAboutRect.x ? c[0] + dx : c[0] - dx;
        const int y = c[1] == kAboutRect.y ? c[1] + dy : c[1] - dy;
        if (shot.At(x, y) == grey) ++pale;
      }
    EXPECT_EQ(pale, 0) << "pale pixels at the corner " << c[0] << "," << c[1];
  }
}

// --- The cursor -------------------------------------------------------------

using screens::CursorImage;

class CursorTest : public ScreensTest {
 protected:
  bool Readable() { return screens::CursorReadable(x().display()); }
  CursorImage Current() { return screens::CurrentCursor(x().display()); }
  // Moves there and waits for the cursor to become `want`.
  bool CursorAt(int px, int py, const CursorImage& want) {
    MoveMouse(px, py);
    return WaitUntil([&] { return Current() == want; }, Seconds(10));
  }
};

TEST_F(CursorTest, PaintBucketOverThePageArrowOutside) {
  StartColouring();
  E2E_NEEDS(Readable(), "the X server does not give the cursor image (no XFixes)");
  // References: the middle of the page and the top border.
  MoveMouse(500, 380);
  ASSERT_TRUE(WaitUntil([&] { return Current().width > 0; }, Seconds(10)));
  MoveMouse(1000, 4);
  MoveMouse(500, 380);
  CursorImage bucket;
  ASSERT_TRUE(WaitUntil(
      [&] {
        bucket = Current();
        return bucket.xhot == 0 && bucket.yhot == 0 && bucket.width == 32;
      },
      Seconds(10)))
      << "no paint bucket with its hot spot at the top left";
  MoveMouse(1000, 4);
  CursorImage arrow;
  ASSERT_TRUE(WaitUntil(
      [&] {
        arrow = Current();
        return !(arrow == bucket);
      },
      Seconds(10)))
      << "the cursor over the frame is the paint bucket";

  struct Probe {
    int x, y;
    bool onPage;
  } probes[] = {{933, 380, true}, {934, 380, false}, {500, 677, true}, {500, 678, false},
                {90, 380, true},  {89, 380, false},  {500, 90, true},  {500, 89, false}};
  for (const Probe& p : probes) {
    EXPECT_TRUE(CursorAt(p.x, p.y, p.onPage ? bucket : arrow)) << p.x << "," << p.y;
  }

  // A fill puts up the hourglass; afterwards the bucket is back without the
  // mouse having moved.
  const int a = MiddleArea(m_first);
  int fx = 0, fy = 0;
  ASSERT_TRUE(m_first.PointIn(a, &fx, &fy));
  Click(kPageLeft + fx, kPageTop + fy);
  ASSERT_TRUE(WaitPage(Filled(m_first, a, 29)));
  EXPECT_TRUE(WaitUntil([&] { return Current() == bucket; }, Seconds(10)))
      << "the cursor did not come back to the paint bucket after the fill";
}

// --- GDI objects over many page turns and repaints -----------------------------

// An object made once (a cache Wine fills on first need, at a moment that
// depends on timing) is not a leak; one made every so many turns is. So the
// count is taken after each of several rounds of the same work: the rounds
// after the first may not add a single object, whatever the first did.
TEST_F(ScreensTest, GdiObjectCountStaysFlat) {
  constexpr int kRounds = 4, kTurnsPerRound = 300, kRepaintsPerRound = 100;
  const char* roundsText = std::getenv("TINTALO_GDI_ROUNDS");  // more, to look closer
  const int rounds = roundsText && std::atoi(roundsText) > 1 ? std::atoi(roundsText) : kRounds;
  StartColouring();
  FillArea(m_first, MiddleArea(m_first), 29);
  ASSERT_GT(GdiObjects(), 0) << "cannot read the program's GDI objects";
  // Two rounds of the six pages and a few repaints first, so whatever the
  // system caches on first use is there before the count is taken.
  ASSERT_EQ(Probe({"sendcommand", std::to_string(ID_PAGE_DOWN), "12"}, Seconds(240)).exit_code, 0);
  ASSERT_EQ(Probe({"repaint", "5"}, Seconds(240)).exit_code, 0);
  std::vector<std::string> details(1);
  std::vector<int> counts = {GdiObjects(&details[0])};
  ASSERT_GT(counts[0], 0) << "cannot read the program's GDI objects\n" << Log();
  const size_t loadsBefore = Count(Log(), "LoadPages::LoadCOL : LoadCOL");
  for (int r = 0; r < rounds; ++r) {
    ASSERT_EQ(
        Probe({"sendcommand", std::to_string(ID_PAGE_DOWN), std::to_string(kTurnsPerRound)},
              Seconds(240)).exit_code,
        0);
    ASSERT_EQ(Probe({"repaint", std::to_string(kRepaintsPerRound)}, Seconds(240)).exit_code, 0);
    details.emplace_back();
    counts.push_back(GdiObjects(&details.back()));
    ASSERT_GT(counts.back(), 0) << "cannot read the program's GDI objects\n" << Log();
  }
  std::cout << "GDI objects after the warm-up and after each round of " << kTurnsPerRound
            << " page turns and " << kRepaintsPerRound << " repaints:\n";
  for (size_t i = 0; i < counts.size(); ++i) std::cout << "  " << details[i] << "\n";
  for (size_t i = 2; i < counts.size(); ++i)
    EXPECT_EQ(counts[i], counts[1]) << "round " << i << " added objects: a leak";
  EXPECT_LE(counts[1] - counts[0], 2) << "the first round added more than a cache would";
  // The turns really happened: a page load each, and whole rounds of six
  // leave the first page on screen again.
  EXPECT_GE(Count(Log(), "LoadPages::LoadCOL : LoadCOL") - loadsBefore,
            static_cast<size_t>(rounds * kTurnsPerRound));
  EXPECT_TRUE(WaitUntil([&] { return TitleShown(Grab(), PageTitleRows[0]); }, Seconds(10)));
}

// --- README screenshots ---------------------------------------------------------

// Not a test: compiled only into the tool `make screenshots` runs, which
// names the folder to write to.
#ifdef TINTALO_SCREENSHOTS_TOOL
TEST_F(ScreensTest, Screenshots) {
  const char* dir = std::getenv("TINTALO_SCREENSHOTS");
  ASSERT_TRUE(dir && *dir) << "TINTALO_SCREENSHOTS names no folder";
  std::filesystem::create_directories(dir);
  auto save = [&](const std::string& name) {
    const std::string raw = WorkPath("../" + name + ".png");
    ASSERT_TRUE(Grab().SavePng(raw));
    const std::string cmd = "convert '" + raw + "' -strip -define png:compression-level=9 '" +
                            std::string(dir) + "/" + name + ".png'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  };
  StartToIntro();
  save("intro");
  Key("Return");
  ASSERT_TRUE(WaitColouring(m_first, 1, 0, 0));
  // The largest areas, each in the palette colour nearest to a friendly
  // target colour, chosen through its tab and swatch as a child would.
  std::vector<int> areas;
  for (size_t a = 0; a < m_first.areaSize.size(); ++a) areas.push_back(static_cast<int>(a));
  std::sort(areas.begin(), areas.end(),
            [&](int l, int r) { return m_first.areaSize[l] > m_first.areaSize[r]; });
  const Rgb8 targets[] = {{120, 200, 240}, {200, 235, 255}, {255, 160, 40},  {255, 210, 80},
                          {250, 120, 150}, {110, 200, 90},  {255, 240, 120}, {180, 130, 220},
                          {240, 100, 60},  {90, 170, 255}};
  PageMap page = m_first;
  int group = 1, swatch = 0;
  for (size_t i = 0; i < areas.size() && i < std::size(targets); ++i) {
    int best = 1;
    auto distance = [&](int c) {
      const Rgb8 p = Colour(c);
      return (p.r - targets[i].r) * (p.r - targets[i].r) +
             (p.g - targets[i].g) * (p.g - targets[i].g) +
             (p.b - targets[i].b) * (p.b - targets[i].b);
    };
    for (int c = 2; c <= kColourCount; ++c)
      if (distance(c) < distance(best)) best = c;
    group = (best - 1) / kSwatchCount;
    swatch = (best - 1) % kSwatchCount;
    const ButtonDef& tab = groupTabs[group];
    Click(tab.x + tab.width / 2, tab.y + tab.height / 2);
    const ButtonDef& s = swatchButtons[swatch];
    Click(s.x + s.width / 2, s.y + s.height / 2);
    MoveMouse(kPageLeft + 2, kPageTop + 2);
    ASSERT_TRUE(
        WaitUntil([&] { return SwatchMismatches(Grab(), group, swatch) == 0; }, Seconds(10)));
    page = FillArea(page, areas[i], best);
  }
  MoveMouse(1000, 4);
  ASSERT_TRUE(WaitUntil([&] { return SwatchMismatches(Grab(), group, swatch) == 0; }, Seconds(10)));
  save("colouring");
  Key("i");
  ASSERT_TRUE(WaitUntil([&] { return AboutOkOnScreen(Grab()).has_value(); }, Seconds(20)));
  save("about");
  Key("Escape");
  ASSERT_TRUE(WaitUntil([&] { return !MappedWindowAt(kAboutRect); }, Seconds(20)));
  Key("q");
  ASSERT_TRUE(WaitUntil([&] { return EndingShown(); }, Seconds(20)));
  save("ending");
  Key("Return");
  EXPECT_EQ(WaitExit().value_or(-1), 0);
}

#endif

}  // namespace
