#include "pictures.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <memory>

#include "tool_files.h"

namespace {

struct StbFree {
  void operator()(unsigned char* p) const { stbi_image_free(p); }
};
using StbPixels = std::unique_ptr<unsigned char, StbFree>;

const char* Kind(const uint8_t* d, size_t n) {
  if (n >= 8 && d[0] == 0x89 && d[1] == 'P' && d[2] == 'N' && d[3] == 'G') return "PNG";
  if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return "JPEG";
  if (n >= 2 && d[0] == 'B' && d[1] == 'M') return "BMP";
  if (n >= 6 && d[0] == 'G' && d[1] == 'I' && d[2] == 'F') return "GIF";
  return nullptr;
}

uint32_t Be16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 8 | p[1]; }

// The decoder's Huffman table reader trusts the table's code counts: counts
// adding up to more than 256 codes write past its tables. Every table the
// decoder could meet is checked first. Markers are walked as the decoder
// walks them: segments by their length, and after a scan header every
// 0xFF byte that is followed by neither 0x00 (a stuffed byte), a restart
// marker nor another 0xFF starts a marker.
bool JpegTablesFit(const uint8_t* d, size_t n) {
  size_t at = 2;  // after the start-of-image marker
  while (at + 1 < n) {
    if (d[at] != 0xFF) {
      ++at;  // entropy-coded data, or bytes the decoder refuses anyway
      continue;
    }
    const uint8_t m = d[at + 1];
    if (m == 0x00 || m == 0xFF || (m >= 0xD0 && m <= 0xD7) || m == 0x01 || m == 0xD8) {
      ++at;
      continue;
    }
    if (m == 0xD9) return true;   // end of image
    if (at + 4 > n) return true;  // cut short: the decoder stops there
    const size_t length = Be16(d + at + 2);
    if (m == 0xC4) {
      // As the decoder reads them: tables while the segment lasts, a table
      // may run past the segment's end, and bytes past the file read as 0.
      for (size_t t = at + 4; t < at + 2 + length;) {
        size_t codes = 0;
        for (size_t i = t + 1; i <= t + 16 && i < n; ++i) codes += d[i];
        if (codes > 256) return false;
        t += 17 + codes;
      }
    }
    at += 2 + std::max<size_t>(length, 2);
  }
  return true;
}

// Decodes into `channels` bytes per pixel what PictureSize accepts.
std::string Decode(const uint8_t* data, size_t size, int channels, StbPixels* pixels, int* w,
                   int* h) {
  int iw = 0, ih = 0;
  std::string e = PictureSize(data, size, &iw, &ih);
  if (!e.empty()) return e;
  if (iw > kLargestPicture || ih > kLargestPicture)
    return "the picture is " + std::to_string(iw) + " x " + std::to_string(ih) +
           " pixels; at most " + std::to_string(kLargestPicture) +
           " in either direction can be imported, so make it smaller first";
  const char* kind = Kind(data, size);
  int dw = 0, dh = 0, comp = 0;
  pixels->reset(stbi_load_from_memory(data, static_cast<int>(size), &dw, &dh, &comp, channels));
  if (!*pixels)
    return std::string("the ") + kind + " picture cannot be read (" + stbi_failure_reason() + ")";
  if (dw != iw || dh != ih) return std::string("the ") + kind + " picture is damaged (size)";
  *w = dw;
  *h = dh;
  return "";
}

std::string Read(const std::string& path, std::vector<uint8_t>* bytes) {
  std::string e = ReadBytes(path, bytes);
  if (!e.empty()) return e;
  if (bytes->empty()) return path + " is empty";
  return "";
}

}  // namespace

std::string PictureSize(const uint8_t* data, size_t size, int* w, int* h) {
  const char* kind = Kind(data, size);
  if (!kind) return "not a PNG, JPEG, BMP or GIF picture";
  if (size > static_cast<size_t>(INT32_MAX))
    return std::string("the ") + kind + " file is too large";
  // Before the size is read: reading it reads the tables too.
  if (std::string(kind) == "JPEG" && !JpegTablesFit(data, size))
    return "the JPEG picture is damaged (its code tables)";
  int comp = 0;
  if (!stbi_info_from_memory(data, static_cast<int>(size), w, h, &comp))
    return std::string("the ") + kind + " picture is damaged";
  // A BMP stored top row first says so with a negative height, which the
  // decoder reads as it is here and undoes when it decodes.
  if (std::string(kind) == "BMP" && *h < 0 && *h != INT32_MIN) *h = -*h;
  if (*w <= 0 || *h <= 0) return std::string("the ") + kind + " picture is damaged";
  return "";
}

std::string DecodePicture(const uint8_t* data, size_t size, Picture* out) {
  StbPixels pixels;
  int w = 0, h = 0;
  std::string e = Decode(data, size, 4, &pixels, &w, &h);
  if (!e.empty()) return e;
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  out->argb.resize(count);
  const unsigned char* p = pixels.get();
  for (size_t i = 0; i < count; ++i, p += 4)
    out->argb[i] = static_cast<uint32_t>(p[3]) << 24 | p[0] << 16 | p[1] << 8 | p[2];
  out->width = w;
  out->height = h;
  return "";
}

std::string DecodeGreyPicture(const uint8_t* data, size_t size, GreyPicture* out) {
  StbPixels pixels;
  int w = 0, h = 0;
  std::string e = Decode(data, size, 2, &pixels, &w, &h);
  if (!e.empty()) return e;
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  out->grey.resize(count);
  const unsigned char* p = pixels.get();
  for (size_t i = 0; i < count; ++i, p += 2) {
    // Transparent parts are paper.
    const unsigned a = p[1];
    out->grey[i] = static_cast<uint8_t>((p[0] * a + 255 * (255 - a) + 127) / 255);
  }
  out->width = w;
  out->height = h;
  return "";
}

std::string ReadPicture(const std::string& path, Picture* out) {
  std::vector<uint8_t> bytes;
  std::string e = Read(path, &bytes);
  if (e.empty()) e = DecodePicture(bytes.data(), bytes.size(), out);
  return e;
}

std::string ReadGreyPicture(const std::string& path, GreyPicture* out) {
  std::vector<uint8_t> bytes;
  std::string e = Read(path, &bytes);
  if (e.empty()) e = DecodeGreyPicture(bytes.data(), bytes.size(), out);
  return e;
}

std::vector<uint8_t> EncodePng(const Picture& p) {
  std::vector<uint8_t> rgb(static_cast<size_t>(p.width) * p.height * 3);
  for (size_t i = 0; i < p.argb.size() && 3 * i + 2 < rgb.size(); ++i) {
    rgb[3 * i] = static_cast<uint8_t>(p.argb[i] >> 16);
    rgb[3 * i + 1] = static_cast<uint8_t>(p.argb[i] >> 8);
    rgb[3 * i + 2] = static_cast<uint8_t>(p.argb[i]);
  }
  std::vector<uint8_t> png;
  auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  if (!stbi_write_png_to_func(append, &png, p.width, p.height, 3, rgb.data(), p.width * 3))
    png.clear();
  return png;
}

std::string WritePng(const std::string& path, const Picture& picture) {
  std::vector<uint8_t> png = EncodePng(picture);
  if (png.empty()) return "cannot make a PNG picture of that size";
  return ReplaceFileBytes(path, png);
}
