// The main window procedure: screen states, painting, commands and closing.
#include "base/waves.h"
#include "diag/log.h"
#include "music/music_win32.h"
#include "page/load_pages_win32.h"
#include "page/page_list.h"
#include "print/printer_win32.h"
#include "resource_ids.h"
#include "shell/app_state_win32.h"
#include "shell/input_win32.h"
#include "shell/long_operation_win32.h"
#include "shell/shell_win32.h"
#include "sound/wave_win32.h"
#include "ui/controls_win32.h"
#include "ui/dialogs_win32.h"
#include "ui/frame_win32.h"
#include "ui/intro_win32.h"
#include "ui/resources_win32.h"
#include "ui/screen_buffer_win32.h"

int32_t printerDtaValue = 0;

namespace {

constexpr char kPrinterDtaFile[] = "printer.dta";
constexpr char kPrintJobTitle[] = "Tintalo: Printing";

// A page is in memory (so there is something to save at session end).
bool pageLoaded = false;
// None of the six pages loads: the program says so and ends.
bool pagesUnusable = false;
// The ending screen is up; a second close request must not stack another.
bool closing = false;

// Press and release a button so that it redraws itself.
void RedrawButton(HWND window, int id) {
  SendDlgItemMessageA(window, id, BM_SETSTATE, TRUE, 0);
  SendDlgItemMessageA(window, id, BM_SETSTATE, FALSE, 0);
}

void SelectGroup(HWND window, int id) {
  const int previous = currentGroupId - ID_GROUP_FIRST;
  PlayWave(kClickWave);
  currentGroupId = id;
  groupBase = (id - ID_GROUP_FIRST) * kSwatchCount;
  colourNumber = ColourNumberOf(id - ID_GROUP_FIRST, currentSwatchId - ID_SWATCH_FIRST);
  RedrawButton(window, ID_GROUP_FIRST + previous);
  for (int s = ID_SWATCH_FIRST; s <= ID_SWATCH_LAST; ++s) RedrawButton(window, s);
}

void SelectSwatch(HWND window, int id) {
  const int previous = currentSwatchId - ID_SWATCH_FIRST;
  PlayWave(kClickWave);
  currentSwatchId = id;
  colourNumber = ColourNumberOf(currentGroupId - ID_GROUP_FIRST, id - ID_SWATCH_FIRST);
  RedrawButton(window, ID_SWATCH_FIRST + previous);
}

int SaveCurrentPage() { return Pages().SaveBMP(PageFileNames[pageCounter.GetPageNumber()]); }

// No page to colour: say so and end, without the ending screen.
void OnNoPageLoads(HWND window) {
  MSG dropped;
  PeekMessageA(&dropped, window, WM_CREATE_CONTROLS, WM_CREATE_CONTROLS, PM_REMOVE);
  pagesUnusable = true;
  DestroyIntroButton();
  LogMessage("WM_PAINT : no page loads");
  MessageBoxA(window, LoadText(IDS_PAGES_MISSING, 0), LoadText(IDS_CAPTION, 1),
              MB_OK | MB_ICONERROR);
  DestroyWindow(window);
}

// A dialog of the main window with its own message loop.
INT_PTR RunModal(HWND window, DialogKind kind, DLGPROC procedure) {
  BusyScope busy(modalRunning);
  return RunDialog(window, kind, procedure, 0);
}

void OnClose(HWND window) {
  if (closing) return;
  closing = true;
  // Commands, characters and mouse messages still queued or posted for the
  // main window must not act while the ending screen runs.
  inputLock = 1;
  RunModal(window, DLG_ENDING, EndingDlgProc);
  inputLock = 0;
  DestroyWindow(window);
}

void OnEndSession(WPARAM ending) {
  // Windows is logging off or shutting down: keep the child's colouring as
  // Quit would. Alt+F4 goes through WM_CLOSE and saves nothing.
  if (!ending || !pageLoaded) return;
  LogMessage("WM_ENDSESSION : SaveBMP %i", SaveCurrentPage());
}

void PaintColouring(HWND window, HDC dc) {
  DestroyIntroButton();
  // A paint inside a fill, a clearing or a modal loop (the window exposed,
  // or restored by a second start) only draws: the window stays disabled
  // and the focus where it is until that operation ends and hands them back.
  const bool idle = !WindowBusy();
  if (idle) EnableWindow(window, FALSE);
  CScreenBuffer buffer(dc, kScreenWidth, kScreenHeight);
  DrawBorders(buffer.GetHdc(), hbmTopBottom, hbmLeftRight);
  Draw(Pages(), buffer.GetHdc());
  DrawTitle(buffer.GetHdc(), dc, hbmTitles, pageCounter.GetTitleIndex());
  buffer.BlitTo(dc, POINT{0, 0});
  if (!idle) return;
  EnableWindow(window, TRUE);
  FlushInput(window);
  SetFocus(window);
}

// A later start of the program wants this window usable; it is, unless an
// operation holds it disabled and will enable it itself.
void OnSecondStart(HWND window) {
  if (!WindowBusy()) EnableWindow(window, TRUE);
}

// Keys, clicks, commands and close requests, which must not start anything
// while a fill or a clearing animates inside its handler: no second fill,
// no page turn, no dialog, no ending. What is still queued when the
// animation ends is thrown away with the rest of its input.
bool IsInputMessage(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_COMMAND ||
         message == WM_CLOSE;
}

}  // namespace

void FlushInput(HWND window) {
  // A peek hands over the quit message whatever its filter says; that one
  // must reach the message loop, and nothing after it matters.
  auto drop = [window](UINT first, UINT last) {
    MSG msg;
    while (PeekMessageA(&msg, window, first, last, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
      }
    }
    return true;
  };
  if (drop(WM_KEYFIRST, WM_KEYLAST)) drop(WM_MOUSEFIRST, WM_MOUSELAST);
}

void OnIntroOK(HWND window) {
  printerDtaValue = 0;
  HANDLE file = CreateFileA(kPrinterDtaFile, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // CREATE_NEW: a file that exists but cannot be opened is never cut.
    file = CreateFileA(kPrinterDtaFile, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                       CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      const unsigned char zero[4] = {0, 0, 0, 0};
      DWORD written = 0;
      WriteFile(file, zero, sizeof zero, &written, nullptr);
    }
  }
  if (file != INVALID_HANDLE_VALUE) {
    unsigned char bytes[4] = {0, 0, 0, 0};
    DWORD read = 0;
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    if (ReadFile(file, bytes, sizeof bytes, &read, nullptr) && read == sizeof bytes) {
      printerDtaValue = static_cast<int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                             static_cast<uint32_t>(bytes[3]) << 24);
    }
    CloseHandle(file);
  }
  EnableWindow(window, FALSE);  // the next colouring paint enables it again
  inputLock = 0;
  screenState = SCREEN_INTRO_DONE;
  InvalidateRect(window, nullptr, FALSE);
}

void OnPaint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (pagesUnusable) {
    CIntroScreen intro(dc);
    EndPaint(window, &ps);
    return;
  }
  if (screenState == SCREEN_COLOURING) PaintColouring(window, dc);
  if (screenState == SCREEN_START) {
    screenState = SCREEN_INTRO;
    PostMessageA(window, WM_CREATE_INTRO_OK, 0, 0);
  }
  if (screenState != SCREEN_COLOURING) {
    CIntroScreen intro(dc);
  }
  EndPaint(window, &ps);
  if (screenState != SCREEN_INTRO_DONE) return;

  screenState = SCREEN_COLOURING;
  LogMessage("WM_PAINT : pageCounter.GetPageNumber() %i", pageCounter.GetPageNumber());
  PostMessageA(window, WM_CREATE_CONTROLS, 0, 0);
  if (!LoadPageFrom(+1)) {
    OnNoPageLoads(window);
    return;
  }
  pageLoaded = true;
  if (pageCounter.GetPageNumber() != 0) InvalidateRect(window, nullptr, FALSE);
  currentCursor = editCursor;
  SetCursor(currentCursor);
}

LRESULT OnCommand(HWND window, int id) {
  if (id >= ID_GROUP_FIRST && id <= ID_GROUP_LAST) {
    SelectGroup(window, id);
    return 0;
  }
  if (id >= ID_SWATCH_FIRST && id <= ID_SWATCH_LAST) {
    SelectSwatch(window, id);
    return 0;
  }
  switch (id) {
    case ID_QUIT:
      music.Stop();
      SaveCurrentPage();
      PostMessageA(window, WM_CLOSE, 0, 0);
      return 0;
    case ID_PRINT: {
      BusyScope busy(modalRunning);
      PrintJobScope job(window);
      CPrinter printer(window, kPrintJobTitle, job);
    }
      SetFocus(window);
      return 1;
    case ID_CLEAR:
      OnClear(window);
      return 0;
    case ID_INFO:
      RunModal(window, DLG_ABOUT, AboutDlgProc);
      SetFocus(window);
      return 1;
    case ID_PAGE_UP:
      OnPageUp(window);
      return 0;
    case ID_PAGE_DOWN:
      OnPageDown(window);
      return 0;
    case ID_INTRO_OK:
      OnIntroOK(window);
      return 0;
    default:
      return -1;  // not a command of this window
  }
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (animationRunning && IsInputMessage(message)) {
    if (message != WM_MOUSEMOVE)
      LogMessage("MainWndProc : %i ignored during an animation", message);
    return 0;
  }
  switch (message) {
    case WM_CREATE:
      return OnCreate(window);
    case WM_DESTROY:
      return OnDestroy(window);
    case WM_SETFOCUS:
      SetCursor(currentCursor);
      return 0;
    case WM_KILLFOCUS:
      return 0;
    case WM_PAINT:
      OnPaint(window);
      return 0;
    case WM_CLOSE:
      OnClose(window);
      return 0;
    case WM_ENDSESSION:
      OnEndSession(wParam);
      return 0;
    case WM_ACTIVATEAPP:
      music.OnActivateApp(static_cast<int>(wParam), window);
      return 0;
    case WM_SETCURSOR:
      SetCursor(currentCursor);
      SetFocus(window);
      return 0;
    case WM_DRAWITEM:
      return OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), currentGroupId,
                        currentSwatchId);
    case WM_KEYDOWN:
      OnKeyDown(window, wParam, lParam);
      return 0;
    case WM_CHAR:
      if (!inputLock) OnChar(window, wParam, lParam);
      return 0;
    case WM_COMMAND: {
      if (inputLock) return 0;
      const LRESULT result = OnCommand(window, LOWORD(wParam));
      return result >= 0 ? result : DefWindowProcA(window, message, wParam, lParam);
    }
    case WM_TIMER:
      return 0;
    case WM_MOUSEMOVE:
      if (inputLock) return 0;
      if (GetFocus() != window) SetFocus(window);
      OnMouseMove(window, wParam, lParam);
      return 0;
    case WM_LBUTTONDOWN:
      if (!inputLock) OnLButtonDown(window, wParam, lParam);
      return 0;
    case WM_CREATE_CONTROLS:
      CreateControls(window);
      return 0;
    case WM_CREATE_INTRO_OK:
      CreateIntroButton(window);
      return 0;
    case WM_SECOND_START:
      OnSecondStart(window);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}
