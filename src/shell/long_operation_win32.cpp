#include "shell/long_operation_win32.h"

#include "shell/app_state_win32.h"
#include "shell/input_win32.h"

namespace {

// The window covers the screen from (0, 0): screen and client points agree.
void RepostMousePosition(HWND window) {
  POINT at = {};
  GetCursorPos(&at);
  mousePoint.x = at.x;
  mousePoint.y = at.y;
  PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
}

}  // namespace

LongOperation::LongOperation(HWND window, int32_t& busy) : m_window(window), m_busy(busy) {
  PutUpCursor(waitCursor);
  EnableWindow(m_window, FALSE);
  ++m_busy;
}

LongOperation::~LongOperation() {
  --m_busy;
  EnableWindow(m_window, TRUE);
  FlushInput(m_window);
  RepostMousePosition(m_window);
  SetFocus(m_window);
}

void PrintJobScope::JobStarting() { m_operation.emplace(m_window, modalRunning); }
