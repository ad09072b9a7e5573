// The references the benchmarks under Wine measure the program against, each
// the least a Windows program can do for the same job:
//   window   a full-screen window that paints itself white; prints
//            "first WM_PAINT" at its first WM_PAINT, then runs until ended
//   timer    a 1 ms periodic multimedia timer with an empty callback, set up
//            as the music sets up its own; prints "timer running", then
//            sleeps until ended
#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <cstdio>
#include <cstring>

namespace {

bool painted = false;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EndPaint(window, &ps);
    if (!painted) {
      painted = true;
      std::printf("first WM_PAINT\n");
      std::fflush(stdout);
    }
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

int Window(HINSTANCE instance) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // Black, as the screen is before anything is drawn: only the paint shows.
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = "BenchReferenceWindow";
  if (!RegisterClassA(&wc)) return 1;
  HWND window = CreateWindowExA(0, wc.lpszClassName, "Reference", WS_POPUP | WS_VISIBLE, 0, 0,
                                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}

void CALLBACK EmptyTimerProc(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}

int Timer() {
  timeBeginPeriod(1);
  if (!timeSetEvent(1, 0, EmptyTimerProc, 0, TIME_PERIODIC | TIME_CALLBACK_FUNCTION)) return 1;
  std::printf("timer running\n");
  std::fflush(stdout);
  for (;;) Sleep(INFINITE);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "window") == 0) return Window(GetModuleHandleA(nullptr));
  if (argc == 2 && std::strcmp(argv[1], "timer") == 0) return Timer();
  std::fprintf(stderr, "usage: t14benchref window | timer\n");
  return 2;
}
