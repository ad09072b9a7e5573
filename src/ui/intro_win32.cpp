// The intro screen: the dot pattern over the whole screen, a shadow strip
// along the picture's right and bottom edges, and the picture, composed off
// screen and shown with one block transfer.
#include "shell/app_state_win32.h"
#include "ui/gdi_win32.h"
#include "ui/screen_geometry.h"
#include "ui/ui_win32.h"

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

  pattern.Select(m_background);
  for (int y = 0; y <= kScreenHeight - kTileSize; y += kTileSize)
    for (int x = 0; x <= kScreenWidth - kTileSize; x += kTileSize) Tile(back, x, y, pattern.Get());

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
