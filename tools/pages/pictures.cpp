#include "pictures.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <memory>

#include "base/bytes.h"
#include "base/page_format.h"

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
    if (at + 4 > n) return true;  // cut short: JpegComplete tells
    const size_t length = Get16BE(d + at + 2);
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

// A picture whose data stops before its pixels do decodes with the rest made
// up (a black band, lines full of gaps), which would make a page that floods
// where it should not: each format is checked for all of its image data.
bool BmpComplete(const uint8_t* d, size_t n) {
  if (n < 26) return false;
  const uint32_t headerSize = Get32LE(d + 14);
  int64_t width, height;
  uint32_t bits, compression = 0;
  if (headerSize == 12) {  // the old OS/2 header
    width = Get16LE(d + 18);
    height = Get16LE(d + 20);
    bits = Get16LE(d + 24);
  } else {
    if (n < 34) return false;
    width = static_cast<int32_t>(Get32LE(d + 18));
    height = static_cast<int32_t>(Get32LE(d + 22));
    bits = Get16LE(d + 28);
    compression = Get32LE(d + 30);
  }
  // Run-length data has no fixed length; the decoder refuses it anyway.
  if (compression != 0 && compression != 3 && compression != 6) return true;
  if (height < 0) height = -height;
  const uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
  uint64_t offset = Get32LE(d + 10);
  offset = std::max<uint64_t>(offset, 14 + headerSize);
  return offset <= n && stride * static_cast<uint64_t>(height) <= n - offset;
}

// Every chunk whole, image data among them, and the end chunk reached.
bool PngComplete(const uint8_t* d, size_t n) {
  bool data = false;
  for (size_t at = 8; at + 8 <= n;) {
    const uint64_t length = Get32BE(d + at);
    if (length + 12 > n - at) return false;
    if (std::equal(d + at + 4, d + at + 8, "IDAT")) data = true;
    if (std::equal(d + at + 4, d + at + 8, "IEND")) return data;
    at += static_cast<size_t>(length) + 12;
  }
  return false;
}

// The first image (the one that is imported) whole: its descriptor, colour
// table and every block of its compressed data up to the closing empty one.
bool GifComplete(const uint8_t* d, size_t n) {
  if (n < 13) return false;
  size_t at = 13;
  if (d[10] & 0x80) at += 3u << ((d[10] & 7) + 1);
  auto skipBlocks = [&]() {
    while (at < n) {
      const size_t length = d[at];
      ++at;
      if (length == 0) return true;
      if (length > n - at) return false;
      at += length;
    }
    return false;
  };
  while (at < n) {
    const uint8_t kind = d[at++];
    if (kind == 0x21) {  // an extension: its label, then blocks
      if (at >= n) return false;
      ++at;
      if (!skipBlocks()) return false;
    } else if (kind == 0x2C) {
      if (n - at < 9) return false;
      const uint8_t flags = d[at + 8];
      at += 9;
      if (flags & 0x80) at += 3u << ((flags & 7) + 1);
      if (at >= n) return false;
      ++at;  // the smallest code size
      return skipBlocks();
    } else {
      return false;  // the trailer before any image, or junk
    }
  }
  return false;
}

// About the most memory the decoder and the import need at once for a
// picture of this kind and size, from its header alone.
uint64_t MemoryNeeded(const char* kind, const uint8_t* d, size_t n, int w, int h) {
  const uint64_t pixels = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
  const uint64_t ours = pixels * 3;  // the grey picture and the two-channel copy
  const std::string k = kind;
  if (k == "PNG" && n >= 26) {
    const uint64_t depth = d[24] == 16 ? 2 : 1;
    const uint64_t channels = d[25] == 2 ? 3 : d[25] == 4 ? 2 : d[25] == 6 ? 4 : d[25] == 3 ? 4 : 1;
    // The compressed data, the inflated rows and the image made of them.
    const uint64_t rows = static_cast<uint64_t>(h) * (1 + (static_cast<uint64_t>(w) * channels *
                                                               (d[24] ? d[24] : 8) + 7) / 8);
    return n + rows + pixels * channels * depth + ours;
  }
  if (k == "GIF") return n + pixels * 9 + ours;  // frame, background and history
  if (k == "JPEG") return n + pixels * 6 + ours;  // three planes and the colour image
  return n + pixels * 4 + ours;                   // BMP: the colour image
}

std::string MegaBytes(uint64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20); }

std::string TooBig(int w, int h, uint64_t bytes) {
  return "the picture is too big to import: at " + std::to_string(w) + " x " + std::to_string(h) +
         " pixels it needs about " + MegaBytes(bytes) +
         " MB of memory. Make it smaller first (a page is " + std::to_string(kPageWidth) + " x " +
         std::to_string(kPageHeight) + "; 3000 pixels across is plenty)";
}

// An end-of-image marker is there: the data did not stop early. (Some
// cameras put more after it, so it is looked for anywhere.)
bool JpegComplete(const uint8_t* d, size_t n) {
  for (size_t at = n; at >= 2; --at)
    if (d[at - 2] == 0xFF && d[at - 1] == 0xD9) return true;
  return false;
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
  const uint64_t needed = MemoryNeeded(kind, data, size, iw, ih);
  if (needed > kMemoryBudget) return TooBig(iw, ih, needed);
  const std::string k = kind;
  if ((k == "BMP" && !BmpComplete(data, size)) || (k == "PNG" && !PngComplete(data, size)) ||
      (k == "GIF" && !GifComplete(data, size)) || (k == "JPEG" && !JpegComplete(data, size)))
    return "the " + k + " picture is cut short: part of it is missing (copy or save it again)";
  int dw = 0, dh = 0, comp = 0;
  pixels->reset(stbi_load_from_memory(data, static_cast<int>(size), &dw, &dh, &comp, channels));
  if (!*pixels) {
    // The decoder's reasons are its own words, and may be left over from an
    // earlier call; only running out of memory is told apart.
    const char* why = stbi_failure_reason();
    if (why && std::string(why) == "outofmem") return TooBig(iw, ih, needed);
    return "the " + k + " picture cannot be read: it is damaged, or saved in a way this tool "
           "does not know (save it again as PNG)";
  }
  if (dw != iw || dh != ih) return "the " + k + " picture is damaged (its size)";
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
