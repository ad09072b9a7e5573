// The log's platform on Windows: the multimedia clock, the thread's last
// error and its system text, and the task-modal assertion box.
#include <windows.h>
#include <mmsystem.h>

#include <ctime>

#include "diag/log.h"

namespace {

uint32_t WinMillis() { return timeGetTime(); }
uint32_t WinLastError() { return GetLastError(); }
void WinSetLastError(uint32_t code) { SetLastError(code); }

bool WinErrorText(uint32_t code, std::string* out) {
  char* text = nullptr;
  // The system allocates the text and stores its address through the cast pointer. Inserts are
  // ignored because no arguments are supplied for them.
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                               FORMAT_MESSAGE_ALLOCATE_BUFFER,
                           nullptr, code, 0x0400, reinterpret_cast<char*>(&text), 0, nullptr);
  if (n == 0 || !text) return false;
  out->assign(text);
  // The text has been copied into the string, so the system's buffer must be released here.
  LocalFree(text);
  return true;
}

std::string WinCalendarText() {
  std::time_t now = std::time(nullptr);
  const char* text = std::ctime(&now);
  // The fallback is a newline because ctime's own text ends in one.
  return text ? text : "\n";
}

void WinAssertionBox(const char* text) {
  MessageBeep(0);
  MessageBoxA(nullptr, text, "ASSERTION FAILURE", MB_TASKMODAL | MB_ICONERROR | MB_OKCANCEL);
}

// Its constructor runs during static initialisation, so the Windows functions replace the native
// defaults before main starts.
struct InstallWin32LogPlatform {
  InstallWin32LogPlatform() {
    LogSetPlatform({WinMillis, WinLastError, WinSetLastError, WinErrorText, WinCalendarText,
                    WinAssertionBox});
  }
} installWin32LogPlatform;

}  // namespace
