/*
 * Scans the page in pixel order, flood-fills each white area it meets, then either inks it whole
 * or counts it.
 */
#include "page/page_areas.h"

int InkCrumbs(std::vector<uint8_t>& ink, int width, int height, int minArea) {
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  // A negative size makes count wrap, but is turned away here before count is used.
  if (width <= 0 || height <= 0 || ink.size() < count) return 0;
  // 0 not seen yet, 1 seen; `area` lists the pixels of the area being walked
  // and doubles as its work list.
  std::vector<uint8_t> seen(count, 0);
  std::vector<uint32_t> area;
  int areas = 0;
  for (size_t start = 0; start < count; ++start) {
    if (ink[start] || seen[start]) continue;
    area.clear();
    area.push_back(static_cast<uint32_t>(start));
    seen[start] = 1;
    for (size_t next = 0; next < area.size(); ++next) {
      const uint32_t i = area[next];
      const int x = static_cast<int>(i % static_cast<uint32_t>(width));
      const int y = static_cast<int>(i / static_cast<uint32_t>(width));
      auto visit = [&](uint32_t j) {
        if (!ink[j] && !seen[j]) {
          // Marked when queued, so a pixel reached from two neighbours is listed once.
          seen[j] = 1;
          area.push_back(j);
        }
      };
      // The edge tests stop wrapping: at width 10, pixel 10 has x 0, so pixel 9 is no neighbour.
      if (x > 0) visit(i - 1);
      if (x + 1 < width) visit(i + 1);
      if (y > 0) visit(i - static_cast<uint32_t>(width));
      if (y + 1 < height) visit(i + static_cast<uint32_t>(width));
    }
    if (area.size() < static_cast<size_t>(minArea)) {
      for (uint32_t i : area) ink[i] = 1;
    } else {
      ++areas;
    }
  }
  return areas;
}
