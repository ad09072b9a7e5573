#include "pictures.h"

#include <cairo.h>

#include <fstream>
#include <iterator>

namespace {

uint32_t Get16(const uint8_t* p) { return p[0] | p[1] << 8; }
uint32_t Get32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Position of the lowest set bit and the width of a channel mask.
void MaskShape(uint32_t mask, int* shift, int* bits) {
  *shift = 0;
  *bits = 0;
  if (!mask) return;
  while (!(mask & 1)) {
    mask >>= 1;
    ++*shift;
  }
  while (mask & 1) {
    mask >>= 1;
    ++*bits;
  }
}

uint32_t Channel(uint32_t v, uint32_t mask, uint32_t fallback) {
  if (!mask) return fallback;
  int shift, bits;
  MaskShape(mask, &shift, &bits);
  uint32_t c = (v & mask) >> shift;
  uint32_t max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
  return max ? c * 255 / max : 0;
}

std::string ReadPng(const std::string& path, Picture* out) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    std::string why = cairo_status_to_string(cairo_surface_status(s));
    cairo_surface_destroy(s);
    return "cannot read PNG: " + why;
  }
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const cairo_format_t format = cairo_image_surface_get_format(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  out->width = w;
  out->height = h;
  out->argb.assign(static_cast<size_t>(w) * h, 0xFFFFFFFF);
  for (int y = 0; y < h; ++y) {
    const unsigned char* row = data + static_cast<size_t>(y) * stride;
    for (int x = 0; x < w; ++x) {
      uint32_t v;
      if (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24) {
        v = reinterpret_cast<const uint32_t*>(row)[x];
        if (format == CAIRO_FORMAT_RGB24) v |= 0xFF000000u;
        uint32_t a = v >> 24;
        if (a && a < 255) {  // undo the premultiplication
          uint32_t r = ((v >> 16) & 0xFF) * 255 / a, g = ((v >> 8) & 0xFF) * 255 / a,
                   b = (v & 0xFF) * 255 / a;
          v = a << 24 | r << 16 | g << 8 | b;
        }
      } else if (format == CAIRO_FORMAT_A8) {
        v = static_cast<uint32_t>(row[x]) << 24;  // black with that coverage
      } else if (format == CAIRO_FORMAT_A1) {
        uint32_t word = reinterpret_cast<const uint32_t*>(row)[x / 32];
        v = (word >> (x % 32)) & 1 ? 0xFF000000u : 0;
      } else {
        cairo_surface_destroy(s);
        return "unsupported PNG pixel format";
      }
      out->argb[static_cast<size_t>(y) * w + x] = v;
    }
  }
  cairo_surface_destroy(s);
  return "";
}

}  // namespace

std::string DecodeBmp(const uint8_t* d, size_t n, Picture* out) {
  if (n < 26 || d[0] != 'B' || d[1] != 'M') return "not a BMP file";
  const uint32_t offBits = Get32(d + 10);
  const uint32_t infoSize = Get32(d + 14);
  if (infoSize < 12 || infoSize > n - 14) return "BMP info header does not fit the file";
  int64_t w, h;
  uint32_t bitCount, compression = 0, clrUsed = 0;
  if (infoSize == 12) {
    w = Get16(d + 18);
    h = static_cast<int16_t>(Get16(d + 20));
    bitCount = Get16(d + 24);
  } else {
    if (infoSize < 40) return "BMP info header too short";
    w = static_cast<int32_t>(Get32(d + 18));
    h = static_cast<int32_t>(Get32(d + 22));
    bitCount = Get16(d + 28);
    compression = Get32(d + 30);
    clrUsed = Get32(d + 46);
  }
  const bool topDown = h < 0;
  if (topDown) h = -h;
  if (w <= 0 || h <= 0 || w > 20000 || h > 20000) return "BMP size out of range";
  uint32_t rMask = 0x00FF0000, gMask = 0x0000FF00, bMask = 0x000000FF, aMask = 0;
  if (bitCount == 16) {
    rMask = 0x7C00;
    gMask = 0x03E0;
    bMask = 0x001F;
  }
  if (compression == 3 || compression == 6) {
    // Channel masks follow a 40-byte header, or sit inside a larger one.
    if (14 + 40 + 12 > n) return "BMP masks missing";
    rMask = Get32(d + 54);
    gMask = Get32(d + 58);
    bMask = Get32(d + 62);
    if (compression == 6 || infoSize >= 56) aMask = 14 + 56 <= n ? Get32(d + 66) : 0;
  } else if (compression != 0) {
    return "compressed BMP files are not supported";
  }
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
      bitCount != 32)
    return "unsupported BMP bit depth " + std::to_string(bitCount);

  std::vector<uint32_t> palette;
  if (bitCount <= 8) {
    const size_t entry = infoSize == 12 ? 3 : 4;
    size_t count = clrUsed ? clrUsed : (1u << bitCount);
    if (count > 256) count = 256;
    const size_t at = 14 + infoSize;
    if (at > n || count * entry > n - at) return "BMP colour table does not fit the file";
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* q = d + at + i * entry;
      palette.push_back(0xFF000000u | q[2] << 16 | q[1] << 8 | q[0]);
    }
  }
  const uint64_t stride = (static_cast<uint64_t>(w) * bitCount + 31) / 32 * 4;
  if (offBits > n || stride * static_cast<uint64_t>(h) > n - offBits)
    return "BMP pixel data is shorter than the image";

  out->width = static_cast<int>(w);
  out->height = static_cast<int>(h);
  out->argb.assign(static_cast<size_t>(w * h), 0xFFFFFFFF);
  for (int64_t r = 0; r < h; ++r) {
    const uint8_t* row = d + offBits + stride * static_cast<uint64_t>(r);
    const int64_t y = topDown ? r : h - 1 - r;
    for (int64_t x = 0; x < w; ++x) {
      uint32_t v;
      if (bitCount <= 8) {
        const int per = 8 / static_cast<int>(bitCount);
        const uint32_t byte = row[x / per];
        const int shift = 8 - static_cast<int>(bitCount) * (static_cast<int>(x % per) + 1);
        const uint32_t index = (byte >> shift) & ((1u << bitCount) - 1);
        v = index < palette.size() ? palette[index] : 0xFF000000u;
      } else {
        uint32_t raw = bitCount == 16   ? Get16(row + 2 * x)
                       : bitCount == 24 ? (row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16)
                                        : Get32(row + 4 * x);
        v = Channel(raw, aMask, 255) << 24 | Channel(raw, rMask, 0) << 16 |
            Channel(raw, gMask, 0) << 8 | Channel(raw, bMask, 0);
      }
      out->argb[static_cast<size_t>(y * w + x)] = v;
    }
  }
  return "";
}

std::string ReadPicture(const std::string& path, Picture* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot open " + path;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (bytes.size() >= 8 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' &&
      bytes[3] == 'G')
    return ReadPng(path, out);
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
    return DecodeBmp(bytes.data(), bytes.size(), out);
  return path + " is neither a PNG nor a BMP picture";
}

std::string WritePng(const std::string& path, const Picture& p) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, p.width, p.height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return "cannot make a picture of that size";
  }
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < p.height; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < p.width; ++x)
      row[x] = 0xFF000000u | p.argb[static_cast<size_t>(y) * p.width + x];
  }
  cairo_surface_mark_dirty(s);
  cairo_status_t status = cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
  if (status != CAIRO_STATUS_SUCCESS)
    return "cannot write " + path + ": " + cairo_status_to_string(status);
  return "";
}
