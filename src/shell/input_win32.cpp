// Mouse and keyboard of the main window, and the three commands that act on
// the page. Around a fill or a clearing the window is disabled under the
// hourglass, and whatever the child pressed meanwhile is thrown away.
#include "shell/input_win32.h"

#include "diag/log.h"
#include "page/load_pages_win32.h"
#include "page/page_list.h"
#include "shell/app_state_win32.h"
#include "shell/long_operation_win32.h"
#include "ui/controls.h"
#include "ui/frame_win32.h"

MousePoint mousePoint;

namespace {

constexpr DWORD kFlashMillis = 125;

bool OnPage(int x, int y) {
  return x >= kPageLeft && x < kPageLeft + kPageWidth && y >= kPageTop &&
         y < kPageTop + kPageHeight;
}

// Blocks the thread and dispatches nothing, like a sleep, but as a wait the
// window system sees: under Wine only such a wait puts what was drawn (the
// pressed button) on the screen before the pause ends.
void PauseThread(DWORD millis) { MsgWaitForMultipleObjects(0, nullptr, FALSE, millis, 0); }

// Flashes the button with `id` and posts its command.
void PressButton(HWND window, int id, DWORD pauseAfter) {
  const ButtonDef* row = FindCommandButton(id);
  if (row && row->window) FlashButton(row->window);
  if (pauseAfter) PauseThread(pauseAfter);
  PostMessageA(window, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

// Saves the page being left and loads the next one that loads in the
// direction of `step` (the one just left last), then shows the page in memory
// with its title.
void TurnAndShow(HWND window, int step) {
  TurnPage(step);
  DrawToWindow(Pages(), window);
  HDC dc = GetDC(window);
  DrawTitle(dc, dc, hbmTitles, pageCounter.GetTitleIndex());
  ReleaseDC(window, dc);
  SetFocus(window);
}

}  // namespace

void FlashButton(HWND button) {
  SendMessageA(button, BM_SETSTATE, TRUE, 0);
  PauseThread(kFlashMillis);
  SendMessageA(button, BM_SETSTATE, FALSE, 0);
}

LRESULT OnLButtonDown(HWND window, WPARAM, LPARAM lParam) {
  const int x = static_cast<int>(LOWORD(lParam)) - kPageLeft;
  const int y = static_cast<int>(HIWORD(lParam)) - kPageTop;
  if (!Pages().IsPointOnDIBFillLocation(x, y, colourNumber)) return 0;
  {
    LongOperation fill(window, animationRunning);
    LogMessage("OnLButtonDown : fill from x %i y %i", x, y);
    FillAt(Pages(), window, x, y, colourNumber);
    Pages().MarkColoured();
  }
  LogMessage("OnLButtonDown : fill done after %u points", animationTiming.pointsProcessed);
  return 0;
}

LRESULT OnMouseMove(HWND, WPARAM, LPARAM lParam) {
  if (screenState != SCREEN_COLOURING) return 0;
  mousePoint.x = LOWORD(lParam);
  mousePoint.y = HIWORD(lParam);
  PutUpCursor(OnPage(mousePoint.x, mousePoint.y) ? editCursor : arrowCursor);
  return 0;
}

LRESULT OnChar(HWND window, WPARAM wParam, LPARAM) {
  if (screenState == SCREEN_COLOURING) {
    switch (wParam) {
      case 'Q':
      case 'q':
        PressButton(window, ID_QUIT, kFlashMillis);
        break;
      case 'P':
      case 'p':
        PressButton(window, ID_PRINT, 0);
        break;
      case 'C':
      case 'c':
        PressButton(window, ID_CLEAR, 0);
        break;
      case 'I':
      case 'i':
        PressButton(window, ID_INFO, 0);
        break;
      default:
        break;
    }
  }
  SetFocus(window);
  return 0;
}

LRESULT OnKeyDown(HWND window, WPARAM key, LPARAM) {
  const bool colouring = screenState == SCREEN_COLOURING;
  switch (key) {
    case VK_RETURN:
    case VK_SPACE:
      if (!colouring) PressButton(window, ID_INTRO_OK, 0);
      break;
    case VK_PRIOR:
    case VK_UP:
      if (colouring) PressButton(window, ID_PAGE_UP, 0);
      break;
    case VK_NEXT:
    case VK_DOWN:
      if (colouring) PressButton(window, ID_PAGE_DOWN, 0);
      break;
    default:
      break;
  }
  return 0;
}

LRESULT OnClear(HWND window) {
  if (Pages().IsCleared()) return 0;
  {
    LongOperation clearing(window, animationRunning);
    LogMessage("OnClear : clearing");
    ClearPage(Pages(), window);  // marks the page cleared when it was
  }
  LogMessage("OnClear : clearing done after %u points", animationTiming.pointsProcessed);
  return 0;
}

LRESULT OnPageUp(HWND window) {
  TurnAndShow(window, -1);
  return 0;
}

LRESULT OnPageDown(HWND window) {
  TurnAndShow(window, +1);
  return 0;
}
