#pragma once
// Screen pixels as the tests compare them: colours, rectangles and a grab of
// the screen, which a failed test saves as a PNG.
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "page/page_colors.h"

namespace e2e {

struct Rgb8 {
  uint8_t r, g, b;
  bool operator==(const Rgb8& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Rgb8& o) const { return !(*this == o); }
};
Rgb8 FromPage(const Rgb& c);
std::ostream& operator<<(std::ostream& out, const Rgb8& c);

// A rectangle in screen coordinates.
struct Rect {
  int x, y, width, height;
  bool Contains(int px, int py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
  bool operator==(const Rect& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
  int CentreX() const { return x + width / 2; }
  int CentreY() const { return y + height / 2; }
};

// Records a test failure for a pixel read outside a grab (or from a grab
// that failed); answers the colour such a read gives.
Rgb8 PixelOutsideGrab(int x, int y, int x0, int y0, int width, int height);

// A copy of the screen (or part of it), 8 bits per channel.
struct Image {
  int x0 = 0, y0 = 0, width = 0, height = 0;
  std::vector<Rgb8> pixels;
  // Screen coordinates; a point outside the grab fails the test.
  Rgb8 At(int x, int y) const {
    if (x < x0 || y < y0 || x >= x0 + width || y >= y0 + height || pixels.empty())
      return PixelOutsideGrab(x, y, x0, y0, width, height);
    return pixels[static_cast<size_t>(y - y0) * width + (x - x0)];
  }
  bool Empty() const { return pixels.empty(); }
  bool SavePng(const std::string& path) const;
};

}  // namespace e2e
