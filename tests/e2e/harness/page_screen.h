#pragma once
// Compares the page area of the screen with a page held in memory, through
// the page's own colour table, as the program draws it.
#include "harness.h"
#include "page/load_pages.h"
#include "shell/app_ids.h"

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

}  // namespace e2e
