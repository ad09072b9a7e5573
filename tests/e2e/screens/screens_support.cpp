/*
 * Supplies the screen tests with reference data, decoding BMP pictures and expanding page files
 * into value and area grids, and talks to the X server for button presses and cursor images. Bytes
 * feeds Asset, whose Bitmap is what Mismatches holds against a grab. PageMap::Load must succeed
 * before the area and outline searches, since they read the grids it fills. Failures come back as
 * an empty result or false.
 */
#include "screens_support.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "page/load_pages.h"
#include "page_screen.h"

namespace screens {

namespace {

// The casts to uint8_t stop a negative char from smearing its sign over the other bytes. The
// caller guarantees that at + 3 is inside b.
uint32_t Le32(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
         static_cast<uint8_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t Le16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

}  // namespace

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bitmap Asset(const std::string& name) {
  Bitmap bmp;
  const std::string b = Bytes(std::string(TINTALO_SCREENS_ASSETS) + "/" + name + ".bmp");
  // The size test comes first, so the header reads below stay in range. Only uncompressed 24-bit
  // files pass.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || Le16(b, 28) != 24 || Le32(b, 30) != 0)
    return bmp;
  const uint32_t offset = Le32(b, 10);
  const int w = static_cast<int>(Le32(b, 18));
  const int hRaw = static_cast<int>(Le32(b, 22));
  const bool bottomUp = hRaw > 0;
  const int h = bottomUp ? hRaw : -hRaw;
  // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets 16.
  const size_t stride = (static_cast<size_t>(w) * 3 + 3) / 4 * 4;
  if (w <= 0 || h <= 0 || offset + stride * h > b.size()) return bmp;
  bmp.width = w;
  bmp.height = h;
  bmp.pixels.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    // A positive stored height means the bottom row comes first, so output row 0 is read from
    // stored row h - 1.
    const size_t row = offset + stride * (bottomUp ? h - 1 - y : y);
    for (int x = 0; x < w; ++x) {
      const size_t p = row + 3 * static_cast<size_t>(x);
      // The file stores blue, green, red, hence the reversed offsets.
      bmp.pixels[static_cast<size_t>(y) * w + x] = {static_cast<uint8_t>(b[p + 2]),
                                                    static_cast<uint8_t>(b[p + 1]),
                                                    static_cast<uint8_t>(b[p])};
    }
  }
  return bmp;
}

int Mismatches(const e2e::Image& shot, const Bitmap& picture, int srcX, int srcY, Rect dest,
               Rect skip) {
  // An unreadable or too small picture counts as wholly different, so a missing asset cannot pass
  // as a match.
  if (picture.Empty() || srcX + dest.width > picture.width || srcY + dest.height > picture.height)
    return dest.width * dest.height;
  int bad = 0;
  for (int y = 0; y < dest.height; ++y)
    for (int x = 0; x < dest.width; ++x) {
      const int sx = dest.x + x, sy = dest.y + y;
      if (skip.Contains(sx, sy)) continue;
      if (shot.At(sx, sy) != picture.At(srcX + x, srcY + y)) ++bad;
    }
  return bad;
}

bool PageMap::Load(const std::string& path) {
  LoadPages page;
  if (!page.LoadCOL(path.c_str()) || !page.m_lpDib) return false;
  width = page.Width();
  height = page.Height();
  value.assign(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      value[static_cast<size_t>(y) * width + x] = page.m_lpDib[page.PixelIndex(x, y)];
  const e2e::PageAreas areas(page);
  area = areas.area;
  areaSize = areas.size;
  return true;
}

// Returns -1 when there are no areas; on a tie the lower index wins.
int PageMap::LargestArea() const {
  int best = -1;
  for (size_t a = 0; a < areaSize.size(); ++a)
    if (best < 0 || areaSize[a] > areaSize[best]) best = static_cast<int>(a);
  return best;
}

bool PageMap::PointIn(int a, int* px, int* py) const {
  // The pixel of the area with the most room around it along its row and
  // column, so a click there is well away from the outline.
  int bestRoom = -1;
  for (int y = 0; y < height; y += 3)
    for (int x = 0; x < width; x += 3) {
      if (AreaAt(x, y) != a) continue;
      int room = 0;
      // Room grows in all four directions at once, up to 60. The bounds tests precede AreaAt,
      // keeping each lookup inside the grid.
      while (room < 60 && x - room > 0 && x + room < width - 1 && y - room > 0 &&
             y + room < height - 1 && AreaAt(x - room, y) == a && AreaAt(x + room, y) == a &&
             AreaAt(x, y - room) == a && AreaAt(x, y + room) == a)
        ++room;
      if (room > bestRoom) {
        bestRoom = room;
        *px = x;
        *py = y;
      }
    }
  return bestRoom >= 0;
}

bool PageMap::OutlinePoint(int* px, int* py) const {
  // The one-pixel margin keeps all four neighbours inside the grid.
  for (int y = 1; y + 1 < height; ++y)
    for (int x = 1; x + 1 < width; ++x)
      if (ValueAt(x, y) == kOutlineValue && ValueAt(x - 1, y) == kOutlineValue &&
          ValueAt(x + 1, y) == kOutlineValue && ValueAt(x, y - 1) == kOutlineValue &&
          ValueAt(x, y + 1) == kOutlineValue && x > 20 && y > 20) {
        *px = x;
        *py = y;
        return true;
      }
  return false;
}

bool CursorReadable(Display* display) {
  int event = 0, error = 0;
  return display && XFixesQueryExtension(display, &event, &error);
}

void MouseButton(Display* display, bool down) {
  XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
  // Waits until the server has processed the event, not until the program has reacted to it.
  XSync(display, False);
}

CursorImage CurrentCursor(Display* display) {
  CursorImage c;
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (!image) return c;
  c.width = image->width;
  c.height = image->height;
  c.xhot = image->xhot;
  c.yhot = image->yhot;
  // The pixels are copied before XFree releases the block that holds them.
  c.pixels.assign(image->pixels, image->pixels + static_cast<size_t>(image->width) * image->height);
  XFree(image);
  return c;
}

}  // namespace screens
