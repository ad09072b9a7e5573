/*
 * Draws one small picture in memory, encodes it as PNG, JPEG and BMP through stb_image_write and
 * as GIF by hand, and passes the results to a callback under a name. Each good file goes out
 * whole, then cut short at up to three points. Copies of three of them then get a few header bytes
 * overwritten in place, while the data behind stays as encoded. The callback alone decides where
 * the bytes end up.
 */
#include "picture_seeds.h"

#include <stb_image_write.h>

#include <cmath>

namespace {

using Bytes = std::vector<uint8_t>;

// Gif() stores each size in one byte followed by a zero, so both must stay below 256.
constexpr int kW = 64, kH = 48;

// A frame and a ring, with an anti-aliased-looking grey edge.
uint8_t Art(int x, int y) {
  if (x == 0 || y == 0 || x == kW - 1 || y == kH - 1) return 0;
  // Distance from a circle of radius 14, so the ring shades from 20 through 150 to white on both
  // sides.
  const double d = std::abs(std::hypot(x - 30.5, y - 22.5) - 14);
  return d < 0.8 ? 20 : d < 1.6 ? 150 : 255;
}

Bytes Encode(const char* format, int comp, int quality) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      for (int c = 0; c < comp; ++c)
        pixels.push_back(comp == 4 && c == 3 ? static_cast<uint8_t>(x * 4) : Art(x, y));
  Bytes out;
  // The library may deliver a file in several pieces, so each call adds to the end of out.
  auto append = [](void* context, void* data, int size) {
    auto* b = static_cast<Bytes*>(context);
    b->insert(b->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  };
  const std::string f = format;
  if (f == "png") stbi_write_png_to_func(append, &out, kW, kH, comp, pixels.data(), kW * comp);
  if (f == "jpg") stbi_write_jpg_to_func(append, &out, kW, kH, comp, pixels.data(), quality);
  if (f == "bmp") stbi_write_bmp_to_func(append, &out, kW, kH, comp, pixels.data());
  return out;
}

// A GIF of four colours whose LZW codes never grow past three bits: a clear
// code before every pair of pixels.
Bytes Gif() {
  Bytes g = {'G', 'I', 'F', '8', '9', 'a', kW, 0, kH, 0, 0x81, 0, 0};
  for (uint8_t c : {0, 90, 180, 255}) g.insert(g.end(), {c, c, c});
  g.insert(g.end(), {',', 0, 0, 0, 0, kW, 0, kH, 0, 0, 2});
  Bytes codes;
  for (int i = 0; i < kW * kH; ++i) {
    if (i % 2 == 0) codes.push_back(4);
    const uint8_t v = Art(i % kW, i / kW);
    // Art's 0 and 20 become index 0, 150 becomes 2 and 255 becomes 3.
    codes.push_back(v < 64 ? 0 : v < 128 ? 1 : v < 220 ? 2 : 3);
  }
  codes.push_back(5);
  Bytes packed;
  uint32_t bits = 0;
  int count = 0;
  for (uint8_t c : codes) {
    // Codes fill each byte from the low bit up. The first three, 4, 0 and 0, make nine bits: 0x04
    // goes out and one bit waits.
    bits |= static_cast<uint32_t>(c) << count;
    count += 3;
    while (count >= 8) {
      packed.push_back(static_cast<uint8_t>(bits));
      bits >>= 8;
      count -= 8;
    }
  }
  if (count) packed.push_back(static_cast<uint8_t>(bits));
  // GIF data travels in blocks of at most 255 bytes, each led by its length; a zero length ends
  // them.
  for (size_t at = 0; at < packed.size(); at += 255) {
    const size_t n = std::min<size_t>(255, packed.size() - at);
    g.push_back(static_cast<uint8_t>(n));
    g.insert(g.end(), packed.begin() + static_cast<long>(at),
             packed.begin() + static_cast<long>(at + n));
  }
  g.push_back(0);
  g.push_back(';');
  return g;
}

// Overwrites in place and drops whatever would fall past the end, so the size never changes.
void Put(Bytes& b, size_t at, std::initializer_list<uint8_t> v) {
  for (uint8_t x : v)
    if (at < b.size()) b[at++] = x;
}

}  // namespace

void WritePictureSeeds(const SeedWriter& write) {
  // The patches below pick entries by index (0, 4 and 6), so a new entry belongs at the end.
  struct Good {
    const char* name;
    Bytes bytes;
  } good[] = {
      {"grey.png", Encode("png", 1, 0)},
      {"rgba.png", Encode("png", 4, 0)},
      {"grey.jpg", Encode("jpg", 1, 75)},
      {"colour.jpg", Encode("jpg", 3, 40)},
      {"colour.bmp", Encode("bmp", 3, 0)},
      {"alpha.bmp", Encode("bmp", 4, 0)},
      {"four.gif", Gif()},
  };
  for (const Good& g : good) {
    write(std::string("picture-") + g.name, g.bytes);
    // Cut short in the header and in the pixels.
    for (size_t cut : {size_t{20}, g.bytes.size() / 2, g.bytes.size() - 1})
      if (cut < g.bytes.size())
        write("picture-cut-" + std::to_string(cut) + "-" + g.name,
              Bytes(g.bytes.begin(), g.bytes.begin() + static_cast<long>(cut)));
  }
  // Sizes that lie: over the limit, zero, wider than the data.
  Bytes png = good[0].bytes;
  // Offset 16 is the PNG width, high byte first: 0x2711 is 10001.
  Put(png, 16, {0, 0, 0x27, 0x11});
  write("picture-too-wide.png", png);
  png = good[0].bytes;
  Put(png, 20, {0, 0, 0, 0});
  write("picture-no-height.png", png);
  Bytes bmp = good[4].bytes;
  Put(bmp, 22, {0xD0, 0xFF, 0xFF, 0xFF});  // -48: rows top first
  write("picture-top-down.bmp", bmp);
  bmp = good[4].bytes;
  Put(bmp, 10, {0xF0, 0xFF, 0xFF, 0x7F});  // pixels past the end
  write("picture-far-pixels.bmp", bmp);
  bmp = good[4].bytes;
  Put(bmp, 28, {8, 0});  // eight bits with no colour table
  write("picture-no-palette.bmp", bmp);
  Bytes gif = good[6].bytes;
  Put(gif, 6, {0x10, 0x27});  // screen wider than the limit
  write("picture-wide-screen.gif", gif);
  gif = good[6].bytes;
  Put(gif, 29, {0xFF, 0x00});  // frame wider than the screen
  write("picture-wide-frame.gif", gif);
}
