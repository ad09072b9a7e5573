#pragma once
// The page file layout: a device-independent bitmap file with a type mark of
// its own. The records keep the Windows layouts byte for byte so that the
// info record can be handed to the drawing calls as it is.
#include <cstddef>
#include <cstdint>

#include "base/layout.h"

// "CE": the byte 0x43 followed by 0x45.
constexpr uint16_t BFTYPE = 0x4543;

constexpr int kPagePixels = kPageWidth * kPageHeight;  // 496,272
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kInfoRecordSize = 1064;                            // info header and 256 colours
constexpr uint32_t kPixelOffset = kFileHeaderSize + kInfoRecordSize;  // 1078
constexpr uint32_t kSavedPageSize = kPixelOffset + kPagePixels;       // 497,350

// One-bit rows are padded to 32 bits.
constexpr int OneBitBytesPerLine(int width) { return (width + 31) / 32 * 4; }

#pragma pack(push, 2)
struct PageFileHeader {
  uint16_t bfType;
  uint32_t bfSize;
  uint16_t bfReserved1;  // the cleared flag
  uint16_t bfReserved2;
  uint32_t bfOffBits;
};
#pragma pack(pop)

struct PageInfoHeader {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};

struct PageRgbQuad {
  uint8_t rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

struct MYBITMAPINFO {
  PageInfoHeader bmiHeader;
  PageRgbQuad bmiColors[256];
};

static_assert(sizeof(PageFileHeader) == kFileHeaderSize, "file header is 14 bytes");
static_assert(sizeof(PageInfoHeader) == kInfoHeaderSize, "info header is 40 bytes");
static_assert(sizeof(MYBITMAPINFO) == kInfoRecordSize, "info record is 1064 bytes");

// Little-endian coding of the two records, independent of the host's layout.
PageFileHeader DecodeFileHeader(const uint8_t bytes[kFileHeaderSize]);
void EncodeFileHeader(const PageFileHeader& head, uint8_t bytes[kFileHeaderSize]);
MYBITMAPINFO DecodeInfoRecord(const uint8_t bytes[kInfoRecordSize]);
void EncodeInfoRecord(const MYBITMAPINFO& info, uint8_t bytes[kInfoRecordSize]);
