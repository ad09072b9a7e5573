// Placeholder input handlers until the screens land: Enter and Space leave
// the intro, nothing else acts.
#include "shell/app_state_win32.h"
#include "shell/input_win32.h"

MousePoint mousePoint;

LRESULT OnLButtonDown(HWND, WPARAM, LPARAM) { return 0; }
LRESULT OnMouseMove(HWND, WPARAM, LPARAM) { return 0; }
LRESULT OnChar(HWND window, WPARAM, LPARAM) {
  SetFocus(window);
  return 0;
}
LRESULT OnKeyDown(HWND window, WPARAM key, LPARAM) {
  if ((key == VK_RETURN || key == VK_SPACE) && screenState != SCREEN_COLOURING) {
    PostMessageA(window, WM_COMMAND, ID_INTRO_OK, 0);
  }
  return 0;
}
LRESULT OnClear(HWND) { return 0; }
LRESULT OnPageUp(HWND) { return 0; }
LRESULT OnPageDown(HWND) { return 0; }
void FlashButton(HWND) {}
