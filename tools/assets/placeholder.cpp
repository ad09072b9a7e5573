// First cut of every picture, sound and page: right sizes and formats.
#include <cmath>

#include "catalog.h"
#include "makers.h"
#include "page/page_colors.h"

namespace assetgen {

namespace {
// Fills the picture with c and writes its resource name in the middle, sized to leave 2 pixels
// free on each side. The caller owns the canvas.
[[maybe_unused]] std::unique_ptr<Canvas> Plain(const PictureInfo& info, Colour c) {
  auto canvas = std::make_unique<Canvas>(info.width, info.height);
  cairo_t* cr = canvas->cr();
  SetColour(cr, c);
  cairo_paint(cr);
  double size = FitSize(cr, info.resource, info.width - 4, 20, BoldFace());
  OutlinedText(cr, info.resource, info.width / 2.0, info.height / 2.0, size, Hex(0x223355),
               Hex(0xFFFFFF), 1, BoldFace());
  return canvas;
}
}  // namespace

// Marks a border 4 pixels wide and two rings, row by row from the top. The rings' centre moves
// right by 40 per index, from 300 to 500 for index 5, which tells the pages apart.
std::vector<uint8_t> MakePage(int index) {
  std::vector<uint8_t> ink(static_cast<size_t>(kPageW) * kPageH, 0);
  for (int y = 0; y < kPageH; ++y)
    for (int x = 0; x < kPageW; ++x) {
      bool border = x < 4 || y < 4 || x >= kPageW - 4 || y >= kPageH - 4;
      double d = std::hypot(x - 300.0 - index * 40, y - 294.0);
      // Less than 2.5 either side of the radius gives a ring about 5 pixels wide.
      if (border || std::fabs(d - 150) < 2.5 || std::fabs(d - 80) < 2.5) ink[y * kPageW + x] = 1;
    }
  return ink;
}

std::vector<double> MakeWave(int id) {
  WaveInfo w = WaveFormat(id);
  std::vector<double> s(w.samples);
  double f = 220.0 * std::pow(2.0, (id % 12) / 12.0);
  for (int i = 0; i < w.samples; ++i) {
    double t = double(i) / kSampleRate;
    // A one-shot sound rises from silence and falls back to it, which avoids clicks; it needs at
    // least two samples for the division. A loop keeps its level.
    double env = w.loop ? 1.0 : std::sin(M_PI * i / (w.samples - 1));
    s[i] = 0.5 * env * std::sin(2 * M_PI * (w.loop ? 20.0 * 22050.0 / 1102 / 20 : f) * t);
  }
  return s;
}

Bytes MakeMusic() {
  Bytes track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
  const uint8_t notes[] = {60, 62, 64, 65, 67, 65, 64, 62};
  for (uint8_t n : notes) {
    const uint8_t on[] = {0x00, 0x90, n, 0x50, 0x83, 0x60, 0x80, n, 0x40};
    track.insert(track.end(), on, on + sizeof on);
  }
  const uint8_t end[] = {0x00, 0xFF, 0x2F, 0x00};
  track.insert(track.end(), end, end + sizeof end);
  Bytes f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
  // The length can only be written once the track is complete: 7 + 8 * 9 + 4 = 83 bytes, highest
  // byte first.
  uint32_t n = static_cast<uint32_t>(track.size());
  f.push_back(n >> 24);
  f.push_back((n >> 16) & 0xFF);
  f.push_back((n >> 8) & 0xFF);
  f.push_back(n & 0xFF);
  f.insert(f.end(), track.begin(), track.end());
  return f;
}

}  // namespace assetgen
