#pragma once
// Screen furniture the window procedure draws with: controls, back buffer,
// frame, title, intro screen and the two dialogs.
#include <windows.h>

void CreateIntroButton(HWND window);
void DestroyIntroButton();
void CreateControls(HWND window);
LRESULT OnDrawItem(const DRAWITEMSTRUCT* item);

class CScreenBuffer {
 public:
  CScreenBuffer(HDC reference, int width, int height);
  virtual ~CScreenBuffer();
  HDC GetHdc() const { return m_hdc; }
  void BlitTo(HDC target, POINT at) const;

 private:
  HDC m_hdc;
  HBITMAP m_bitmap;
  int m_width;
  int m_height;
};

void DrawBorders(HDC dc);
void DrawTitle(HDC dc, HDC reference);

class CIntroScreen {
 public:
  explicit CIntroScreen(HDC dc);
  virtual ~CIntroScreen();
  void DrawPicture(HDC dc, POINT at);

 private:
  HBITMAP m_background;
  HBITMAP m_strip;
};

enum DialogKind { DLG_ABOUT, DLG_ENDING, DLG_NONE };

INT_PTR RunDialog(HWND owner, DialogKind kind, DLGPROC procedure, LPARAM init);
INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK EndingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
