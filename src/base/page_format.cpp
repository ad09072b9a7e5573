#include "base/page_format.h"

namespace {

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

PageFileHeader DecodeFileHeader(const uint8_t b[kFileHeaderSize]) {
  PageFileHeader h;
  h.bfType = Get16(b + 0);
  h.bfSize = Get32(b + 2);
  h.bfReserved1 = Get16(b + 6);
  h.bfReserved2 = Get16(b + 8);
  h.bfOffBits = Get32(b + 10);
  return h;
}

void EncodeFileHeader(const PageFileHeader& h, uint8_t b[kFileHeaderSize]) {
  Put16(b + 0, h.bfType);
  Put32(b + 2, h.bfSize);
  Put16(b + 6, h.bfReserved1);
  Put16(b + 8, h.bfReserved2);
  Put32(b + 10, h.bfOffBits);
}

MYBITMAPINFO DecodeInfoRecord(const uint8_t b[kInfoRecordSize]) {
  MYBITMAPINFO info;
  PageInfoHeader& h = info.bmiHeader;
  h.biSize = Get32(b + 0);
  h.biWidth = static_cast<int32_t>(Get32(b + 4));
  h.biHeight = static_cast<int32_t>(Get32(b + 8));
  h.biPlanes = Get16(b + 12);
  h.biBitCount = Get16(b + 14);
  h.biCompression = Get32(b + 16);
  h.biSizeImage = Get32(b + 20);
  h.biXPelsPerMeter = static_cast<int32_t>(Get32(b + 24));
  h.biYPelsPerMeter = static_cast<int32_t>(Get32(b + 28));
  h.biClrUsed = Get32(b + 32);
  h.biClrImportant = Get32(b + 36);
  for (int i = 0; i < 256; ++i) {
    const uint8_t* q = b + kInfoHeaderSize + 4 * i;
    info.bmiColors[i] = {q[0], q[1], q[2], q[3]};
  }
  return info;
}

void EncodeInfoRecord(const MYBITMAPINFO& info, uint8_t b[kInfoRecordSize]) {
  const PageInfoHeader& h = info.bmiHeader;
  Put32(b + 0, h.biSize);
  Put32(b + 4, static_cast<uint32_t>(h.biWidth));
  Put32(b + 8, static_cast<uint32_t>(h.biHeight));
  Put16(b + 12, h.biPlanes);
  Put16(b + 14, h.biBitCount);
  Put32(b + 16, h.biCompression);
  Put32(b + 20, h.biSizeImage);
  Put32(b + 24, static_cast<uint32_t>(h.biXPelsPerMeter));
  Put32(b + 28, static_cast<uint32_t>(h.biYPelsPerMeter));
  Put32(b + 32, h.biClrUsed);
  Put32(b + 36, h.biClrImportant);
  for (int i = 0; i < 256; ++i) {
    uint8_t* q = b + kInfoHeaderSize + 4 * i;
    const PageRgbQuad& c = info.bmiColors[i];
    q[0] = c.rgbBlue;
    q[1] = c.rgbGreen;
    q[2] = c.rgbRed;
    q[3] = c.rgbReserved;
  }
}
