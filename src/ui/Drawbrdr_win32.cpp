// The colouring screen's frame and title plate, the off-screen surface they
// are composed on before one block transfer puts them on the screen, and the
// font set of the dialogs.
#include <new>

#include "diag/log.h"
#include "page/page_list.h"
#include "shell/app_state_win32.h"
#include "ui/gdi_win32.h"
#include "base/layout.h"
#include "ui/ui_win32.h"

// The surface gets the screen's own colour format so the final copy needs no
// conversion.
CScreenBuffer::CScreenBuffer(HDC reference, int width, int height)
    : m_hdc(CreateCompatibleDC(reference)),
      m_bitmap(CreateCompatibleBitmap(reference, width, height)),
      m_width(width),
      m_height(height) {
  if (m_hdc && m_bitmap) SelectObject(m_hdc, m_bitmap);
}

// The context goes first, so the bitmap is no longer selected anywhere when
// it is deleted and is really freed.
CScreenBuffer::~CScreenBuffer() {
  if (m_hdc) DeleteDC(m_hdc);
  if (m_bitmap) DeleteObject(m_bitmap);
}

void CScreenBuffer::BlitTo(HDC target, POINT at) const {
  BitBlt(target, at.x, at.y, m_width, m_height, m_hdc, 0, 0, SRCCOPY);
}

// The title row of the current page, from the column of titles in "Titles".
// The reference context only lends its format to the memory context.
void DrawTitle(HDC dc, HDC reference) {
  CMemoryDc titles(reference);
  titles.Select(hbmTitles);
  const int row = pageCounter.GetTitleIndex();
  BitBlt(dc, kTitlePlate.x, kTitlePlate.y, kTitlePlate.width, kTitlePlate.height, titles.Get(), 0,
         kTitlePlate.height * row, SRCCOPY);
}

// A font of one point size; the height comes from the table, the weight is
// left to the face name ("arial bold" carries its boldness in the name).
CSizedFont::CSizedFont(const int* heights, int pointSize, const char* face)
    : m_heights(heights),
      m_hFont(CreateFontA(m_heights[pointSize], 0, 0, 0, 0, FALSE, FALSE, FALSE, ANSI_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_DONTCARE, face)) {}

CSizedFont::~CSizedFont() {
  if (m_hFont) DeleteObject(m_hFont);
}

// A size whose allocation fails stays null; GetFont then answers null and the
// dialog item keeps its default font.
CFontSet::CFontSet(const char* face) : m_face(face), m_fonts() {
  for (int i = 0; i < kFontSetSizes; ++i)
    m_fonts[i] = new (std::nothrow) CSizedFont(kFontHeights, kFontSetPointSizes[i], m_face);
}

CFontSet::~CFontSet() {
  for (CSizedFont* font : m_fonts) delete font;
}

HFONT CFontSet::GetFont(int sizeIndex) const {
  if (sizeIndex < 0 || sizeIndex >= kFontSetSizes || !m_fonts[sizeIndex]) return nullptr;
  return m_fonts[sizeIndex]->GetHandle();
}

CFontSet fontArialBold("arial bold");

namespace {

void CopyPiece(HDC compose, HDC source, const BorderPiece& piece) {
  BitBlt(compose, piece.dest.x, piece.dest.y, piece.dest.width, piece.dest.height, source,
         piece.srcX, piece.srcY, SRCCOPY);
}

}  // namespace

// The four border strips, from the two strip bitmaps:
//
//   y 0    +------------------------------------------+
//          |   top: "TopBottomBorder" rows 0-89       |
//   y 90   +-------+--------------------------+-------+
//          | left  |  page area, 844 by 588   | right |  "LeftRightBorder"
//          | 0-89  |  (not drawn here)        | 90-179|  columns
//   y 678  +-------+--------------------------+-------+
//          |   bottom: "TopBottomBorder" rows 90-179  |
//   y 768  +------------------------------------------+
// The page area of the composition is left as the fresh bitmap has it: the
// page is drawn over it straight afterwards. A composing bitmap that cannot
// be deleted would leak a screen's worth of memory at every paint, so that
// failure is reported.
void DrawBorders(HDC dc) {
  HBITMAP HBMSave = CreateCompatibleBitmap(dc, kScreenWidth, kScreenHeight);
  {
    CMemoryDc compose(dc);
    CMemoryDc source(dc);
    compose.Select(HBMSave);
    source.Select(hbmTopBottom);
    CopyPiece(compose.Get(), source.Get(), kTopBorder);
    CopyPiece(compose.Get(), source.Get(), kBottomBorder);
    source.Select(hbmLeftRight);
    CopyPiece(compose.Get(), source.Get(), kLeftBorder);
    CopyPiece(compose.Get(), source.Get(), kRightBorder);
    BitBlt(dc, 0, 0, kScreenWidth, kScreenHeight, compose.Get(), 0, 0, SRCCOPY);
  }  // both contexts are gone: HBMSave is selected nowhere and can really go
  if (!DeleteObject(HBMSave)) {
    AssertionFailure("DeleteObject ( HBMSave )", __FILE__, __LINE__);
    static_assert(__LINE__ == 113, "the report above must name line 112 of Drawbrdr");
  }
}
