#pragma once
// The intro screen, drawn by its constructor.
#include <windows.h>

class CIntroScreen {
 public:
  explicit CIntroScreen(HDC dc);
  virtual ~CIntroScreen();
  void DrawPicture(HDC dc, POINT at);

 private:
  CIntroScreen(const CIntroScreen&) = delete;
  CIntroScreen& operator=(const CIntroScreen&) = delete;
  HBITMAP m_background;
  HBITMAP m_strip;
};
