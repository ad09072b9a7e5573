// Placeholders until the screens land: a plain intro, no controls, and a
// closing that skips the ending screen.
#include "shell/app_state_win32.h"
#include "ui/ui_win32.h"

void CreateIntroButton(HWND) {}
void DestroyIntroButton() {}
void CreateControls(HWND window) { InvalidateRect(window, nullptr, FALSE); }
LRESULT OnDrawItem(const DRAWITEMSTRUCT*) { return 0; }

CScreenBuffer::CScreenBuffer(HDC reference, int width, int height)
    : m_hdc(CreateCompatibleDC(reference)),
      m_bitmap(CreateCompatibleBitmap(reference, width, height)),
      m_width(width),
      m_height(height) {
  SelectObject(m_hdc, m_bitmap);
}
CScreenBuffer::~CScreenBuffer() {
  DeleteDC(m_hdc);
  DeleteObject(m_bitmap);
}
void CScreenBuffer::BlitTo(HDC target, POINT at) const {
  BitBlt(target, at.x, at.y, m_width, m_height, m_hdc, 0, 0, SRCCOPY);
}

void DrawBorders(HDC) {}
void DrawTitle(HDC, HDC) {}

// The intro placeholder: the pattern's flat blue over the whole screen.
CIntroScreen::CIntroScreen(HDC dc) : m_background(nullptr), m_strip(nullptr) {
  HBRUSH brush = CreateSolidBrush(RGB(150, 199, 214));
  RECT all = {0, 0, 1024, 768};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
}
CIntroScreen::~CIntroScreen() {}
void CIntroScreen::DrawPicture(HDC, POINT) {}

INT_PTR RunDialog(HWND, DialogKind, DLGPROC, LPARAM) { return 0; }
INT_PTR CALLBACK AboutDlgProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
INT_PTR CALLBACK EndingDlgProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
