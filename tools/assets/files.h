#pragma once
// Encoders for the formats the program embeds or reads: 24-bit BMP,
// monochrome cursor, icon, PCM WAVE; the one-bit page file is the core's
// (page/page_file.h). All output is plain bytes so it can be compared and
// written only when it changed.
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/layout.h"

namespace assetgen {

using Bytes = std::vector<uint8_t>;

// Writes the file unless it already holds exactly these bytes, so that
// unchanged assets keep their time stamps. Returns false on an I/O error.
bool WriteIfChanged(const std::string& path, const Bytes& data, bool* changed);
bool ReadFile(const std::string& path, Bytes* data);

// Bottom-up 24-bit BMP of an RGB24 or ARGB32 image surface (alpha ignored).
Bytes EncodeBmp24(cairo_surface_t* surface);

// A decoded 24-bit BMP: rgb holds width*height*3 bytes, top row first.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};
bool DecodeBmp24(const Bytes& file, RgbImage* out);

// 32x32 monochrome cursor. pixels: 32*32 bytes, top row first, each
// 0 transparent, 1 black, 2 white.
Bytes EncodeCursor(const std::vector<uint8_t>& pixels, int hotX, int hotY);

bool DecodeCursor(const Bytes& file, std::vector<uint8_t>* pixels, int* hotX, int* hotY);

// Icon file with one 32-bit image per surface (ARGB32, premultiplied as cairo
// keeps it; the encoder un-premultiplies).
Bytes EncodeIcon(const std::vector<cairo_surface_t*>& images);

// Images of an icon file this program wrote: rgba holds w*h*4 bytes
// (straight alpha), top row first.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};
bool DecodeIcon(const Bytes& file, std::vector<RgbaImage>* images);

// Mono PCM WAVE at kSampleRate (catalog.h); samples in -1..1 are quantised to 8 or 16 bits.
Bytes EncodeWav(int bits, const std::vector<double>& samples);

}  // namespace assetgen
