#pragma once
// The one colouring page in memory, its file format and its operations,
// apart from the platform: painting it and the animations on a window are in
// page/load_pages_win32.h. The printer's context is named without windows.h.
#include <cstdint>

#include "base/page_format.h"
#include "base/place_rect.h"
#include "page/animation.h"

struct HDC__;

// The stretching call of print rendering: draws the srcWidth by srcHeight
// image `bits`, described by `header`, into `rcDraw` of `dc` and returns the
// number of lines drawn (or 0, or -1 for an error). It may throw; the Win32
// one throws when the printer driver faults.
using PrintStretch = int (*)(HDC__* dc, const PlaceRect& rcDraw, int srcWidth, int srcHeight,
                             const uint8_t* bits, const MYBITMAPINFO& header);

class LoadPagesBase {
 public:
  virtual ~LoadPagesBase() = default;
};

class LoadPages : public LoadPagesBase {
 public:
  LoadPages();
  ~LoadPages() override;
  LoadPages(const LoadPages&) = delete;
  LoadPages& operator=(const LoadPages&) = delete;

  int BuildPalette();
  // 1 when the page loaded; on 0 the page in memory is unchanged.
  int LoadCOL(const char* path);
  // 1 when the page file was replaced as a whole; on 0 the file is as it was.
  int SaveBMP(const char* path);
  void MarkColoured();
  void MarkCleared();
  int IsCleared() const;
  int IsPointOnDIBFillLocation(int x, int y, int colour);

  // The animations, driven by a host (the window's, or a test's).
  void FillAt(AnimationHost& host, int x, int y, int colour);
  // 1 when every pixel of the page was cleared; only then is the page marked
  // cleared, so a clearing that could not run leaves the Clear command on.
  int ClearPage(AnimationHost& host);
  // Print rendering with the stretching call supplied.
  int PrintPicDibBottom(HDC__* printerDc, const PlaceRect& rcDraw, const PlaceRect& rcDrawTop,
                        PrintStretch stretch);

  int Width() const { return m_bmp.bmiHeader.biWidth; }
  int Height() const { return m_bmp.bmiHeader.biHeight; }
  // Byte of page point (x, y); rows are stored bottom row first.
  int PixelIndex(int x, int y) const { return (Height() - 1 - y) * Width() + x; }
  // The bit depth of the file the page came from (1 or 8), 0 before a load.
  int FileBitCount() const { return m_fileBitCount; }

  PageFileHeader m_bmfhead;
  MYBITMAPINFO m_bmp;
  uint8_t* m_lpDib;
  uint8_t* m_lpWork;
  uint8_t* m_lpDibPrint;

 private:
  int m_fileBitCount;
};

// The program-wide page object, created on first use.
LoadPages& Pages();

// The 256-entry page colour table: PageColors, then black, then white at 255.
const PageRgbQuad* PageColourTable();
