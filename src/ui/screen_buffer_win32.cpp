#include "ui/screen_buffer_win32.h"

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
