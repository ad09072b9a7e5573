// Single instance: a named mutex says whether the program runs already, and a
// shared data section hands the first instance's window to later starts.
#include <cstring>

#include "base/app_ids.h"
#include "shell/shell_win32.h"

namespace {

static_assert(sizeof kMutexSuffix - 1 == 37, "a hyphen and a 36-character GUID");
static_assert(sizeof kMainClassName - 1 + 1 + sizeof kMutexSuffix - 1 == kMutexNameLength,
              "class name, S and the suffix");

}  // namespace

// Zero at load; written once by the first instance, read by later ones. The
// section is marked shared, so every process running this exe sees one copy.
HWND sharedMainWindow __attribute__((section(".shr"), shared)) = nullptr;

InstanceGuard instanceGuard;

void StoreSharedWindow(HWND window) { *static_cast<HWND volatile*>(&sharedMainWindow) = window; }

HWND ReadSharedWindow() { return *static_cast<HWND volatile*>(&sharedMainWindow); }

void BuildMutexName(char (&name)[64]) {
  std::strcpy(name, kMainClassName);
  std::strcat(name, "S");
  std::strcat(name, kMutexSuffix);
}

InstanceGuard::~InstanceGuard() {
  if (m_mutex) CloseHandle(m_mutex);
}

bool InstanceGuard::Claim(const char* name) {
  m_mutex = CreateMutexA(nullptr, TRUE, name);
  const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  // Only the mutex's existence matters; it is never held locked.
  if (m_mutex) ReleaseMutex(m_mutex);
  if (!existed) return true;
  HWND first = ReadSharedWindow();
  if (first) {
    if (IsIconic(first)) ShowWindow(first, SW_RESTORE);
    // Forward goes the box the first instance shows, if any, so that it
    // keeps the keyboard; the first instance enables its window itself
    // once no fill, clearing, print job or dialog holds it disabled.
    SetForegroundWindow(GetLastActivePopup(first));
    PostMessageA(first, WM_SECOND_START, 0, 0);
  }
  return false;
}
