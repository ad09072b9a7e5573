// Test build only: signs in the log that the end-to-end tests wait for
// instead of guessing a time.
//
// - "TestBuild : WM_DRAWITEM <id> pressed": a button was drawn in its pressed
//   look (a key flashes it for only 125 ms, too short to catch on screen).
// - "TestBuild : WM_ENABLE <0|1>": the main window was disabled or enabled
//   (around a fill, a clearing, a paint of the colouring screen, a dialog).
// - "TestBuild : input open <n>": after the main window was enabled again,
//   the main thread had nothing left to do: every flush of the input that
//   came with it is over, so a key pressed from now on arrives. It is a
//   WM_TIMER, which is only taken once no sent, posted, input or paint
//   message waits.
// - "TestBuild : intro open": the intro's OK button exists, the main thread
//   has nothing left to do, and the main window is the foreground window
//   with the keyboard focus, so Enter or Space pressed from now on reaches
//   the intro.
// - "TestBuild : dialog open <caption>: <text>": a dialog of the main thread
//   (a message box, the about box, the ending screen) is the foreground
//   window and holds the keyboard focus, so a key pressed from now on
//   reaches it; <text> is a message box's text (empty for other dialogs).
// - "TestBuild : sync <n>": the posted message kSyncMessage with wParam n was
//   taken from the queue and then the main thread had nothing left to do, so
//   everything posted before it has been handled, and so has the input that
//   was already on its way (a key sent just before): posted messages are
//   taken ahead of input, so the line waits for a WM_TIMER, which comes only
//   once no input is left (posted by the tests' probe: "post 32783 n 0").
#include <windows.h>

#include <cstring>

#include "diag/log.h"
#include "base/app_ids.h"

namespace {

constexpr UINT kSyncMessage = WM_APP + 15;
constexpr UINT_PTR kIdleTimer = 0x7E57;
constexpr UINT_PTR kIntroTimer = 0x7E58;
constexpr UINT_PTR kSyncTimer = 0x7E59;
constexpr UINT_PTR kDialogTimer = 0x7E5A;
int inputOpens = 0;
// The sync markers taken whose line is still to come, oldest first.
unsigned syncFirst = 0, syncCount = 0;

bool IsMainWindow(HWND window) {
  char cls[32] = {};
  return window && GetClassNameA(window, cls, sizeof cls) && std::strcmp(cls, kMainClassName) == 0;
}

LRESULT CALLBACK WatchSent(int code, WPARAM wParam, LPARAM lParam) {
  const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION) {
    if (sent->message == WM_DRAWITEM) {
      const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(sent->lParam);
      if (item && item->CtlType == ODT_BUTTON && (item->itemState & ODS_SELECTED))
        LogMessage("TestBuild : WM_DRAWITEM %u pressed", item->CtlID);
    } else if (sent->message == WM_INITDIALOG) {
      SetTimer(sent->hwnd, kDialogTimer, USER_TIMER_MINIMUM, nullptr);
    } else if (sent->message == WM_ENABLE && IsMainWindow(sent->hwnd)) {
      LogMessage("TestBuild : WM_ENABLE %i", sent->wParam ? 1 : 0);
      if (sent->wParam) SetTimer(sent->hwnd, kIdleTimer, USER_TIMER_MINIMUM, nullptr);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK WatchTaken(int code, WPARAM removed, LPARAM lParam) {
  MSG* msg = reinterpret_cast<MSG*>(lParam);
  if (code == HC_ACTION && removed == PM_REMOVE) {
    if (msg->message == WM_TIMER && msg->wParam == kIdleTimer) {
      KillTimer(msg->hwnd, kIdleTimer);
      LogMessage("TestBuild : input open %i", ++inputOpens);
    } else if (msg->message == WM_TIMER && msg->wParam == kIntroTimer) {
      // Until the window is active the keyboard goes elsewhere; the timer
      // comes round again until it is.
      if (GetForegroundWindow() == msg->hwnd && GetFocus() == msg->hwnd) {
        KillTimer(msg->hwnd, kIntroTimer);
        LogMessage("TestBuild : intro open");
      }
    } else if (msg->message == WM_CREATE_INTRO_OK && IsMainWindow(msg->hwnd)) {
      SetTimer(msg->hwnd, kIntroTimer, USER_TIMER_MINIMUM, nullptr);
    } else if (msg->message == WM_COMMAND && LOWORD(msg->wParam) == ID_INTRO_OK &&
               IsMainWindow(msg->hwnd)) {
      KillTimer(msg->hwnd, kIntroTimer);  // the intro is being left
    } else if (msg->message == WM_TIMER && msg->wParam == kDialogTimer) {
      // Comes round again until the dialog has the keyboard.
      const HWND focus = GetFocus();
      if (GetForegroundWindow() == msg->hwnd && focus &&
          (focus == msg->hwnd || IsChild(msg->hwnd, focus))) {
        KillTimer(msg->hwnd, kDialogTimer);
        char caption[128] = {}, text[512] = {};
        GetWindowTextA(msg->hwnd, caption, sizeof caption);
        GetDlgItemTextA(msg->hwnd, 0xFFFF, text, sizeof text);
        LogMessage("TestBuild : dialog open %s: %s", caption, text);
      }
    } else if (msg->message == kSyncMessage) {
      if (!syncCount) syncFirst = static_cast<unsigned>(msg->wParam);
      ++syncCount;
      SetTimer(msg->hwnd, kSyncTimer, USER_TIMER_MINIMUM, nullptr);
    } else if (msg->message == WM_TIMER && msg->wParam == kSyncTimer) {
      KillTimer(msg->hwnd, kSyncTimer);
      // The tests number their markers one after another.
      for (unsigned i = 0; i < syncCount; ++i) LogMessage("TestBuild : sync %u", syncFirst + i);
      syncCount = 0;
    }
  }
  return CallNextHookEx(nullptr, code, removed, lParam);
}

// Installed before the entry point runs, on the thread that will own the
// main window; the hooks live as long as the process.
struct SignsInstaller {
  SignsInstaller() {
    SetWindowsHookExA(WH_CALLWNDPROC, WatchSent, nullptr, GetCurrentThreadId());
    SetWindowsHookExA(WH_GETMESSAGE, WatchTaken, nullptr, GetCurrentThreadId());
  }
} signsInstaller;

}  // namespace
