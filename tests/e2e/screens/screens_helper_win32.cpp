// t14screens.exe: the screens tests' Windows helper, run beside the program
// in the same Wine session. One command per run, answers on stdout; exit code
// 0 on success, 1 when the program or its window is not found, 2 on bad usage.
//
//   repaint N          N whole-window repaints of the main window, each waited for
//   command ID N       sends WM_COMMAND ID to the main window N times, each waited for
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

HWND MainWindow() { return FindWindowA("TINTALOWIN14", nullptr); }

// A sent message returns once the window's thread has handled it, and a
// thread handles its sent messages only between its own messages, so this
// waits until the program is idle again.
bool Sync(HWND window) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &result) != 0;
}

int Repaint(int times) {
  HWND window = MainWindow();
  if (!window) return 1;
  for (int i = 0; i < times; ++i) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    if (!Sync(window)) return 1;
  }
  return 0;
}

int Command(int id, int times) {
  HWND window = MainWindow();
  if (!window) return 1;
  for (int i = 0; i < times; ++i) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, WM_COMMAND, static_cast<WPARAM>(id), 0, SMTO_NORMAL, 20000,
                             &result))
      return 1;
  }
  return Sync(window) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "repaint") == 0) return Repaint(std::atoi(argv[2]));
  if (argc == 4 && std::strcmp(argv[1], "command") == 0)
    return Command(std::atoi(argv[2]), std::atoi(argv[3]));
  std::fprintf(stderr, "usage: t14screens repaint N | command ID N\n");
  return 2;
}
