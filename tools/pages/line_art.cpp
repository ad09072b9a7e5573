#include "line_art.h"

#include <algorithm>
#include <cmath>

#include "base/layout.h"
#include "page/page_areas.h"
#include "page/page_file.h"

namespace {

// The grey level below which `fraction` of the pixels lie.
int Percentile(const std::vector<uint64_t>& histogram, uint64_t total, double fraction) {
  const uint64_t want = static_cast<uint64_t>(fraction * static_cast<double>(total));
  uint64_t below = 0;
  for (int level = 0; level < 256; ++level) {
    below += histogram[level];
    if (below > want) return level;
  }
  return 255;
}

// The range of picture pixels [from, to) under page pixel `i` of `pageSize`,
// for a picture of `size` pixels: every picture pixel lies under exactly one
// page pixel when shrinking, and under at least one when enlarging.
void Span(int i, int pageSize, int size, int* from, int* to) {
  *from = static_cast<int>(static_cast<int64_t>(i) * size / pageSize);
  *to = std::max(*from + 1, static_cast<int>(static_cast<int64_t>(i + 1) * size / pageSize));
}

// The sizes of the white areas (four-neighbour joined, as the fill sees
// them) and the share of outline where the picture lies.
void CountAreas(const std::vector<uint8_t>& ink, LineArtPage* page) {
  const int W = kPageWidth, H = kPageHeight;
  std::vector<uint8_t> seen(ink.size(), 0);
  std::vector<int> stack;
  page->smallAreas = 0;
  for (int start = 0; start < W * H; ++start) {
    if (ink[start] || seen[start]) continue;
    int size = 0;
    stack.assign(1, start);
    seen[start] = 1;
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      ++size;
      const int x = at % W, y = at / W;
      const int next[4] = {x > 0 ? at - 1 : -1, x < W - 1 ? at + 1 : -1, y > 0 ? at - W : -1,
                           y < H - 1 ? at + W : -1};
      for (int n : next)
        if (n >= 0 && !ink[n] && !seen[n]) {
          seen[n] = 1;
          stack.push_back(n);
        }
    }
    if (size < kSmallArea) ++page->smallAreas;
  }
  long outline = 0;
  for (int y = page->top; y < page->top + page->height; ++y)
    for (int x = page->left; x < page->left + page->width; ++x)
      outline += ink[static_cast<size_t>(y) * W + x] != 0;
  const long covered = static_cast<long>(page->width) * page->height;
  page->outlineShare = covered ? static_cast<double>(outline) / covered : 0;
}

}  // namespace

int LineArtThreshold(const GreyPicture& art) {
  std::vector<uint64_t> histogram(256, 0);
  for (uint8_t v : art.grey) ++histogram[v];
  const uint64_t total = art.grey.size();
  if (!total) return 128;
  const int paper = Percentile(histogram, total, 0.75);
  const int line = Percentile(histogram, total, 0.001);
  // No lines to speak of: the fixed middle, so a blank page stays blank.
  if (paper - line < 32) return 128;
  return line + (paper - line) * 2 / 3;
}

LineArtPage ImportLineArt(const GreyPicture& art, int threshold) {
  const int W = kPageWidth, H = kPageHeight;
  LineArtPage page;
  page.threshold = threshold > 0 ? threshold : LineArtThreshold(art);
  std::vector<uint8_t> ink(static_cast<size_t>(W) * H, 0);
  if (art.width > 0 && art.height > 0) {
    const double scale =
        std::min(static_cast<double>(W) / art.width, static_cast<double>(H) / art.height);
    const int fw = std::max(1, std::min(W, static_cast<int>(std::lround(art.width * scale))));
    const int fh = std::max(1, std::min(H, static_cast<int>(std::lround(art.height * scale))));
    page.left = (W - fw) / 2;
    page.top = (H - fh) / 2;
    page.width = fw;
    page.height = fh;
    std::vector<int> x0(fw), x1(fw);
    for (int i = 0; i < fw; ++i) Span(i, fw, art.width, &x0[i], &x1[i]);
    std::vector<uint8_t> darkest(fw);
    for (int j = 0; j < fh; ++j) {
      int y0, y1;
      Span(j, fh, art.height, &y0, &y1);
      std::fill(darkest.begin(), darkest.end(), 255);
      for (int sy = y0; sy < y1; ++sy) {
        const uint8_t* row = art.grey.data() + static_cast<size_t>(sy) * art.width;
        for (int i = 0; i < fw; ++i)
          for (int sx = x0[i]; sx < x1[i]; ++sx) darkest[i] = std::min(darkest[i], row[sx]);
      }
      uint8_t* out = ink.data() + static_cast<size_t>(page.top + j) * W + page.left;
      for (int i = 0; i < fw; ++i) out[i] = darkest[i] < page.threshold;
    }
  }
  page.areas = InkCrumbs(ink, W, H);
  CountAreas(ink, &page);
  page.file = EncodeOneBitPage(ink);
  return page;
}

std::string PageAdvice(const LineArtPage& page) {
  const int percent = static_cast<int>(std::lround(page.outlineShare * 100));
  const std::string advice =
      " Black line art on white paper works best; a photo or a shaded picture does not.";
  if (page.outlineShare > kMostOutline)
    return "Tip: " + std::to_string(percent) +
           "% of the picture became outline, so little of it is left to colour." + advice;
  if (page.smallAreas >= kManySmallAreas && page.smallAreas * 2 > page.areas)
    return "Tip: " + std::to_string(page.smallAreas) + " of its " + std::to_string(page.areas) +
           " areas are tiny, too small for a child to colour." + advice;
  if (page.areas < 2)
    return "Tip: the whole page is one area. If the picture has lines, they may be too faint "
           "or have gaps; darker lines help, or try import --threshold with a number above " +
           std::to_string(page.threshold) + ".";
  return "";
}
