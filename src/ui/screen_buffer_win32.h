#pragma once
// The off-screen surface a screen is composed on before one block transfer
// puts it on the screen.
#include <windows.h>

class CScreenBuffer {
 public:
  CScreenBuffer(HDC reference, int width, int height);
  virtual ~CScreenBuffer();
  HDC GetHdc() const { return m_hdc; }
  void BlitTo(HDC target, POINT at) const;

 private:
  CScreenBuffer(const CScreenBuffer&) = delete;
  CScreenBuffer& operator=(const CScreenBuffer&) = delete;
  HDC m_hdc;
  HBITMAP m_bitmap;
  int m_width;
  int m_height;
};
