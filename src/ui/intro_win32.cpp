// The intro screen: the dot pattern over the whole screen, a shadow strip
// along the picture's right and bottom edges, and the picture, composed off
// screen and shown with one block transfer.
#include "shell/app_state_win32.h"
#include "ui/screen_geometry.h"
#include "ui/ui_win32.h"

namespace {

HBITMAP LoadPicture(LPCSTR name) {
  return static_cast<HBITMAP>(LoadImageA(appInstance, name, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

void Tile(HDC dest, int x, int y, HDC pattern) {
  BitBlt(dest, x, y, kTileSize, kTileSize, pattern, 0, 0, SRCCOPY);
}

}  // namespace

CIntroScreen::CIntroScreen(HDC dc)
    : m_background(LoadPicture("DotPattern")), m_strip(LoadPicture("DotPattern")) {
  CScreenBuffer buffer(dc, kScreenWidth, kScreenHeight);
  HDC back = buffer.GetHdc();
  HDC memory = CreateCompatibleDC(back);

  HGDIOBJ old = m_background ? SelectObject(memory, m_background) : nullptr;
  for (int y = 0; y <= kScreenHeight - kTileSize; y += kTileSize)
    for (int x = 0; x <= kScreenWidth - kTileSize; x += kTileSize) Tile(back, x, y, memory);

  if (m_strip) {
    HGDIOBJ previous = SelectObject(memory, m_strip);
    if (!old) old = previous;
  }
  for (int y = kStripColumnTop; y <= kStripRowY; y += kTileSize)
    Tile(back, kStripColumnX, y, memory);
  for (int x = kStripRowLeft; x <= kStripColumnX; x += kTileSize) Tile(back, x, kStripRowY, memory);

  DrawPicture(back, {kIntroPicture.x, kIntroPicture.y});
  buffer.BlitTo(dc, {0, 0});
  if (old) SelectObject(memory, old);
  DeleteDC(memory);
}

CIntroScreen::~CIntroScreen() {
  if (m_background) DeleteObject(m_background);
  if (m_strip) DeleteObject(m_strip);
}

void CIntroScreen::DrawPicture(HDC dc, POINT at) {
  HBITMAP picture = LoadPicture("IntroScr");
  if (!picture) return;
  HDC memory = CreateCompatibleDC(dc);
  BITMAP info = {};
  GetObjectA(picture, sizeof info, &info);
  HGDIOBJ old = SelectObject(memory, picture);
  BitBlt(dc, at.x, at.y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(picture);
}
