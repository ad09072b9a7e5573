// t14probe.exe: a small Windows console program the end-to-end tests run
// beside the program under test, to look at and poke its windows from inside
// the same Wine session. One command per run; answers on stdout; exit code 0
// on success, 1 when the window asked for is not there, 2 on bad usage.
//
//   state              found iconic enabled visible foreground x y width height
//   minimize | restore | disable | enable
//   command ID         posts WM_COMMAND ID to the main window
//   sendcommand ID N   sends WM_COMMAND ID to the main window N times, each waited for
//   repaint N          N whole-window repaints of the main window, each waited for
//   message MSG W L    sends message MSG with parameters W and L, prints the result
//   post MSG W L       posts message MSG with parameters W and L
//   endsession         WM_QUERYENDSESSION, then WM_ENDSESSION with TRUE
//   msgbox CAPTION     the text of the message box captioned CAPTION
//   windows            every visible top-level window: class, caption, enabled, owner is main
//   children           the main window's children: class, id, x y width height, text
//   foreground MS      a window of its own takes the foreground for MS milliseconds,
//                      then closes; prints foreground=0|1 for the main window meanwhile
//   hold FILE MS [WATCH TEXT]  opens FILE as a virus scanner does (reading, no
//                      delete sharing), prints "held", keeps it open for MS
//                      milliseconds (counted from when the file WATCH holds TEXT, if
//                      given; at most 20 s waiting for that), closes it and prints
//                      seen=0|1
//   dpi                the screen's logical pixels per inch: logpixels=N
//   ondisabled ACTION [ARGS]  prints "watching" once the main window exists, waits
//                      (at most 120 s) until it is disabled (a fill or a clearing
//                      runs) and then acts at once: "minimize-restore", "post MSG W
//                      L", or "start EXE" (starts EXE from the current folder and
//                      waits for its end, printing exit=N); then prints
//                      enabled=0|1, the window's state once the action is done
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

HWND MainWindow() { return FindWindowA("TINTALOWIN14", nullptr); }

struct BoxSearch {
  const char* caption;
  HWND found;
};

BOOL CALLBACK FindBox(HWND window, LPARAM param) {
  BoxSearch* search = reinterpret_cast<BoxSearch*>(param);
  char cls[64] = {}, text[256] = {};
  GetClassNameA(window, cls, sizeof cls);
  GetWindowTextA(window, text, sizeof text);
  if (std::strcmp(cls, "#32770") == 0 && std::strcmp(text, search->caption) == 0 &&
      IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK PrintTopLevel(HWND window, LPARAM main) {
  if (!IsWindowVisible(window)) return TRUE;
  char cls[64] = {}, text[256] = {};
  GetClassNameA(window, cls, sizeof cls);
  GetWindowTextA(window, text, sizeof text);
  std::printf("%s\t%s\t%d\t%d\n", cls, text, IsWindowEnabled(window) ? 1 : 0,
              GetWindow(window, GW_OWNER) == reinterpret_cast<HWND>(main) ? 1 : 0);
  return TRUE;
}

BOOL CALLBACK PrintChild(HWND window, LPARAM) {
  char cls[64] = {}, text[256] = {};
  GetClassNameA(window, cls, sizeof cls);
  GetWindowTextA(window, text, sizeof text);
  RECT r;
  GetWindowRect(window, &r);
  std::printf("%s\t%d\t%ld %ld %ld %ld\t%s\n", cls, GetDlgCtrlID(window), r.left, r.top,
              r.right - r.left, r.bottom - r.top, text);
  return TRUE;
}

// A sent message returns once the window's thread has handled it, and a
// thread handles its sent messages only between its own messages, so this
// waits until the program is idle again.
bool Sync(HWND window) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &result) != 0;
}

int Repaint(HWND window, int times) {
  for (int i = 0; i < times; ++i) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    if (!Sync(window)) return 1;
  }
  return 0;
}

int SendCommand(HWND window, int id, int times) {
  for (int i = 0; i < times; ++i) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, WM_COMMAND, static_cast<WPARAM>(id), 0, SMTO_NORMAL, 20000,
                             &result))
      return 1;
  }
  return Sync(window) ? 0 : 1;
}

// Whether the file `path` holds `text` now.
bool FileHolds(const char* path, const char* text) {
  HANDLE file =
      CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  static char bytes[1 << 20];
  DWORD read = 0;
  const bool ok = ReadFile(file, bytes, sizeof bytes - 1, &read, nullptr) != 0;
  CloseHandle(file);
  if (!ok) return false;
  bytes[read] = '\0';
  return std::strstr(bytes, text) != nullptr;
}

// Needs no window of the program: it holds a file.
int Hold(const char* file, DWORD millis, const char* watch, const char* text) {
  HANDLE held = CreateFileA(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) {
    std::printf("cannot open %s: %lu\n", file, static_cast<unsigned long>(GetLastError()));
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  bool seen = false;
  if (watch) {
    const DWORD giveUp = GetTickCount() + 20000;
    while (!(seen = FileHolds(watch, text)) && static_cast<LONG>(GetTickCount() - giveUp) < 0)
      Sleep(2);
  }
  Sleep(millis);
  CloseHandle(held);
  std::printf("seen=%d\n", seen ? 1 : 0);
  std::fflush(stdout);
  return 0;
}

// Started before the action that disables the main window, so that the
// interruption comes inside it however short it is.
int OnDisabled(int argc, char** argv) {
  HWND main = nullptr;
  const DWORD giveUp = GetTickCount() + 120000;
  auto inTime = [&] { return static_cast<LONG>(GetTickCount() - giveUp) < 0; };
  while (!(main = MainWindow()) && inTime()) Sleep(1);
  if (!main) {
    std::printf("found=0\n");
    return 1;
  }
  std::printf("watching\n");
  std::fflush(stdout);
  while (IsWindowEnabled(main) && inTime()) Sleep(1);
  if (IsWindowEnabled(main)) {
    std::printf("never disabled\n");
    return 1;
  }
  const char* action = argv[2];
  if (std::strcmp(action, "minimize-restore") == 0) {
    ShowWindow(main, SW_MINIMIZE);
    ShowWindow(main, SW_RESTORE);
  } else if (std::strcmp(action, "post") == 0 && argc >= 6) {
    PostMessageA(main, static_cast<UINT>(std::strtoul(argv[3], nullptr, 0)),
                 static_cast<WPARAM>(std::strtoul(argv[4], nullptr, 0)),
                 static_cast<LPARAM>(std::strtol(argv[5], nullptr, 0)));
  } else if (std::strcmp(action, "start") == 0 && argc >= 4) {
    // The working folder's copy, not one beside the probe.
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof folder, folder);
    char commandLine[2 * MAX_PATH + 4];
    std::snprintf(commandLine, sizeof commandLine, "\"%s\\%s\"", folder, argv[3]);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started)) {
      std::printf("cannot start %s: %lu\n", argv[3], static_cast<unsigned long>(GetLastError()));
      return 1;
    }
    CloseHandle(started.hThread);
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(started.hProcess, 60000) == WAIT_OBJECT_0)
      GetExitCodeProcess(started.hProcess, &code);
    CloseHandle(started.hProcess);
    std::printf("exit=%lu\n", static_cast<unsigned long>(code));
  } else {
    return 2;
  }
  std::printf("enabled=%d\n", IsWindowEnabled(main) ? 1 : 0);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const char* cmd = argv[1];
  if (std::strcmp(cmd, "hold") == 0) {
    if (argc != 4 && argc != 6) return 2;
    return Hold(argv[2], std::strtoul(argv[3], nullptr, 0), argc == 6 ? argv[4] : nullptr,
                argc == 6 ? argv[5] : nullptr);
  }
  if (std::strcmp(cmd, "ondisabled") == 0) {
    if (argc < 3) return 2;
    return OnDisabled(argc, argv);
  }
  if (std::strcmp(cmd, "msgbox") == 0) {
    if (argc < 3) return 2;
    BoxSearch search = {argv[2], nullptr};
    EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
    if (!search.found) return 1;
    char text[1024] = {};
    GetDlgItemTextA(search.found, 0xFFFF, text, sizeof text);
    std::printf("%s\n", text);
    return 0;
  }
  if (std::strcmp(cmd, "dpi") == 0) {
    HDC screen = GetDC(nullptr);
    std::printf("logpixels=%d\n", GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
    return 0;
  }
  HWND main = MainWindow();
  if (std::strcmp(cmd, "windows") == 0) {
    EnumWindows(PrintTopLevel, reinterpret_cast<LPARAM>(main));
    return 0;
  }
  if (!main) {
    std::printf("found=0\n");
    return 1;
  }
  if (std::strcmp(cmd, "repaint") == 0) {
    if (argc != 3) return 2;
    return Repaint(main, std::atoi(argv[2]));
  }
  if (std::strcmp(cmd, "sendcommand") == 0) {
    if (argc != 4) return 2;
    return SendCommand(main, std::atoi(argv[2]), std::atoi(argv[3]));
  }
  if (std::strcmp(cmd, "state") == 0) {
    RECT r;
    GetWindowRect(main, &r);
    std::printf("found=1 iconic=%d enabled=%d visible=%d foreground=%d rect=%ld,%ld,%ld,%ld\n",
                IsIconic(main) ? 1 : 0, IsWindowEnabled(main) ? 1 : 0,
                IsWindowVisible(main) ? 1 : 0, GetForegroundWindow() == main ? 1 : 0, r.left, r.top,
                r.right - r.left, r.bottom - r.top);
  } else if (std::strcmp(cmd, "minimize") == 0) {
    ShowWindow(main, SW_MINIMIZE);
  } else if (std::strcmp(cmd, "restore") == 0) {
    ShowWindow(main, SW_RESTORE);
  } else if (std::strcmp(cmd, "disable") == 0) {
    EnableWindow(main, FALSE);
  } else if (std::strcmp(cmd, "enable") == 0) {
    EnableWindow(main, TRUE);
  } else if (std::strcmp(cmd, "command") == 0 && argc >= 3) {
    PostMessageA(main, WM_COMMAND, static_cast<WPARAM>(std::strtoul(argv[2], nullptr, 0)), 0);
  } else if (std::strcmp(cmd, "message") == 0 && argc >= 5) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(main, static_cast<UINT>(std::strtoul(argv[2], nullptr, 0)),
                        static_cast<WPARAM>(std::strtoul(argv[3], nullptr, 0)),
                        static_cast<LPARAM>(std::strtol(argv[4], nullptr, 0)), SMTO_NORMAL, 10000,
                        &result);
    std::printf("%lu\n", static_cast<unsigned long>(result));
  } else if (std::strcmp(cmd, "post") == 0 && argc >= 5) {
    PostMessageA(main, static_cast<UINT>(std::strtoul(argv[2], nullptr, 0)),
                 static_cast<WPARAM>(std::strtoul(argv[3], nullptr, 0)),
                 static_cast<LPARAM>(std::strtol(argv[4], nullptr, 0)));
  } else if (std::strcmp(cmd, "endsession") == 0) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(main, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 10000, &result);
    SendMessageTimeoutA(main, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 10000, &result);
  } else if (std::strcmp(cmd, "foreground") == 0 && argc >= 3) {
    HWND own = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "t14probe", WS_POPUP | WS_VISIBLE, 0, 0, 64,
                               64, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    SetForegroundWindow(own);
    DWORD until = GetTickCount() + std::strtoul(argv[2], nullptr, 0);
    MSG msg;
    while (static_cast<LONG>(GetTickCount() - until) < 0) {
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      Sleep(10);
    }
    std::printf("foreground=%d\n", GetForegroundWindow() == main ? 1 : 0);
    DestroyWindow(own);
  } else if (std::strcmp(cmd, "children") == 0) {
    EnumChildWindows(main, PrintChild, 0);
  } else {
    return 2;
  }
  std::fflush(stdout);
  return 0;
}
