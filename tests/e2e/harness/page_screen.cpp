#include "page_screen.h"

#include <deque>

namespace e2e {

PageAreas::PageAreas(const LoadPages& page) : width(page.Width()), height(page.Height()) {
  area.assign(static_cast<size_t>(width) * height, -1);
  auto outline = [&](int x, int y) {
    return page.m_lpDib[page.PixelIndex(x, y)] == kOutlineValue;
  };
  std::deque<int> queue;
  for (int sy = 0; sy < height; ++sy)
    for (int sx = 0; sx < width; ++sx) {
      if (area[static_cast<size_t>(sy) * width + sx] >= 0 || outline(sx, sy)) continue;
      const int id = static_cast<int>(size.size());
      size.push_back(0);
      area[static_cast<size_t>(sy) * width + sx] = id;
      queue.assign(1, sy * width + sx);
      while (!queue.empty()) {
        const int p = queue.front();
        queue.pop_front();
        ++size[id];
        const int x = p % width, y = p / width;
        const int nx[4] = {x, x, x - 1, x + 1}, ny[4] = {y - 1, y + 1, y, y};
        for (int i = 0; i < 4; ++i) {
          if (nx[i] < 0 || ny[i] < 0 || nx[i] >= width || ny[i] >= height) continue;
          const size_t q = static_cast<size_t>(ny[i]) * width + nx[i];
          if (area[q] >= 0 || outline(nx[i], ny[i])) continue;
          area[q] = id;
          queue.push_back(static_cast<int>(q));
        }
      }
    }
}

int PageAreas::FirstOfSize(int minSize, int maxSize, int* x, int* y) const {
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px) {
      const int a = At(px, py);
      if (a >= 0 && size[a] >= minSize && size[a] <= maxSize) {
        *x = px;
        *y = py;
        return a;
      }
    }
  return -1;
}

}  // namespace e2e
