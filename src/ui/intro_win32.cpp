// The intro screen: the dot pattern over the whole screen, a shadow strip
// along the picture's right and bottom edges, and the picture, composed off
// screen and shown with one block transfer.
#include "ui/intro_win32.h"

#include <algorithm>

#include "base/layout.h"
#include "ui/gdi_win32.h"
#include "ui/screen_buffer_win32.h"

namespace {

void Tile(HDC dest, int x, int y, HDC pattern) {
  BitBlt(dest, x, y, kTileSize, kTileSize, pattern, 0, 0, SRCCOPY);
}

}  // namespace

CIntroScreen::CIntroScreen(HDC dc)
    : m_background(LoadResourceBitmap("DotPattern")), m_strip(LoadResourceBitmap("DotPattern")) {
  CScreenBuffer buffer(dc, kScreenWidth, kScreenHeight);
  HDC back = buffer.GetHdc();
  CMemoryDc pattern(back);

  // One tile, then the tiled part copied beside and below itself: the same
  // 128 by 96 tiles as a copy of each, in 15 block transfers instead of
  // 12,288, which under Wine were a good part of the time to the first paint.
  pattern.Select(m_background);
  Tile(back, 0, 0, pattern.Get());
  for (int w = kTileSize; w < kScreenWidth; w *= 2)
    BitBlt(back, w, 0, std::min(w, kScreenWidth - w), kTileSize, back, 0, 0, SRCCOPY);
  for (int h = kTileSize; h < kScreenHeight; h *= 2)
    BitBlt(back, 0, h, kScreenWidth, std::min(h, kScreenHeight - h), back, 0, 0, SRCCOPY);

  pattern.Select(m_strip);
  for (int y = kStripColumnTop; y <= kStripRowY; y += kTileSize)
    Tile(back, kStripColumnX, y, pattern.Get());
  for (int x = kStripRowLeft; x <= kStripColumnX; x += kTileSize)
    Tile(back, x, kStripRowY, pattern.Get());

  DrawPicture(back, {kIntroPicture.x, kIntroPicture.y});
  buffer.BlitTo(dc, {0, 0});
}

CIntroScreen::~CIntroScreen() {
  if (m_background) DeleteObject(m_background);
  if (m_strip) DeleteObject(m_strip);
}

void CIntroScreen::DrawPicture(HDC dc, POINT at) {
  CResourceBitmap picture("IntroScr");
  if (!picture.Get()) return;
  CMemoryDc memory(dc);
  memory.Select(picture.Get());
  const SIZE size = picture.Size();
  BitBlt(dc, at.x, at.y, size.cx, size.cy, memory.Get(), 0, 0, SRCCOPY);
}
