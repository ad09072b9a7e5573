// Placement of the page picture on the printer's sheet, and its log lines.
#include "print/bitmap_sizing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_capture.h"

namespace {

class FakeArea : public PrintableArea {
 public:
  FakeArea(int32_t x, int32_t y) : m_x(x), m_y(y) {}
  int32_t HorzRes() const override { return m_x; }
  int32_t VertRes() const override { return m_y; }

 private:
  int32_t m_x, m_y;
};

struct Case {
  const char* what;
  int32_t xPage, yPage;
  PlaceRect picture;
  PlaceRect placed;
};

const Case kCases[] = {
    {"landscape 800 by 600", 800, 600, kPrintBitmapRect, {100, 91, 600, 418}},
    {"portrait 700 by 996", 700, 996, kPrintBitmapRect, {87, 315, 525, 365}},
    // What Wine's PostScript driver reports for A4 at 300 dpi, landscape.
    {"A4 landscape 300 dpi", 3508, 2479, kPrintBitmapRect, {438, 323, 2631, 1832}},
    // Odd sizes: every division truncates.
    {"odd area", 1001, 777, kPrintBitmapRect, {125, 127, 750, 522}},
    // A context that answers 0 (a broken DC) places an empty picture at 0, 0.
    {"no area", 0, 0, kPrintBitmapRect, {0, 0, 0, 0}},
    // Placement ignores where the picture came from; only its size counts.
    {"offset picture", 800, 600, {5, 7, 844, 588}, {100, 91, 600, 418}},
    // A picture without width gets no height instead of a division by zero.
    {"zero-width picture", 800, 600, {0, 0, 0, 588}, {100, 300, 600, 0}},
};

TEST(BitmapSizing, PlacesThreeQuartersWideAndCentred) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PlaceRect rc = c.picture;
    SizeBitmapToArea(rc, FakeArea(c.xPage, c.yPage));
    EXPECT_EQ(rc.left, c.placed.left);
    EXPECT_EQ(rc.top, c.placed.top);
    EXPECT_EQ(rc.width, c.placed.width);
    EXPECT_EQ(rc.height, c.placed.height);
  }
}

using BitmapSizingLog = printtest::LogCapture;

// The four lines, with the figures of each case: the picture as given, the
// printable area, and where the picture was placed.
TEST_F(BitmapSizingLog, LogsPictureAreaAndPlacement) {
  struct LogCase {
    const char* what;
    PlaceRect picture;
    int32_t xPage, yPage;
    std::vector<std::string> lines;
  } cases[] = {
      {"landscape",
       kPrintBitmapRect,
       800,
       600,
       {"0:  CPrinter::BitmapSizing BEGIN", "0:  rcBMPBottom-> left 0 top 0 right 844 bottom 588 ",
        "0:  GetDeviceCaps : xPage 800  yPage 600",
        "0:  rcBMP.left 100  top 91  right 600  bottom 418"}},
      {"portrait, offset picture",
       {3, 4, 844, 588},
       700,
       996,
       {"0:  CPrinter::BitmapSizing BEGIN", "0:  rcBMPBottom-> left 3 top 4 right 844 bottom 588 ",
        "0:  GetDeviceCaps : xPage 700  yPage 996",
        "0:  rcBMP.left 87  top 315  right 525  bottom 365"}},
  };
  size_t seen = 0;
  for (const LogCase& c : cases) {
    SCOPED_TRACE(c.what);
    PlaceRect rc = c.picture;
    SizeBitmapToArea(rc, FakeArea(c.xPage, c.yPage));
    const std::vector<std::string> all = Lines();
    ASSERT_EQ(all.size(), seen + c.lines.size());
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(seen), all.end()), c.lines);
    seen = all.size();
  }
}

}  // namespace
