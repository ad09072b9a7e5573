/*
 * Checks the tables of buttons, border pieces and font heights against expected numbers and
 * against rules of geometry. The control tests read commandButtons, groupTabs and swatchButtons,
 * and AllControls joins the three so that every pair can be tested with Overlap. The screen test
 * instead counts how often each pixel is covered by the frame and the page. The tests change none
 * of these tables, so they do not depend on their order.
 */
#include "ui/controls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "ui/font_heights.h"
#include "base/app_ids.h"
#include "base/layout.h"

namespace {

struct Box {
  int x, y, w, h;
};
// Right and bottom edges are exclusive, so boxes that only touch do not overlap: with x 0 and
// width 10 against x 10, the test 10 < 10 is false.
bool Overlap(const Box& a, const Box& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
Box BoxOf(const ButtonDef& d) { return {d.x, d.y, d.width, d.height}; }

// Returns copies, good for comparing ids and places but not for comparing addresses with the
// tables.
std::vector<ButtonDef> AllControls() {
  std::vector<ButtonDef> all;
  for (int r = kFirstCommandRow; r <= kLastCommandRow; ++r) all.push_back(commandButtons[r]);
  for (int g = 0; g < kGroupCount; ++g) all.push_back(groupTabs[g]);
  for (int s = 0; s < kSwatchCount; ++s) all.push_back(swatchButtons[s]);
  return all;
}

TEST(Controls, SwatchesFormAUAroundThePage) {
  for (int s = 0; s < kSwatchCount; ++s) {
    int x, y;
    // The index runs down the left side (0 to 9), along the bottom in two groups of four (10 to
    // 13, 14 to 17) and up the right side (18 to 27). Swatch 9 is at y 109 + 65 * 9 = 694, level
    // with the bottom row. The bottom row stops at x 275 and starts again at 689.
    if (s <= 9) {
      x = 15, y = 109 + 65 * s;
    } else if (s <= 13) {
      x = 80 + 65 * (s - 10), y = 694;
    } else if (s <= 17) {
      x = 689 + 65 * (s - 14), y = 694;
    } else {
      x = 949, y = 694 - 65 * (s - 18);
    }
    const ButtonDef& d = swatchButtons[s];
    SCOPED_TRACE(s);
    EXPECT_EQ(d.id, ID_SWATCH_FIRST + s);
    EXPECT_EQ(d.x, x);
    EXPECT_EQ(d.y, y);
    EXPECT_EQ(d.width, kSwatchSize);
    EXPECT_EQ(d.height, kSwatchSize);
  }
  // The last swatch ends level with the first: 694 - 65 * 9 = 109.
  EXPECT_EQ(swatchButtons[27].y, 109);
}

TEST(Controls, TabsStandFourEachSideOfPrintAndClear) {
  for (int g = 0; g < kGroupCount; ++g) {
    const ButtonDef& d = groupTabs[g];
    SCOPED_TRACE(g);
    EXPECT_EQ(d.id, ID_GROUP_FIRST + g);
    // Tabs are 60 wide at steps of 74, which leaves 14 pixels between them. Tab 3 is at 154 + 74 *
    // 3 = 376 and ends at 436; tab 4 starts the right group at 589.
    EXPECT_EQ(d.x, (g < 4 ? 154 : 589) + 74 * (g % 4));
    EXPECT_EQ(d.y, 9);
    EXPECT_EQ(d.width, 60);
    EXPECT_EQ(d.height, 65);
  }
  const ButtonDef* print = FindCommandButton(ID_PRINT);
  const ButtonDef* clear = FindCommandButton(ID_CLEAR);
  // Both pointers are read below, so a failed lookup has to stop the test here.
  ASSERT_TRUE(print && clear);
  EXPECT_LT(groupTabs[3].x + groupTabs[3].width, print->x);
  EXPECT_LT(clear->x + clear->width, groupTabs[4].x);
}

TEST(Controls, NoControlCoversAnotherOrThePage) {
  const std::vector<ButtonDef> all = AllControls();
  const Box page = {kPageLeft, kPageTop, kPageWidth, kPageHeight};
  std::set<int> ids;
  for (size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(all[i].id);
    // insert reports false for an id already in the set, so two controls with the same id fail.
    EXPECT_TRUE(ids.insert(all[i].id).second);
    EXPECT_EQ(all[i].window, nullptr);
    const Box b = BoxOf(all[i]);
    EXPECT_GE(b.x, 0);
    EXPECT_GE(b.y, 0);
    EXPECT_LE(b.x + b.w, kScreenWidth);
    EXPECT_LE(b.y + b.h, kScreenHeight);
    EXPECT_FALSE(Overlap(b, page));
    // Starting at i + 1 tests each pair once and never a control against itself.
    for (size_t j = i + 1; j < all.size(); ++j)
      EXPECT_FALSE(Overlap(b, BoxOf(all[j]))) << all[j].id;
  }
}

TEST(Controls, CommandRowsAndPictures) {
  struct Row {
    int id;
    const char* up;
    const char* down;
  } rows[] = {
      {ID_INTRO_OK, "OKButtonUp", "OKButtonDown"}, {ID_QUIT, "QuitBtn", "QuitBtnDn"},
      {ID_PRINT, "PrintBtn", "PrintBtnDn"},        {ID_CLEAR, "ClearBtn", "ClearBtnDn"},
      {ID_INFO, "InfoBtn", "InfoBtnDn"},           {ID_PAGE_UP, "UpBtn", "UpBtnDn"},
      {ID_PAGE_DOWN, "DownBtn", "DownBtnDn"},
  };
  for (int r = 0; r < 7; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(commandButtons[r].id, rows[r].id);
    EXPECT_STREQ(commandButtonPictures[r].up, rows[r].up);
    EXPECT_STREQ(commandButtonPictures[r].down, rows[r].down);
    // Compares addresses: the lookup must return the table's own entry, not a copy.
    EXPECT_EQ(FindCommandButton(rows[r].id), &commandButtons[r]);
  }
  // The spare row is empty and no id finds it.
  EXPECT_EQ(commandButtons[7].width, 0);
  EXPECT_EQ(commandButtonPictures[7].up, nullptr);
  EXPECT_EQ(FindCommandButton(0), nullptr);
  EXPECT_EQ(FindCommandButton(1004), nullptr);
  // Up and Down flank the title plate (Down's first column is the plate's last).
  EXPECT_EQ(FindCommandButton(ID_PAGE_UP)->x + 64, kTitlePlate.x);
  EXPECT_EQ(FindCommandButton(ID_PAGE_DOWN)->x, kTitlePlate.x + kTitlePlate.width - 1);
  // The intro OK sits on the intro picture.
  const ButtonDef& ok = commandButtons[kIntroOkRow];
  EXPECT_EQ(ok.x, 450);
  EXPECT_EQ(ok.y, 538);
  EXPECT_GE(ok.x, kIntroPicture.x);
  EXPECT_LE(ok.x + ok.width, kIntroPicture.x + kIntroPicture.width);
  EXPECT_LE(ok.y + ok.height, kIntroPicture.y + kIntroPicture.height);
}

// The expected numbers follow 1 + 28 * first + second, so they start at 1 and the last is 1 + 28 *
// 7 + 27 = 224.
TEST(Controls, ColourNumbersSpanThePalette) {
  EXPECT_EQ(ColourNumberOf(0, 0), 1);
  EXPECT_EQ(ColourNumberOf(1, 0), 29);
  EXPECT_EQ(ColourNumberOf(1, 27), 56);
  EXPECT_EQ(ColourNumberOf(7, 0), 197);
  EXPECT_EQ(ColourNumberOf(7, 27), 224);
}

TEST(Screen, FramePiecesAndPageCoverEveryPixelOnce) {
  // One counter per pixel, stored row by row. A gap leaves 0 and an overlap gives 2, so all
  // counters at 1 means the pieces tile the screen exactly.
  std::vector<int> hits(kScreenWidth * kScreenHeight, 0);
  auto paint = [&](const ScreenRect& r) {
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x) ++hits[y * kScreenWidth + x];
  };
  for (const BorderPiece& p : {kTopBorder, kBottomBorder, kLeftBorder, kRightBorder}) {
    paint(p.dest);
    // Each piece comes from inside its strip bitmap.
    const bool topBottom = p.dest.width == kScreenWidth;
    // The source's right and bottom edges must stay within the bitmap. A piece as wide as the
    // screen is measured against the top and bottom strip, the others against the side strip.
    EXPECT_LE(p.srcX + p.dest.width, topBottom ? kTopBottomWidth : kLeftRightWidth);
    EXPECT_LE(p.srcY + p.dest.height, topBottom ? kTopBottomHeight : kLeftRightHeight);
  }
  paint({kPageLeft, kPageTop, kPageWidth, kPageHeight});
  // ASSERT stops at the first bad pixel instead of reporting thousands; the printed i is y *
  // kScreenWidth + x.
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) ASSERT_EQ(hits[i], 1) << i;
  EXPECT_EQ(kBottomBorder.dest.y, 678);
  EXPECT_EQ(kRightBorder.dest.x, 934);
  EXPECT_EQ(kTitlesBitmapHeight, 2040);
}

TEST(Fonts, HeightTableIsMinusFourThirdsOfThePointSizeRounded) {
  for (int p = 0; p < kFontHeightCount; ++p)
    EXPECT_EQ(kFontHeights[p], -static_cast<int>(std::lround(p * 4.0 / 3.0))) << p;
  // Only one point size rounds to each of these heights, so the set must be 8, 10, 11, 12, 18, 24
  // and 36: 8 * 4 / 3 is 10.67, which gives -11.
  const int want[kFontSetSizes] = {-11, -13, -15, -16, -24, -32, -48};
  for (int i = 0; i < kFontSetSizes; ++i) EXPECT_EQ(kFontHeights[kFontSetPointSizes[i]], want[i]);
}

}  // namespace
