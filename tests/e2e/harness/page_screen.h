#pragma once
// Pages on screen and in memory: the page area of the screen compared with a
// page through the page's own colour table, as the program draws it, and the
// closed areas of a page, found independently of the program's fill.
#include <vector>

#include "harness.h"
#include "page/load_pages.h"
#include "base/app_ids.h"
#include "base/layout.h"

namespace e2e {

// How many pixels of the page area of `shot` (a grab of the page area,
// kPageLeft, kPageTop, kPageWidth by kPageHeight) differ from `page`; -1 when
// the grab failed.
inline int PageMismatches(const Image& shot, const LoadPages& page) {
  if (shot.Empty()) return -1;
  int wrong = 0;
  for (int y = 0; y < kPageHeight; ++y)
    for (int x = 0; x < kPageWidth; ++x) {
      const PageRgbQuad& q = page.m_bmp.bmiColors[page.m_lpDib[page.PixelIndex(x, y)]];
      if (shot.At(kPageLeft + x, kPageTop + y) != Rgb8{q.rgbRed, q.rgbGreen, q.rgbBlue}) ++wrong;
    }
  return wrong;
}

// The closed areas of a page: the 4-connected runs of pixels that are not
// outline, in page coordinates (rows top first, as on screen).
struct PageAreas {
  int width = 0, height = 0;
  std::vector<int> area;  // area index of each pixel, -1 on the outline
  std::vector<int> size;  // pixels per area

  explicit PageAreas(const LoadPages& page);
  int At(int x, int y) const { return area[static_cast<size_t>(y) * width + x]; }
  // The first area, in rows from the top, of `minSize` to `maxSize` pixels,
  // and its first pixel; -1 when there is none.
  int FirstOfSize(int minSize, int maxSize, int* x, int* y) const;
};

}  // namespace e2e
