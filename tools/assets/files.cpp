/*
 * Converts between memory and the bytes of BMP, cursor, icon and WAV files. Encoders build the
 * complete file in a byte vector, which WriteIfChanged can then store; decoders take such a vector
 * and check sizes before reading the parts they cover. The image formats store rows bottom-up and
 * colours as blue, green, red, while the decoded images run top-down in red, green, blue, so both
 * directions flip rows and swap channels. Header offsets are plain numbers, so an encoder and its
 * decoder must be changed together.
 */
#include "files.h"

#include <cmath>
#include <cstdio>

#include "base/bytes.h"
#include "catalog.h"

namespace assetgen {

namespace {

// Numbers at byte `at` of a file the caller has checked is long enough.
uint32_t Get16(const Bytes& b, size_t at) { return Get16LE(b.data() + at); }
uint32_t Get32(const Bytes& b, size_t at) { return Get32LE(b.data() + at); }

// Writes the 40-byte header that BMP, cursor and icon images share. A positive height means
// bottom-up rows; cursors and icons pass twice the real height because it counts both of their
// masks. 2835 pixels per metre is about 72 per inch.
void PutBitmapInfoHeader(Bytes& f, int w, int h, int bits, uint32_t imageSize, uint32_t colors) {
  Put32LE(f, 40);
  Put32LE(f, static_cast<uint32_t>(w));
  Put32LE(f, static_cast<uint32_t>(h));
  Put16LE(f, 1);
  Put16LE(f, bits);
  Put32LE(f, 0);
  Put32LE(f, imageSize);
  Put32LE(f, 2835);
  Put32LE(f, 2835);
  Put32LE(f, colors);
  Put32LE(f, colors);
}

}  // namespace

// The output is cleared first, so a missing file leaves it empty. A read error returns false but
// keeps the bytes read so far. An empty file counts as success.
bool ReadFile(const std::string& path, Bytes* data) {
  data->clear();
  FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return false;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) data->insert(data->end(), buf, buf + n);
  bool ok = !std::ferror(in);
  std::fclose(in);
  return ok;
}

// An identical file is left untouched, which keeps its modification time. The flag is only ever
// set to true, so one flag can collect the result over several files if the caller starts it at
// false; it may also be null.
bool WriteIfChanged(const std::string& path, const Bytes& data, bool* changed) {
  Bytes old;
  if (ReadFile(path, &old) && old == data) return true;
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), out) == data.size();
  // fclose comes first in the expression so that the file is closed even after a short write. Its
  // result counts because buffered data may fail to reach the disk only then.
  ok = std::fclose(out) == 0 && ok;
  if (changed) *changed = true;
  return ok;
}

Bytes EncodeBmp24(cairo_surface_t* surface) {
  // Cairo may hold back drawing, so the surface must be flushed before its pixels are read
  // directly.
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const uint8_t* data = cairo_image_surface_get_data(surface);
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets 16.
  const int rowBytes = (w * 3 + 3) & ~3;
  const uint32_t imageSize = static_cast<uint32_t>(rowBytes) * h;
  Bytes f;
  f.reserve(54 + imageSize);
  f.push_back('B');
  f.push_back('M');
  Put32LE(f, 54 + imageSize);
  Put32LE(f, 0);
  Put32LE(f, 54);
  PutBitmapInfoHeader(f, w, h, 24, imageSize, 0);
  for (int y = h - 1; y >= 0; --y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x) {
      // A pixel is one 32-bit value with blue in the lowest byte, so going up from there gives the
      // file's order. The top byte is dropped.
      uint32_t p = row[x];
      f.push_back(p & 0xFF);
      f.push_back((p >> 8) & 0xFF);
      f.push_back((p >> 16) & 0xFF);
    }
    for (int pad = w * 3; pad < rowBytes; ++pad) f.push_back(0);
  }
  return f;
}

// Accepts only uncompressed 24-bit images of up to 4096 by 4096 with bottom-up rows; a negative
// height is refused. The output is not touched unless all checks pass.
bool DecodeBmp24(const Bytes& f, RgbImage* out) {
  if (f.size() < 54 || f[0] != 'B' || f[1] != 'M') return false;
  const uint32_t off = Get32(f, 10);
  const int w = static_cast<int32_t>(Get32(f, 18));
  const int h = static_cast<int32_t>(Get32(f, 22));
  if (Get16(f, 28) != 24 || Get32(f, 30) != 0 || w <= 0 || h <= 0 || w > 4096 || h > 4096)
    return false;
  const size_t rowBytes = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
  // off is compared first so that the subtraction cannot wrap around.
  if (off > f.size() || rowBytes * h > f.size() - off) return false;
  out->width = w;
  out->height = h;
  out->rgb.assign(static_cast<size_t>(w) * h * 3, 0);
  for (int y = 0; y < h; ++y) {
    const uint8_t* src = f.data() + off + (h - 1 - y) * rowBytes;
    uint8_t* dst = out->rgb.data() + static_cast<size_t>(y) * w * 3;
    for (int x = 0; x < w; ++x) {
      dst[x * 3] = src[x * 3 + 2];
      dst[x * 3 + 1] = src[x * 3 + 1];
      dst[x * 3 + 2] = src[x * 3];
    }
  }
  return true;
}

// px holds 32 * 32 values, top row first: 0 is transparent, 2 is white and 1 is black. The file is
// 22 bytes of directory, then a 40-byte header, 8 bytes of palette and two masks of 128 bytes, 326
// in all.
Bytes EncodeCursor(const std::vector<uint8_t>& px, int hotX, int hotY) {
  const int n = 32, rowBytes = 4;
  Bytes img;
  PutBitmapInfoHeader(img, n, 2 * n, 1, 2 * n * rowBytes, 0);
  Put32LE(img, 0x00000000);
  Put32LE(img, 0x00FFFFFF);
  // XOR mask (1 = white where opaque), then AND mask (1 = transparent), bottom-up.
  for (int pass = 0; pass < 2; ++pass)
    for (int y = n - 1; y >= 0; --y) {
      uint8_t row[rowBytes] = {};
      for (int x = 0; x < n; ++x) {
        uint8_t v = px[y * n + x];
        // Black needs no bit in either mask: 0 in the XOR mask picks the first palette colour and
        // 0 in the AND mask makes the pixel opaque.
        bool bit = pass == 0 ? v == 2 : v == 0;
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
        if (bit) row[x / 8] |= 0x80 >> (x % 8);
      }
      img.insert(img.end(), row, row + rowBytes);
    }
  Bytes f;
  Put16LE(f, 0);
  Put16LE(f, 2);  // cursor
  Put16LE(f, 1);
  f.push_back(n);
  f.push_back(n);
  f.push_back(2);
  f.push_back(0);
  // In a cursor's directory entry the hotspot takes the two fields that EncodeIcon fills with
  // planes and bit depth.
  Put16LE(f, hotX);
  Put16LE(f, hotY);
  Put32LE(f, static_cast<uint32_t>(img.size()));
  Put32LE(f, 22);
  f.insert(f.end(), img.begin(), img.end());
  return f;
}

// Reads only the first image, which must be 32 by 32 with 1 bit per pixel. The palette is skipped,
// not checked, and assumed to be black then white. The hotspot is already stored when a later
// check fails, so use it only after a true result.
bool DecodeCursor(const Bytes& f, std::vector<uint8_t>* px, int* hotX, int* hotY) {
  if (f.size() < 22 || Get16(f, 2) != 2 || Get16(f, 4) < 1) return false;
  *hotX = static_cast<int>(Get16(f, 10));
  *hotY = static_cast<int>(Get16(f, 12));
  const size_t at = Get32(f, 18);
  const size_t colours = 8, mask = 32 * 4;
  if (at > f.size() || f.size() - at < 40 + colours + 2 * mask) return false;
  if (Get32(f, at + 4) != 32 || Get32(f, at + 8) != 64 || Get16(f, at + 14) != 1) return false;
  const size_t xorAt = at + 40 + colours, andAt = xorAt + mask;
  px->assign(32 * 32, 0);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Undoes the bottom-up order: the top row, y = 0, is stored row 31 and starts at byte 124 of
      // each mask.
      const size_t row = static_cast<size_t>(31 - y) * 4 + x / 8;
      const uint8_t bit = 0x80 >> (x % 8);
      const bool transparent = f[andAt + row] & bit, white = f[xorAt + row] & bit;
      (*px)[y * 32 + x] = transparent ? 0 : white ? 2 : 1;
    }
  return true;
}

// Only 32-bit images are accepted, and one bad image fails the whole file, with the earlier ones
// left in the list. Transparency comes from the alpha bytes; the mask after the pixels is not
// read. A count of 0 succeeds with an empty list.
bool DecodeIcon(const Bytes& f, std::vector<RgbaImage>* images) {
  images->clear();
  if (f.size() < 6 || Get16(f, 2) != 1) return false;
  const size_t count = Get16(f, 4);
  if (f.size() < 6 + 16 * count) return false;
  for (size_t i = 0; i < count; ++i) {
    const size_t entry = 6 + 16 * i;
    const size_t size = Get32(f, entry + 8), at = Get32(f, entry + 12);
    if (at > f.size() || size > f.size() - at || size < 40) return false;
    const int w = static_cast<int32_t>(Get32(f, at + 4)),
              h = static_cast<int32_t>(Get32(f, at + 8)) / 2;
    if (Get16(f, at + 14) != 32 || w <= 0 || h <= 0 || w > 256 || h > 256) return false;
    // size was checked to be at least 40 above, so this subtraction cannot wrap around.
    if (static_cast<size_t>(w) * h * 4 > size - 40) return false;
    RgbaImage img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = f.data() + at + 40 + (static_cast<size_t>(h - 1 - y) * w + x) * 4;
        uint8_t* d = &img.rgba[(static_cast<size_t>(y) * w + x) * 4];
        d[0] = p[2];
        d[1] = p[1];
        d[2] = p[0];
        d[3] = p[3];
      }
    images->push_back(std::move(img));
  }
  return true;
}

// The images are encoded before the directory because each entry needs its image's size and
// offset. Surfaces should be ARGB32, as the top byte of each pixel is taken as alpha.
Bytes EncodeIcon(const std::vector<cairo_surface_t*>& images) {
  std::vector<Bytes> blobs;
  for (cairo_surface_t* s : images) {
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s);
    const int h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const uint8_t* data = cairo_image_surface_get_data(s);
    // Mask rows hold one bit per pixel, padded to 4 bytes: a width of 48 gives 8.
    const int maskRow = ((w + 31) / 32) * 4;
    Bytes b;
    PutBitmapInfoHeader(b, w, 2 * h, 32, w * h * 4 + maskRow * h, 0);
    for (int y = h - 1; y >= 0; --y) {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
      for (int x = 0; x < w; ++x) {
        uint32_t p = row[x];
        uint32_t a = p >> 24;
        // Cairo stores colours multiplied by alpha, while icons hold them plain, so this divides
        // alpha out again. Adding a / 2 rounds to nearest: c = 64 with a = 128 gives 16384 / 128 =
        // 128. Zero alpha gives 0 and avoids the division.
        auto un = [a](uint32_t c) { return a ? static_cast<uint8_t>((c * 255 + a / 2) / a) : 0; };
        b.push_back(un(p & 0xFF));
        b.push_back(un((p >> 8) & 0xFF));
        b.push_back(un((p >> 16) & 0xFF));
        b.push_back(static_cast<uint8_t>(a));
      }
    }
    for (int y = h - 1; y >= 0; --y) {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
      Bytes mask(maskRow, 0);
      for (int x = 0; x < w; ++x)
        if ((row[x] >> 24) < 128) mask[x / 8] |= 0x80 >> (x % 8);
      b.insert(b.end(), mask.begin(), mask.end());
    }
    blobs.push_back(std::move(b));
  }
  Bytes f;
  Put16LE(f, 0);
  Put16LE(f, 1);  // icon
  Put16LE(f, static_cast<uint32_t>(images.size()));
  // Image data starts after the 6-byte header and 16 bytes per entry, at 54 for three images.
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    const int w = cairo_image_surface_get_width(images[i]);
    const int h = cairo_image_surface_get_height(images[i]);
    // A size of 256 does not fit the byte and becomes 0, which is how the format writes 256.
    f.push_back(static_cast<uint8_t>(w & 0xFF));
    f.push_back(static_cast<uint8_t>(h & 0xFF));
    f.push_back(0);
    f.push_back(0);
    Put16LE(f, 1);
    Put16LE(f, 32);
    Put32LE(f, static_cast<uint32_t>(blobs[i].size()));
    Put32LE(f, offset);
    offset += static_cast<uint32_t>(blobs[i].size());
  }
  for (const Bytes& b : blobs) f.insert(f.end(), b.begin(), b.end());
  return f;
}

Bytes EncodeWav(int bits, const std::vector<double>& samples) {
  const uint32_t bytesPer = bits / 8;
  const uint32_t dataSize = static_cast<uint32_t>(samples.size()) * bytesPer;
  Bytes f;
  auto tag = [&f](const char* t) { f.insert(f.end(), t, t + 4); };
  tag("RIFF");
  // The RIFF size leaves out its own first 8 bytes but includes the padding byte; the data size
  // below excludes it. 9261 samples of 8 bits give 36 + 9261 + 1 = 9298.
  Put32LE(f, 36 + dataSize + (dataSize & 1));
  tag("WAVE");
  tag("fmt ");
  Put32LE(f, 16);
  Put16LE(f, 1);  // PCM
  Put16LE(f, 1);  // mono
  Put32LE(f, kSampleRate);
  Put32LE(f, kSampleRate * bytesPer);
  Put16LE(f, bytesPer);
  Put16LE(f, bits);
  tag("data");
  Put32LE(f, dataSize);
  for (double s : samples) {
    if (s > 1.0) s = 1.0;
    if (s < -1.0) s = -1.0;
    if (bits == 8) {
      // 8-bit WAV samples are unsigned around 128, so -1 to 1 becomes 1 to 255. 16-bit samples are
      // signed, from -32767 to 32767. The clamp above keeps both in range.
      f.push_back(static_cast<uint8_t>(std::lround(128.0 + s * 127.0)));
    } else {
      Put16LE(f, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.0))));
    }
  }
  if (dataSize & 1) f.push_back(0);
  return f;
}

}  // namespace assetgen
