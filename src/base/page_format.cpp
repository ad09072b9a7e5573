/*
 * Converts the two records at the front of a page file, the file header and the info record with
 * its palette, between structs and little-endian bytes. Each field has a fixed offset counted from
 * the start of its own record, and the decoder and encoder of a record must use the same offsets
 * or saved pages would not read back. No values are checked here, so that is left to the caller.
 */
#include "base/page_format.h"

#include "base/bytes.h"

PageFileHeader DecodeFileHeader(const uint8_t b[kFileHeaderSize]) {
  PageFileHeader h;
  h.bfType = Get16LE(b + 0);
  h.bfSize = Get32LE(b + 2);
  h.bfReserved1 = Get16LE(b + 6);
  h.bfReserved2 = Get16LE(b + 8);
  h.bfOffBits = Get32LE(b + 10);
  return h;
}

void EncodeFileHeader(const PageFileHeader& h, uint8_t b[kFileHeaderSize]) {
  Put16LE(b + 0, h.bfType);
  Put32LE(b + 2, h.bfSize);
  Put16LE(b + 6, h.bfReserved1);
  Put16LE(b + 8, h.bfReserved2);
  Put32LE(b + 10, h.bfOffBits);
}

MYBITMAPINFO DecodeInfoRecord(const uint8_t b[kInfoRecordSize]) {
  MYBITMAPINFO info;
  PageInfoHeader& h = info.bmiHeader;
  h.biSize = Get32LE(b + 0);
  // The cast keeps the sign: bytes FF FF FF FF become -1, not 4294967295.
  h.biWidth = static_cast<int32_t>(Get32LE(b + 4));
  h.biHeight = static_cast<int32_t>(Get32LE(b + 8));
  h.biPlanes = Get16LE(b + 12);
  h.biBitCount = Get16LE(b + 14);
  h.biCompression = Get32LE(b + 16);
  h.biSizeImage = Get32LE(b + 20);
  h.biXPelsPerMeter = static_cast<int32_t>(Get32LE(b + 24));
  h.biYPelsPerMeter = static_cast<int32_t>(Get32LE(b + 28));
  h.biClrUsed = Get32LE(b + 32);
  h.biClrImportant = Get32LE(b + 36);
  for (int i = 0; i < 256; ++i) {
    // Entry i starts at 40 + 4 * i, so the last one, 255, fills bytes 1060 to 1063 and ends the
    // record exactly.
    const uint8_t* q = b + kInfoHeaderSize + 4 * i;
    info.bmiColors[i] = {q[0], q[1], q[2], q[3]};
  }
  return info;
}

void EncodeInfoRecord(const MYBITMAPINFO& info, uint8_t b[kInfoRecordSize]) {
  const PageInfoHeader& h = info.bmiHeader;
  Put32LE(b + 0, h.biSize);
  Put32LE(b + 4, static_cast<uint32_t>(h.biWidth));
  Put32LE(b + 8, static_cast<uint32_t>(h.biHeight));
  Put16LE(b + 12, h.biPlanes);
  Put16LE(b + 14, h.biBitCount);
  Put32LE(b + 16, h.biCompression);
  Put32LE(b + 20, h.biSizeImage);
  Put32LE(b + 24, static_cast<uint32_t>(h.biXPelsPerMeter));
  Put32LE(b + 28, static_cast<uint32_t>(h.biYPelsPerMeter));
  Put32LE(b + 32, h.biClrUsed);
  Put32LE(b + 36, h.biClrImportant);
  for (int i = 0; i < 256; ++i) {
    uint8_t* q = b + kInfoHeaderSize + 4 * i;
    const PageRgbQuad& c = info.bmiColors[i];
    // Blue comes first in the file, matching the order in which the decoder fills the struct.
    q[0] = c.rgbBlue;
    q[1] = c.rgbGreen;
    q[2] = c.rgbRed;
    q[3] = c.rgbReserved;
  }
}
