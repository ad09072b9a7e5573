// The engine's fill against an independent one (the reference walk the
// benchmarks also use), on random pages with random outlines and colouring
// and random seeds: the pixels must agree exactly.
#include <algorithm>
#include <random>
#include <vector>

#include "page_test_util.h"
#include "reference_fill.h"

using namespace pagetest;

namespace {

// Builds pages from fixed seeds and keeps two copies of each in step: the page itself, filled by
// the engine, and a plain byte vector, filled by the reference. Eight attempts run in turn on the
// same pair, so later ones meet areas recoloured by earlier ones. The bytes are compared after
// every attempt, and the first difference ends the test, because later fills would start from
// unequal pages.
class FillPropertyTest : public PageTest {};

// A random page: strokes of outline (straight runs and boxes, some thick),
// a few areas coloured already, and scattered single outline pixels.
void RandomPage(LoadPages& page, std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int strokes = pick(5, 60);
  for (int s = 0; s < strokes; ++s) {
    const int x0 = pick(0, kPageWidth - 1), y0 = pick(0, kPageHeight - 1);
    const int len = pick(1, 600), thick = pick(1, 3);
    const bool across = pick(0, 1) == 1;
    for (int i = 0; i < len; ++i)
      for (int t = 0; t < thick; ++t) {
        const int x = across ? x0 + i : x0 + t, y = across ? y0 + t : y0 + i;
        // Runs only grow right and down from a point on the page, so the upper bounds are enough.
        if (x < kPageWidth && y < kPageHeight) Set(page, x, y, 0);
      }
  }
  const int boxes = pick(0, 8);
  for (int b = 0; b < boxes; ++b) {
    // Starting three short of the edge leaves room for the smallest box: with width 844, x0 = 841
    // plus 2 is 843, the last column.
    const int x0 = pick(0, kPageWidth - 3), y0 = pick(0, kPageHeight - 3);
    Box(page, x0, y0, std::min(kPageWidth - 1, x0 + pick(2, 300)), std::min(kPageHeight - 1, y0 + pick(2, 300)));
  }
  const int coloured = pick(0, 6);
  for (int c = 0; c < coloured; ++c) {
    const int x0 = pick(0, kPageWidth - 1), y0 = pick(0, kPageHeight - 1);
    const int w = pick(1, 200), h = pick(1, 200);
    const uint8_t v = static_cast<uint8_t>(pick(1, kEmptyValue));
    for (int y = y0; y < std::min(kPageHeight, y0 + h); ++y)
      for (int x = x0; x < std::min(kPageWidth, x0 + w); ++x)
        if (At(page, x, y) != 0) Set(page, x, y, v);
  }
  const int dots = pick(0, 2000);
  for (int d = 0; d < dots; ++d) Set(page, pick(0, kPageWidth - 1), pick(0, kPageHeight - 1), 0);
}

TEST_F(FillPropertyTest, EngineFillMatchesTheReferenceOnRandomPages) {
  std::vector<reference::Point> queue;
  int fills = 0;
  for (uint32_t pageSeed = 1; pageSeed <= 25; ++pageSeed) {
    std::mt19937 rng(pageSeed);
    LoadPages page;
    LoadBlank(page);
    RandomPage(page, rng);
    std::vector<uint8_t> expected(page.m_lpDib, page.m_lpDib + kPagePixels);
    HeadlessAnimationHost host;
    for (int n = 0; n < 8; ++n) {
      const int x = std::uniform_int_distribution<int>(0, kPageWidth - 1)(rng);
      const int y = std::uniform_int_distribution<int>(0, kPageHeight - 1)(rng);
      const int colour = std::uniform_int_distribution<int>(1, kEmptyValue - 1)(rng);
      SCOPED_TRACE(testing::Message() << "page seed " << pageSeed << ", fill " << n << " at " << x
                                      << "," << y << " colour " << colour);
      const bool fillable = page.IsPointOnDIBFillLocation(x, y, colour) == 1;
      // Rows are stored bottom first, so y = kPageHeight - 1 with x = 5 is index 5. Read this
      // before the reference fill changes the vector.
      const uint8_t seedValue = expected[static_cast<size_t>(kPageHeight - 1 - y) * kPageWidth + x];
      EXPECT_EQ(fillable, seedValue != 0 && seedValue != colour);
      if (fillable) {
        page.FillAt(host, x, y, colour);
        ++fills;
      }
      // Runs even when the engine refuses the point; the comparison then demands that the
      // reference changes nothing either.
      reference::ReferenceFill(expected.data(), kPageWidth, kPageHeight, x, y,
                               static_cast<uint8_t>(colour), queue);
      ASSERT_TRUE(std::equal(expected.begin(), expected.end(), page.m_lpDib))
          << "the engine's fill differs from the reference at "
          << std::mismatch(expected.begin(), expected.end(), page.m_lpDib).first -
                 expected.begin()
          << " (a row from the bottom times 844 plus x)";
    }
  }
  // There are 25 * 8 = 200 attempts, so more than half must really fill.
  EXPECT_GT(fills, 100) << "too few seeds were fillable to tell anything";
}

}  // namespace
