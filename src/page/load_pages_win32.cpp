// Painting the page and the animation host of the fill and the clearing.
#include "page/load_pages_win32.h"

#include "base/layout.h"
#include "diag/log.h"
#include "sound/wave_win32.h"

static_assert(sizeof(MYBITMAPINFO) == sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD),
              "the page's info record is a BITMAPINFO with 256 colours");
static_assert(sizeof(PageFileHeader) == sizeof(BITMAPFILEHEADER), "file header layout");

namespace {

const BITMAPINFO* AsBitmapInfo(const MYBITMAPINFO& info) {
  return reinterpret_cast<const BITMAPINFO*>(&info);
}

class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// The performance counter: precise on every system since XP, and under Wine,
// where the tick count moves in steps of 1 ms or 16 ms depending on whether a
// multimedia timer runs.
uint64_t CounterMicroseconds() {
  static LONGLONG frequency = [] {
    LARGE_INTEGER f;
    return QueryPerformanceFrequency(&f) && f.QuadPart > 0 ? f.QuadPart : 0;
  }();
  if (frequency == 0) return static_cast<uint64_t>(GetTickCount()) * 1000;
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  // Whole seconds and the rest apart, so that the product cannot overflow.
  const uint64_t count = static_cast<uint64_t>(now.QuadPart);
  const uint64_t f = static_cast<uint64_t>(frequency);
  return count / f * 1000000 + count % f * 1000000 / f;
}

class Win32AnimationHost : public AnimationHost {
 public:
  Win32AnimationHost(LoadPages& pages, HWND window) : pages_(pages), window_(window) {}
  uint64_t Microseconds() override { return CounterMicroseconds(); }
  void Repaint() override { DrawToWindow(pages_, window_); }
  bool DispatchOneMessage() override {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
      // The program is ending: hand the quit on to the message loop and stop.
      PostQuitMessage(static_cast<int>(msg.wParam));
      stopped_ = true;
      return false;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return true;
  }
  bool Stopped() override { return stopped_; }
  void PlayWave(int id) override { ::PlayWave(id); }
  void PlayWaveLoop(int id) override { ::PlayWaveLoop(id); }
  void StopWave() override { ::StopWave(); }

 private:
  LoadPages& pages_;
  HWND window_;
  bool stopped_ = false;
};

}  // namespace

int Draw(const LoadPages& pages, HDC dc) {
  if (!pages.m_lpDib) return 0;
  const int W = pages.Width(), H = pages.Height();
  int lines = StretchDIBits(dc, kPageLeft, kPageTop, W, H, 0, 0, W, H, pages.m_lpDib,
                            AsBitmapInfo(pages.m_bmp), DIB_RGB_COLORS, SRCCOPY);
  if (lines == static_cast<int>(GDI_ERROR)) {
    LogLastError();
    return 0;
  }
  return 1;
}

int DrawToWindow(const LoadPages& pages, HWND window) {
  WindowDc dc(window);
  return Draw(pages, dc.get());
}

void FillAt(LoadPages& pages, HWND window, int x, int y, int colour) {
  Win32AnimationHost host(pages, window);
  pages.FillAt(host, x, y, colour);
}

int ClearPage(LoadPages& pages, HWND window) {
  Win32AnimationHost host(pages, window);
  return pages.ClearPage(host);
}
