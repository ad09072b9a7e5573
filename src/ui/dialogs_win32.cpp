// The about box and the ending screen: modal dialogs built at run time from
// the tables of ui/dialog_template.h, painted from bitmap resources.
#include "ui/dialogs_win32.h"

#include "base/layout.h"
#include "diag/log.h"
#include "resource_ids.h"
#include "ui/fonts_win32.h"
#include "ui/gdi_win32.h"

static_assert(kWsPopup == WS_POPUP && kWsChild == WS_CHILD && kWsVisible == WS_VISIBLE);
static_assert(kBsOwnerDraw == BS_OWNERDRAW && kDsSetFont == DS_SETFONT);

namespace {

// Copies the named picture at its own size to (x, y) of dc. Nothing is
// cached: the picture is loaded for each draw and deleted afterwards.
void CopyPicture(HDC dc, const char* name, int x, int y) {
  CResourceBitmap picture(name, LR_DEFAULTSIZE);
  if (!picture.Get()) return;
  CMemoryDc memory(dc);
  memory.Select(picture.Get());
  const SIZE size = picture.Size();
  BitBlt(dc, x, y, size.cx, size.cy, memory.Get(), 0, 0, SRCCOPY);
}

}  // namespace

LPDLGTEMPLATEA BuildDialogTemplate(DialogKind kind) {
  const LONG units = GetDialogBaseUnits();
  void* block = GlobalAlloc(GPTR, kDialogTemplateBytes);
  if (!block) return nullptr;
  if (!WriteDialogTemplate(static_cast<uint8_t*>(block), kind, LOWORD(units), HIWORD(units))) {
    GlobalFree(block);
    return nullptr;
  }
  return static_cast<LPDLGTEMPLATEA>(block);
}

INT_PTR RunDialog(HWND owner, DialogKind kind, DLGPROC procedure, LPARAM init) {
  LPDLGTEMPLATEA block = BuildDialogTemplate(kind);
  if (!block) {
    MessageBoxA(owner, "Insufficient memory.", LoadText(IDS_CAPTION, 0), MB_OK);
    return 0;
  }
  ClearLastError();
  const INT_PTR result = DialogBoxIndirectParamA(ProgramModule(), block, owner, procedure, init);
  LogLastError();
  GlobalFree(block);
  return result;
}

// Centred on the fixed 1024 by 768 screen the program runs at.
void CenterDialog(HWND dialog, DialogKind kind) {
  RECT r = {};
  GetWindowRect(dialog, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  MoveWindow(dialog, (kScreenWidth - w) / 2, (kScreenHeight - h) / 2, w, h, FALSE);
  LogLastError();
  if (kind < 0 || kind >= kDialogKinds) return;
  HFONT font = fontArialBold.GetFont(1);
  for (const DialogItemDesc* item = dialogItems[kind]; item->className; ++item)
    SendDlgItemMessageA(dialog, item->id, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

LRESULT DrawButtonBitmap(const DRAWITEMSTRUCT* item, const char* downName, const char* upName) {
  CopyPicture(item->hDC, (item->itemState & ODS_SELECTED) ? downName : upName, 0, 0);
  return 0;
}

int DrawResourceBitmap(HDC dc, const char* name, int x, int y) {
  CopyPicture(dc, name, x, y);
  return 1;
}

// The faces are painted by WM_ERASEBKGND alone; the colour replies must not
// paint over them.
HBRUSH TransparentCtlColor(HDC dc) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  return static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
}

namespace {

// What tells the two dialogs apart: the face they are painted with, their
// button's pictures, and which commands end them.
struct DialogFace {
  DialogKind fontKind;  // whose items get the dialog font (DLG_NONE: none)
  const char* background;
  const char* buttonDown;
  const char* buttonUp;
  bool cancelEnds;  // Esc and the system's close end it too
};

constexpr DialogFace kAboutFace = {DLG_NONE, "AboutTextFrame", "OKButtonDown", "OKButtonUp", true};
constexpr DialogFace kEndingFace = {DLG_ENDING, "EndingScrn", "QuitBtnDnEnd", "QuitBtnUpEnd",
                                    false};

INT_PTR FaceDialogMessage(const DialogFace& face, HWND dialog, UINT message, WPARAM wParam,
                          LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      CenterDialog(dialog, face.fontKind);
      return 1;
    case WM_ERASEBKGND:
      return DrawResourceBitmap(reinterpret_cast<HDC>(wParam), face.background, 0, 0);
    case WM_DRAWITEM:
      return DrawButtonBitmap(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), face.buttonDown,
                              face.buttonUp);
    case WM_COMMAND:
      if (wParam == IDOK || (face.cancelEnds && wParam == IDCANCEL)) {
        EndDialog(dialog, static_cast<INT_PTR>(wParam));
        return 1;
      }
      return 0;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<INT_PTR>(TransparentCtlColor(reinterpret_cast<HDC>(wParam)));
    default:
      return 0;
  }
}

}  // namespace

INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return FaceDialogMessage(kAboutFace, dialog, message, wParam, lParam);
}

// The last screen: Esc and the system's close do nothing, only Quit (or
// Enter) ends it.
INT_PTR CALLBACK EndingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return FaceDialogMessage(kEndingFace, dialog, message, wParam, lParam);
}
