// Program entry (first cut; the full spine replaces this).
#include <windows.h>

#include "shell/app_state_win32.h"

int32_t screenState = SCREEN_START;
int32_t inputLock = 0;
int32_t currentGroupId = 2001;
int32_t groupBase = 28;
int32_t currentSwatchId = 2008;
int32_t colourNumber = 29;

HINSTANCE appInstance;
HWND mainWindow;
HCURSOR arrowCursor;
HCURSOR editCursor;
HCURSOR waitCursor;
HCURSOR currentCursor;
HBRUSH hollowBrush;
HBITMAP hbmTopBottom;
HBITMAP hbmLeftRight;
HBITMAP hbmTitles;

namespace {
char textSlots[2][512];
}

const char* LoadText(UINT id, int slot) {
  char* buffer = textSlots[slot & 1];
  buffer[0] = '\0';
  LoadStringA(appInstance, id & 0xFFFF, buffer, sizeof textSlots[0]);
  return buffer;
}

void FlushInput(HWND window) {
  MSG msg;
  while (PeekMessageA(&msg, window, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
  }
  while (PeekMessageA(&msg, window, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
  }
}

static LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  appInstance = instance;
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.style = CS_BYTEALIGNCLIENT;
  wc.lpfnWndProc = MainWndProc;
  wc.hInstance = instance;
  wc.lpszClassName = kMainClassName;
  RegisterClassExA(&wc);
  mainWindow = CreateWindowExA(0, kMainClassName, kMainWindowTitle, WS_POPUP, 0, 0, 1024, 768,
                               nullptr, nullptr, instance, nullptr);
  if (!mainWindow) return 0;
  ShowWindow(mainWindow, show);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}
