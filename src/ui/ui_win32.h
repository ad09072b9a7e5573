#pragma once
// Screen furniture the window procedure draws with: controls, back buffer,
// frame, title, fonts, intro screen and the two dialogs.
#include <windows.h>

#include "ui/controls.h"
#include "ui/dialog_template.h"
#include "ui/font_heights.h"

// Controls (the tables of ids and places are in ui/controls.h).
void CreateIntroButton(HWND window);
void DestroyIntroButton();
void CreateControls(HWND window);
LRESULT OnDrawItem(const DRAWITEMSTRUCT* item);

// The control pictures, loaded by CreateControls. Slot id - 1001 for the
// command buttons (slot 3 stays empty), group g, and colour number - 1.
extern HBITMAP buttonUpBitmaps[kButtonBitmapSlots];
extern HBITMAP buttonDownBitmaps[kButtonBitmapSlots];
extern HBITMAP groupTabBitmaps[kGroupCount];
extern HBITMAP swatchBitmaps[kColourCount];
// Deletes every loaded control picture and empties its slot (for OnDestroy).
void DeleteControlBitmaps();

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

void DrawBorders(HDC dc);
void DrawTitle(HDC dc, HDC reference);

class CSizedFont {
 public:
  CSizedFont(const int* heights, int pointSize, const char* face);
  virtual ~CSizedFont();
  HFONT GetHandle() const { return m_hFont; }

 private:
  CSizedFont(const CSizedFont&) = delete;
  CSizedFont& operator=(const CSizedFont&) = delete;
  const int* m_heights;  // kFontHeightCount entries, by point size
  HFONT m_hFont;
};

// One face in the seven sizes of kFontSetPointSizes.
class CFontSet {
 public:
  explicit CFontSet(const char* face);
  virtual ~CFontSet();
  // The font of size index 0-6, or null.
  HFONT GetFont(int sizeIndex) const;

 private:
  CFontSet(const CFontSet&) = delete;
  CFontSet& operator=(const CFontSet&) = delete;
  const char* const m_face;
  CSizedFont* m_fonts[kFontSetSizes];
};
extern CFontSet fontArialBold;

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

// Dialogs (the tables and the template writer are in ui/dialog_template.h).
INT_PTR RunDialog(HWND owner, DialogKind kind, DLGPROC procedure, LPARAM init);
LPDLGTEMPLATEA BuildDialogTemplate(DialogKind kind);
void CenterDialog(HWND dialog, DialogKind kind);
LRESULT DrawButtonBitmap(const DRAWITEMSTRUCT* item, const char* downName, const char* upName);
int DrawResourceBitmap(HDC dc, const char* name, int x, int y);
HBRUSH TransparentCtlColor(HDC dc);
INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK EndingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
