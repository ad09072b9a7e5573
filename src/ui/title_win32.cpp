/*
 * Copies one title from a bitmap of equally high titles stacked downwards, row 0 on top.
 */
#include "base/layout.h"
#include "ui/frame_win32.h"
#include "ui/gdi_win32.h"

void DrawTitle(HDC dc, HDC reference, HBITMAP titles, int row) {
  CMemoryDc source(reference);
  source.Select(titles);
  BitBlt(dc, kTitlePlate.x, kTitlePlate.y, kTitlePlate.width, kTitlePlate.height, source.Get(), 0,
         kTitlePlate.height * row, SRCCOPY);
}
