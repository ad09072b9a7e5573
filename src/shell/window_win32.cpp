// The main window's life: class, creation, the display mode, the timer and
// the cursors.
#include <ddraw.h>

#include "diag/log.h"
#include "music/music_win32.h"
#include "page/load_pages.h"
#include "resource_ids.h"
#include "shell/app_state_win32.h"
#include "shell/shell_win32.h"
#include "sound/wave_win32.h"
#include "ui/controls_win32.h"
#include "ui/resources_win32.h"

int32_t screenState = SCREEN_START;
int32_t inputLock = 0;
int32_t currentGroupId = ID_GROUP_FIRST + 1;
int32_t groupBase = 28;
int32_t currentSwatchId = ID_SWATCH_FIRST;
int32_t colourNumber = 29;
int32_t animationRunning = 0;
int32_t modalRunning = 0;

HWND mainWindow;
HCURSOR arrowCursor;
HCURSOR editCursor;
HCURSOR waitCursor;
HCURSOR currentCursor;
HBITMAP hbmTopBottom;
HBITMAP hbmLeftRight;
HBITMAP hbmTitles;

namespace {

constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTimerPeriodMs = 50;

// Non-null only while the program has changed the display mode.
IDirectDraw* directDraw = nullptr;

}  // namespace

void PutUpCursor(HCURSOR cursor) {
  currentCursor = cursor;
  SetCursor(currentCursor);
}

void RegisterMainClass(HINSTANCE instance) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.style = CS_BYTEALIGNCLIENT;
  wc.lpfnWndProc = MainWndProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, "TINTALOIcon");
  wc.lpszClassName = kMainClassName;
  RegisterClassExA(&wc);
}

HWND CreateMainWindow(HINSTANCE instance, int show) {
  HWND window = CreateWindowExA(0, kMainClassName, kMainWindowTitle, WS_POPUP, 0, 0, kScreenWidth,
                                kScreenHeight, nullptr, nullptr, instance, nullptr);
  if (!window) return nullptr;
  mainWindow = window;
  StoreSharedWindow(window);
  EnterFullScreen(window);  // on failure the program runs on in the current mode
  hbmTopBottom =
      static_cast<HBITMAP>(LoadImageA(instance, "TopBottomBorder", IMAGE_BITMAP, 0, 0, 0));
  hbmLeftRight =
      static_cast<HBITMAP>(LoadImageA(instance, "LeftRightBorder", IMAGE_BITMAP, 0, 0, 0));
  hbmTitles = static_cast<HBITMAP>(LoadImageA(instance, "Titles", IMAGE_BITMAP, 0, 0, 0));
  LoadWaveResources(instance);
  if (!SetTimer(window, kTimerId, kTimerPeriodMs, nullptr)) {
    MessageBoxA(window, LoadText(IDS_NO_TIMER, 0), LoadText(IDS_START_UP, 1),
                MB_OK | MB_ICONWARNING);
    OnDestroy(window);
    return nullptr;
  }
  ShowWindow(window, show);
  return window;
}

bool EnterFullScreen(HWND window) {
  if (FAILED(DirectDrawCreate(nullptr, &directDraw, nullptr)) || !directDraw) {
    LogMessage("DirectDrawCreateEx");
    directDraw = nullptr;
    return false;
  }
  if (FAILED(directDraw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN))) {
    LogMessage("SetCooperativeLevel");
    directDraw->Release();
    directDraw = nullptr;
    return false;
  }
  if (FAILED(directDraw->SetDisplayMode(kScreenWidth, kScreenHeight, 32))) {
    LogMessage("SetDisplayMode");
    // Exclusive mode may already have stretched the window over the whole
    // screen; the program runs on at its own size in the corner.
    directDraw->SetCooperativeLevel(window, DDSCL_NORMAL);
    directDraw->Release();
    directDraw = nullptr;
    SetWindowPos(window, nullptr, 0, 0, kScreenWidth, kScreenHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    return false;
  }
  return true;
}

void LeaveFullScreen() {
  if (!directDraw) return;
  directDraw->RestoreDisplayMode();
  directDraw->Release();
  directDraw = nullptr;
}

LRESULT OnCreate(HWND) {
  Pages().BuildPalette();
  arrowCursor = LoadCursorA(nullptr, IDC_ARROW);
  editCursor = LoadCursorA(ProgramModule(), "EditCursor");
  waitCursor = LoadCursorA(nullptr, IDC_WAIT);
  currentCursor = arrowCursor;
  return 0;
}

LRESULT OnDestroy(HWND window) {
  // The deactivation that usually comes with the window's end is not
  // promised: the timer, the notes and the device end here in any case.
  music.Stop();
  if (editCursor) DestroyCursor(editCursor);
  if (currentCursor == editCursor) currentCursor = arrowCursor;
  editCursor = nullptr;
  KillTimer(window, kTimerId);
  DeleteControlBitmaps();  // slots are null when the controls never came
  LeaveFullScreen();
  PostQuitMessage(0);
  return 0;
}
