// Program entry: one instance, the main window, the music, the message loop.
// The test build also starts the log so the end-to-end tests can read it.
#include "diag/log.h"
#include "music/music_win32.h"
#include "shell/shell_win32.h"
#include "shell/system_dlls_win32.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  // Before anything loads a DLL by name.
  LoadSystemDlls();
  char mutexName[64];
  BuildMutexName(mutexName);
  if (!instanceGuard.Claim(mutexName)) return 0;
#ifdef TINTALO_TEST_BUILD
  // After the guard, so that a second start never empties the first's log.
  LogStart();
#endif
  LogMissingSystemDlls();
  RegisterMainClass(instance);
  HWND window = CreateMainWindow(instance, show);
  if (!window) return 0;
  music.Start(musicFiles, window);
  music.SetStarted();
  MSG msg = {};
  BOOL got;
  while ((got = GetMessageA(&msg, nullptr, 0, 0)) != 0) {
    if (got == -1) return 0;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // A quit that came from outside (not from OnDestroy) leaves the window:
  // destroy it so the display mode and the rest are put back as usual.
  if (IsWindow(window)) DestroyWindow(window);
  music.Stop();  // already closed when the window went; a quit from elsewhere too
  return static_cast<int>(msg.wParam);
}
