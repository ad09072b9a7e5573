// The page object: the colour table and the cleared flag.
#include "page/load_pages.h"

#include <cstring>

#include "diag/log.h"
#include "page/page_colors.h"
#include "page/page_file.h"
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

}  // namespace

const PageRgbQuad* PageColourTable() {
  if (!g_colourTableBuilt) BuildColourTable();
  return g_colourTable;
}

void CopyPageColourTable(MYBITMAPINFO& info) {
  const PageRgbQuad* table = PageColourTable();
  for (int i = 0; i < 256; ++i) {
    info.bmiColors[i].rgbRed = table[i].rgbRed;
    info.bmiColors[i].rgbGreen = table[i].rgbGreen;
    info.bmiColors[i].rgbBlue = table[i].rgbBlue;
  }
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
  CopyPageColourTable(m_bmp);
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
