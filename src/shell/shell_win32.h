#pragma once
// The shell's own pieces, shared by its files: the instance guard, the main
// window's life and its window procedure.
#include <windows.h>

#include <cstdint>

// Keeps the named mutex open for the life of the process; its existence is
// what tells a later start that the program already runs.
class InstanceGuard {
 public:
  InstanceGuard() = default;
  InstanceGuard(const InstanceGuard&) = delete;
  InstanceGuard& operator=(const InstanceGuard&) = delete;
  virtual ~InstanceGuard();

  // True when this process is the first instance. Otherwise the first
  // instance's window (if it has stored one) is restored and brought
  // forward, and asked to enable itself when nothing holds it disabled.
  bool Claim(const char* name);

 private:
  HANDLE m_mutex = nullptr;
};

extern InstanceGuard instanceGuard;

// The mutex name: class name, "S", then the build's GUID suffix.
constexpr int kMutexNameLength = 50;
void BuildMutexName(char (&name)[64]);

// The first instance's main window, in the section shared by all processes
// running this program.
void StoreSharedWindow(HWND window);
HWND ReadSharedWindow();

void RegisterMainClass(HINSTANCE instance);
HWND CreateMainWindow(HINSTANCE instance, int show);
bool EnterFullScreen(HWND window);
void LeaveFullScreen();

LRESULT OnCreate(HWND window);
LRESULT OnDestroy(HWND window);

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void OnPaint(HWND window);
LRESULT OnCommand(HWND window, int id);
void OnIntroOK(HWND window);

// The first 4 bytes of "printer.dta", read by OnIntroOK; nothing uses them.
extern int32_t printerDtaValue;
