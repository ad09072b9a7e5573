// The page file: loading a page into the page object, saving it back, and
// the one-bit form in which a page is supplied.
#include "page/page_file.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/bytes.h"
#include "diag/log.h"
#include "page/load_pages.h"
#include "page/page_colors.h"
#include "page/page_platform.h"

void ExpandOneBitRow(const uint8_t* bits, uint8_t* out, int width, uint8_t set, uint8_t clear) {
  for (int x = 0; x < width; ++x) out[x] = (bits[x >> 3] & (0x80 >> (x & 7))) ? set : clear;
}

std::vector<uint8_t> EncodeOneBitPage(const std::vector<uint8_t>& ink, int width, int height) {
  const int stride = OneBitBytesPerLine(width);
  const uint32_t imageSize = static_cast<uint32_t>(stride) * static_cast<uint32_t>(height);
  const PageFileHeader head = {BFTYPE, kOneBitPixelOffset + imageSize, 0, 0, kOneBitPixelOffset};
  MYBITMAPINFO info = {};
  PageInfoHeader& h = info.bmiHeader;
  h.biSize = kInfoHeaderSize;
  h.biWidth = width;
  h.biHeight = height;  // positive: bottom row first
  h.biPlanes = 1;
  h.biBitCount = 1;
  h.biCompression = 0;
  h.biSizeImage = imageSize;
  h.biXPelsPerMeter = h.biYPelsPerMeter = kOneBitPelsPerMeter;
  h.biClrUsed = h.biClrImportant = 2;
  info.bmiColors[0] = {0, 0, 0, 0};           // clear bit: outline
  info.bmiColors[1] = {0xFF, 0xFF, 0xFF, 0};  // set bit: empty area
  // The records as the loader reads them, cut after the two colours.
  uint8_t record[kInfoRecordSize];
  std::vector<uint8_t> f(kOneBitPixelOffset);
  EncodeFileHeader(head, f.data());
  EncodeInfoRecord(info, record);
  std::copy(record, record + (kOneBitPixelOffset - kFileHeaderSize), f.begin() + kFileHeaderSize);
  f.reserve(kOneBitPixelOffset + imageSize);
  // Bottom row first; the filler bits at the end of a row are set, as empty.
  std::vector<uint8_t> row(static_cast<size_t>(stride));
  for (int y = height - 1; y >= 0; --y) {
    std::fill(row.begin(), row.end(), 0xFF);
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int x = 0; x < width; ++x)
      if (at + x < ink.size() && ink[at + x])
        row[x >> 3] &= static_cast<uint8_t>(~(0x80 >> (x & 7)));
    f.insert(f.end(), row.begin(), row.end());
  }
  return f;
}

PageInfoHeader SavedPageInfoHeader() {
  PageInfoHeader h = {};
  h.biSize = kInfoHeaderSize;
  h.biWidth = kPageWidth;
  h.biHeight = kPageHeight;
  h.biPlanes = 1;
  h.biBitCount = 8;
  h.biSizeImage = kPagePixels;
  return h;
}

bool DecodeOneBitPage(const std::vector<uint8_t>& f, std::vector<uint8_t>* ink) {
  if (f.size() < kOneBitPixelOffset || Get16LE(f.data()) != BFTYPE) return false;
  if (Get32LE(f.data() + 18) != static_cast<uint32_t>(kPageWidth) ||
      Get32LE(f.data() + 22) != static_cast<uint32_t>(kPageHeight) || Get16LE(f.data() + 28) != 1)
    return false;
  const uint32_t off = Get32LE(f.data() + 10);
  const size_t stride = OneBitBytesPerLine(kPageWidth);
  if (off > f.size() || stride * kPageHeight > f.size() - off) return false;
  ink->assign(static_cast<size_t>(kPageWidth) * kPageHeight, 0);
  for (int y = 0; y < kPageHeight; ++y)
    ExpandOneBitRow(f.data() + off + (kPageHeight - 1 - y) * stride,
                    ink->data() + static_cast<size_t>(y) * kPageWidth, kPageWidth, 0, 1);
  return true;
}

namespace {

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

// A virus scanner or an indexer often holds a file it has just seen for a
// moment; the replace is tried again for about a second before giving up.
constexpr unsigned kReplacePauseMillis = 50;
constexpr int kReplaceRetries = 20;

ReplaceResult ReplaceWhenFree(const PageStorage& storage, const char* from, const char* to) {
  ReplaceResult result = storage.replace(from, to);
  for (int retry = 0; result == ReplaceResult::kBusy && retry < kReplaceRetries; ++retry) {
    if (retry == 0) LogMessage("LoadPages::SaveBMP : %s is in use, trying again", to);
    storage.pause(kReplacePauseMillis);
    ClearLastError();
    result = storage.replace(from, to);
  }
  return result;
}

}  // namespace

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
        ExpandOneBitRow(row, pixels + static_cast<size_t>(r) * W, W, kEmptyValue, kOutlineValue);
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
    CopyPageColourTable(info);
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

int LoadPages::SaveBMP(const char* path) {
  LogMessage("LoadPages::SaveBMP %s", path ? path : "(null)");
  // With no page in memory there is nothing to write, and writing empty
  // headers would destroy whatever the file holds.
  if (!path || !m_lpDib) {
    LogMessage("LoadPages::SaveBMP : no page loaded, nothing written");
    return 0;
  }
  const PageStorage& storage = PageGetStorage();
  if (storage.isReadOnly(path)) {
    LogMessage("LoadPages::SaveBMP : %s is read-only, not written", path);
    return 0;
  }

  // The whole page goes to a temporary file beside the page file, which is
  // replaced in one step only when every byte is on disk: a full disk or a
  // failing write leaves the old page as it was.
  std::string temp;
  try {
    temp = std::string(path) + ".tmp";
  } catch (...) {
    LogMessage("LoadPages::SaveBMP : no memory, not written");
    return 0;
  }
  // A temporary file left behind (by a save cut short, or copied in with the
  // folder and marked read-only) is never the only copy of a page, and must
  // not block this save.
  storage.discard(temp.c_str());
  ClearLastError();
  FILE* file = storage.openWrite(temp.c_str());
  if (!file) {
    LogMessage("LoadPages::SaveBMP : cannot create %s", temp.c_str());
    LogLastError();
    return 0;
  }
  uint8_t head[kFileHeaderSize];
  uint8_t info[kInfoRecordSize];
  EncodeFileHeader(m_bmfhead, head);
  EncodeInfoRecord(m_bmp, info);
  const size_t pixels = static_cast<size_t>(Width()) * Height();
  bool ok = storage.write(file, head, sizeof head);
  ok = ok && storage.write(file, info, sizeof info);
  ok = ok && storage.write(file, m_lpDib, pixels);
  ok = storage.finish(file) && ok;
  if (!ok) {
    LogMessage("LoadPages::SaveBMP : writing %s failed, page file left as it was", temp.c_str());
    LogLastError();
    storage.discard(temp.c_str());
    return 0;
  }
  ClearLastError();
  if (ReplaceWhenFree(storage, temp.c_str(), path) != ReplaceResult::kReplaced) {
    LogMessage("LoadPages::SaveBMP : cannot replace %s, page file left as it was", path);
    LogLastError();
    storage.discard(temp.c_str());
    return 0;
  }
  return 1;
}
