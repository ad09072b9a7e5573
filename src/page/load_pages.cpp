// The page object: the colour table, loading a page file, the cleared flag.
#include "page/load_pages.h"

#include <cstring>

#include "diag/log.h"
#include "page/page_colors.h"
#include "page/page_platform.h"

namespace {

PageRgbQuad g_colourTable[256];
bool g_colourTableBuilt = false;

void BuildColourTable() {
  for (int i = 0; i < 256; ++i) {
    Rgb c = i < kPageColorCount ? PageColors[i] : (i == 255 ? Rgb{255, 255, 255} : Rgb{0, 0, 0});
    g_colourTable[i] = {c.b, c.g, c.r, 0};
  }
  g_colourTableBuilt = true;
}

// Only red, green and blue are set; the fourth byte stays as it was.
void CopyColourTable(MYBITMAPINFO& info) {
  const PageRgbQuad* table = PageColourTable();
  for (int i = 0; i < 256; ++i) {
    info.bmiColors[i].rgbRed = table[i].rgbRed;
    info.bmiColors[i].rgbGreen = table[i].rgbGreen;
    info.bmiColors[i].rgbBlue = table[i].rgbBlue;
  }
}

class FileCloser {
 public:
  explicit FileCloser(FILE* file) : file_(file) {}
  ~FileCloser() { std::fclose(file_); }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;

 private:
  FILE* file_;
};

// Size of an open file, -1 when it cannot be told.
long FileSize(FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  long size = std::ftell(file);
  return size;
}

// The header fields that a page must have for the page operations, which
// all assume an 844 by 588 bottom-up page of one byte per pixel. Logs the
// first field that does not fit.
bool GeometryFits(const PageInfoHeader& h) {
  if (h.biSize != kInfoHeaderSize) {
    LogMessage("LoadPages::LoadCOL : refused, biSize %u is not %u", h.biSize, kInfoHeaderSize);
    return false;
  }
  if (h.biHeight <= 0) {
    LogMessage("LoadPages::LoadCOL : refused, biHeight %i is not positive", h.biHeight);
    return false;
  }
  if (h.biWidth != kPageWidth || h.biHeight != kPageHeight) {
    LogMessage("LoadPages::LoadCOL : refused, biWidth %i biHeight %i is not %i by %i", h.biWidth,
               h.biHeight, kPageWidth, kPageHeight);
    return false;
  }
  if (h.biBitCount != 1 && h.biBitCount != 8) {
    LogMessage("LoadPages::LoadCOL : refused, biBitCount %i is not 1 or 8", h.biBitCount);
    return false;
  }
  if (h.biCompression != 0) {
    LogMessage("LoadPages::LoadCOL : refused, biCompression %u is not BI_RGB", h.biCompression);
    return false;
  }
  if (h.biBitCount == 8 && h.biSizeImage != static_cast<uint32_t>(kPagePixels)) {
    LogMessage("LoadPages::LoadCOL : refused, biSizeImage %u is not %i", h.biSizeImage,
               kPagePixels);
    return false;
  }
  return true;
}

// A one-bit row: the most significant bit is the leftmost pixel, a set bit
// is empty, a clear bit outline; the filler bits at the end are dropped.
void ExpandRow(const uint8_t* bits, uint8_t* out, int width) {
  for (int x = 0; x < width; ++x) {
    out[x] = (bits[x >> 3] & (0x80 >> (x & 7))) ? kEmptyValue : kOutlineValue;
  }
}

}  // namespace

const PageRgbQuad* PageColourTable() {
  if (!g_colourTableBuilt) BuildColourTable();
  return g_colourTable;
}

LoadPages::LoadPages()
    : m_bmfhead(),
      m_bmp(),
      m_lpDib(nullptr),
      m_lpWork(nullptr),
      m_lpDibPrint(nullptr),
      m_fileBitCount(0) {}

LoadPages::~LoadPages() {
  PageFree(m_lpDib);
  PageFree(m_lpWork);
  PageFree(m_lpDibPrint);
}

LoadPages& Pages() {
  static LoadPages pages;
  return pages;
}

int LoadPages::BuildPalette() {
  BuildColourTable();
  CopyColourTable(m_bmp);
  return 1;
}

int LoadPages::LoadCOL(const char* path) {
  LogMessage("LoadPages::LoadCOL : LoadCOL %s", path ? path : "(null)");
  ClearLastError();
  const PageStorage& storage = PageGetStorage();
  FILE* file = path ? storage.openRead(path) : nullptr;
  int hFile = file ? storage.handleOf(file) : -1;
  LogMessage("LoadPages::LoadCOL : hFile %i", hFile);
  if (!file) {
    LogMessage("LoadPages::LoadCOL : error _lopen hFile %i", hFile);
    LogLastError();
    return 0;
  }
  FileCloser closer(file);

  // Everything is read into locals first: the page in memory changes only
  // when the whole file has been accepted, so a refused file can never
  // leave a header behind that a later save would write.
  uint8_t rawHead[kFileHeaderSize] = {};
  size_t nRead = std::fread(rawHead, 1, sizeof rawHead, file);
  LogMessage("LoadPages::LoadCOL : nRead %i  sizeof( BITMAPFILEHEADER ) %i",
             static_cast<int>(nRead), static_cast<int>(kFileHeaderSize));
  PageFileHeader head = DecodeFileHeader(rawHead);
  if (head.bfType != BFTYPE) {
    LogMessage("LoadPages::LoadCOL : Wrong file type m_bmfhead.bfType %x BFTYPE %x", head.bfType,
               BFTYPE);
    return 0;
  }
  LogMessage("LoadPages::LoadCOL : BITMAPFILEHEADER read");

  // Bytes the file does not have keep what the record held before; in a
  // one-bit file the record runs on into the pixels, which are read afresh.
  uint8_t rawInfo[kInfoRecordSize];
  EncodeInfoRecord(m_bmp, rawInfo);
  size_t infoRead = nRead == kFileHeaderSize ? std::fread(rawInfo, 1, sizeof rawInfo, file) : 0;
  MYBITMAPINFO info = DecodeInfoRecord(rawInfo);
  LogMessage("MYBITMAPINFO read m_bmfhead.bfOffBits %i ", static_cast<int>(head.bfOffBits));
  LogMessage("LoadPages::LoadCOL : m_bmp.bmiHeader.biCompression == %i  BI_RGB %i",
             static_cast<int>(info.bmiHeader.biCompression), 0);
  if (infoRead < kInfoHeaderSize) {
    LogMessage("LoadPages::LoadCOL : refused, info header nRead %i of %i",
               static_cast<int>(infoRead), static_cast<int>(kInfoHeaderSize));
    return 0;
  }
  const PageInfoHeader& h = info.bmiHeader;
  if (!GeometryFits(h)) return 0;

  // An eight-bit page's pixels follow its colour table; pixels that start
  // inside it would be read as colours and written back as a broken table.
  if (h.biBitCount == 8 && head.bfOffBits < kPixelOffset) {
    LogMessage("LoadPages::LoadCOL : refused, bfOffBits %u is less than %u", head.bfOffBits,
               kPixelOffset);
    return 0;
  }
  const int W = h.biWidth, H = h.biHeight;
  const long fileSize = FileSize(file);
  if (fileSize < 0 || head.bfOffBits > static_cast<unsigned long>(fileSize)) {
    LogMessage("LoadPages::LoadCOL : refused, bfOffBits %u lies outside the file of %li bytes",
               head.bfOffBits, fileSize);
    return 0;
  }
  const long available = fileSize - static_cast<long>(head.bfOffBits);
  const int bytesperline = OneBitBytesPerLine(W);
  const long needed = h.biBitCount == 1 ? static_cast<long>(bytesperline) * H : W * H;
  if (available < needed) {
    if (h.biBitCount == 1) {
      LogMessage("LoadPages::LoadCOL : cnt %i  bytesperline %i",
                 static_cast<int>(available % bytesperline), bytesperline);
    }
    LogMessage(
        "LoadPages::LoadCOL : refused, pixel data of %li bytes is shorter than the %li "
        "bytes of the image",
        available, needed);
    return 0;
  }

  uint8_t* pixels = PageAlloc(static_cast<size_t>(W) * H);
  if (!pixels) {
    LogMessage("LoadPages::LoadCOL : refused, no memory for %i bytes", W * H);
    return 0;
  }
  bool readOk = std::fseek(file, static_cast<long>(head.bfOffBits), SEEK_SET) == 0;
  if (readOk && h.biBitCount == 1) {
    uint8_t row[OneBitBytesPerLine(kPageWidth)];
    for (int r = 0; r < H && readOk; ++r) {
      size_t cnt = std::fread(row, 1, bytesperline, file);
      if (cnt != static_cast<size_t>(bytesperline)) {
        LogMessage("LoadPages::LoadCOL : cnt %i  bytesperline %i", static_cast<int>(cnt),
                   bytesperline);
        readOk = false;
      } else {
        ExpandRow(row, pixels + static_cast<size_t>(r) * W, W);
      }
    }
  } else if (readOk) {
    readOk = std::fread(pixels, 1, static_cast<size_t>(W) * H, file) == static_cast<size_t>(W) * H;
  }
  if (!readOk) {
    LogMessage("LoadPages::LoadCOL : refused, the pixel data cannot be read");
    PageFree(pixels);
    return 0;
  }

  m_fileBitCount = h.biBitCount;
  if (h.biBitCount == 1) {
    // Describe the eight-bit image now in memory, which is what a save writes.
    CopyColourTable(info);
    info.bmiHeader.biClrUsed = 0;
    info.bmiHeader.biBitCount = 8;
    info.bmiHeader.biSizeImage = static_cast<uint32_t>(W * H);
    head.bfOffBits = info.bmiHeader.biSize + 1038;
    head.bfSize = info.bmiHeader.biSizeImage + head.bfOffBits;
  } else {
    // A save writes the pixels straight after the colour table.
    head.bfOffBits = kPixelOffset;
  }
  PageFree(m_lpDib);
  m_lpDib = pixels;
  m_bmfhead = head;
  m_bmp = info;
  return 1;
}

void LoadPages::MarkColoured() { m_bmfhead.bfReserved1 = 0; }
void LoadPages::MarkCleared() { m_bmfhead.bfReserved1 = 1; }
int LoadPages::IsCleared() const { return m_bmfhead.bfReserved1; }

int LoadPages::IsPointOnDIBFillLocation(int x, int y, int colour) {
  if (m_lpDib && x >= 0 && x < Width() && y >= 0 && y < Height()) {
    int p = m_lpDib[PixelIndex(x, y)];
    if (p != kOutlineValue && p != colour) return 1;
  }
  LogMessage("LoadPages::IsPointOnDIBFillLocation NOT x %i y %i", x, y);
  return 0;
}
