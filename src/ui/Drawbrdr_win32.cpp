// The colouring screen's frame: the four border strips, composed on a bitmap
// of their own and copied onto the caller's context.
#include "base/layout.h"
#include "diag/log.h"
#include "ui/frame_win32.h"
#include "ui/gdi_win32.h"

namespace {

// What the report of a composing bitmap that cannot be deleted names. Its
// readers know it by this expression and this line of this file, so both are
// kept as they are wherever the code moves within the file.
constexpr char kDeleteFailedExpression[] = "DeleteObject ( HBMSave )";
constexpr unsigned kDeleteFailedLine = 112;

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
void DrawBorders(HDC dc, HBITMAP topBottom, HBITMAP leftRight) {
  HBITMAP HBMSave = CreateCompatibleBitmap(dc, kScreenWidth, kScreenHeight);
  {
    CMemoryDc compose(dc);
    CMemoryDc source(dc);
    compose.Select(HBMSave);
    source.Select(topBottom);
    CopyPiece(compose.Get(), source.Get(), kTopBorder);
    CopyPiece(compose.Get(), source.Get(), kBottomBorder);
    source.Select(leftRight);
    CopyPiece(compose.Get(), source.Get(), kLeftBorder);
    CopyPiece(compose.Get(), source.Get(), kRightBorder);
    BitBlt(dc, 0, 0, kScreenWidth, kScreenHeight, compose.Get(), 0, 0, SRCCOPY);
  }  // both contexts are gone: HBMSave is selected nowhere and can really go
  if (!DeleteObject(HBMSave))
    AssertionFailure(kDeleteFailedExpression, __FILE__, kDeleteFailedLine);
}
