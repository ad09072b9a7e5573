#pragma once
// A second, plain implementation of the page's fill and clearing: a
// breadth-first walk over a std::vector queue, with no animation. The
// benchmarks time the engine against it and the tests use it as an oracle
// that shares no code with the engine.
//
// Pixels are stored as the page holds them: rows bottom first, `W` by `H`,
// 0 the outline, kEmptyValue the empty colour.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "page/page_colors.h"

namespace reference {

struct Point {
  int32_t x, y;
};

// Colours the 4-connected run of pixels that are neither outline nor
// `colour` around (x, y) (page coordinates, rows top first), the seed first.
inline void ReferenceFill(uint8_t* dib, int W, int H, int x, int y, uint8_t colour,
                          std::vector<Point>& queue) {
  queue.clear();
  uint8_t* seed = dib + static_cast<size_t>(H - 1 - y) * W + x;
  if (*seed == 0 || *seed == colour) return;
  *seed = colour;
  queue.push_back({x, y});
  for (size_t head = 0; head < queue.size(); ++head) {
    const Point p = queue[head];
    uint8_t* at = dib + static_cast<size_t>(H - 1 - p.y) * W + p.x;
    if (p.y - 1 >= 0 && at[W] != 0 && at[W] != colour) {
      queue.push_back({p.x, p.y - 1});
      at[W] = colour;
    }
    if (p.y + 1 < H && at[-W] != 0 && at[-W] != colour) {
      queue.push_back({p.x, p.y + 1});
      at[-W] = colour;
    }
    if (p.x - 1 >= 0 && at[-1] != 0 && at[-1] != colour) {
      queue.push_back({p.x - 1, p.y});
      at[-1] = colour;
    }
    if (p.x + 1 < W && at[1] != 0 && at[1] != colour) {
      queue.push_back({p.x + 1, p.y});
      at[1] = colour;
    }
  }
}

// Every pixel that is not outline becomes empty, reached by a walk over the
// whole page from its middle (`mask` is W * H bytes of scratch).
inline void ReferenceClear(uint8_t* dib, uint8_t* mask, int W, int H, std::vector<Point>& queue) {
  std::fill(mask, mask + static_cast<size_t>(W) * H, 1);
  queue.clear();
  queue.push_back({W / 2, H / 2});
  for (size_t head = 0; head < queue.size(); ++head) {
    const Point p = queue[head];
    const size_t at = static_cast<size_t>(H - 1 - p.y) * W + p.x;
    auto visit = [&](size_t n, int nx, int ny) {
      if (mask[n] == kEmptyValue) return;
      queue.push_back({nx, ny});
      mask[n] = kEmptyValue;
      if (dib[n] != 0) dib[n] = kEmptyValue;
    };
    if (p.y - 1 >= 0) visit(at + W, p.x, p.y - 1);
    if (p.y + 1 < H) visit(at - W, p.x, p.y + 1);
    if (p.x - 1 >= 0) visit(at - 1, p.x - 1, p.y);
    if (p.x + 1 < W) visit(at + 1, p.x + 1, p.y);
  }
}

}  // namespace reference
