#pragma once
// What the screens tests compare the screen with: the generated pictures the
// program embeds, and the page files it reads and writes.
#include <string>
#include <vector>

#include "harness.h"

namespace screens {

// A 24-bit picture from the assets folder, rows top first.
struct Bitmap {
  int width = 0, height = 0;
  std::vector<e2e::Rgb8> pixels;
  e2e::Rgb8 At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool Empty() const { return pixels.empty(); }
};
// The picture `name` (without ".bmp"); empty when it cannot be read.
Bitmap Asset(const std::string& name);

using Rect = e2e::Rect;

// Pixels of `shot` in `dest` that differ from `picture` read from (srcX, srcY)
// on, leaving out the pixels inside `skip`.
int Mismatches(const e2e::Image& shot, const Bitmap& picture, int srcX, int srcY, Rect dest,
               Rect skip = {0, 0, 0, 0});

// A page file's pixel values (0 outline, 1-224 colours, 225 empty), rows top
// first, and its areas (e2e::PageAreas).
struct PageMap {
  int width = 0, height = 0;
  std::vector<int> value;
  std::vector<int> area;      // area index of each pixel, -1 on the outline
  std::vector<int> areaSize;  // pixels per area
  bool Load(const std::string& path);
  int ValueAt(int x, int y) const { return value[static_cast<size_t>(y) * width + x]; }
  int AreaAt(int x, int y) const { return area[static_cast<size_t>(y) * width + x]; }
  int LargestArea() const;
  // A pixel of area `a` as far inside it as a plain search finds (page
  // coordinates); false when the area has no pixel.
  bool PointIn(int a, int* x, int* y) const;
  // An outline pixel with outline on all four sides, so a click lands on ink.
  bool OutlinePoint(int* x, int* y) const;
};

// The cursor the X server shows (XFixes).
struct CursorImage {
  int width = 0, height = 0, xhot = 0, yhot = 0;
  std::vector<unsigned long> pixels;
  bool operator==(const CursorImage& o) const {
    return width == o.width && height == o.height && xhot == o.xhot && yhot == o.yhot &&
           pixels == o.pixels;
  }
};
bool CursorReadable(Display* display);
// Presses or releases the left mouse button (XTest) where the pointer is.
void MouseButton(Display* display, bool down);
CursorImage CurrentCursor(Display* display);

// The bytes of the file; empty when missing.
std::string Bytes(const std::string& path);

}  // namespace screens
