// t14faultguard.exe: runs the fault guard of print rendering under Wine and
// says what it saw, one line per check ("ok <name>" or "FAIL <name>: why");
// the exit code is the number of failed checks. Argument: a page file, for
// the rendering checks. It writes log.txt into the current folder.
#include <intrin.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "diag/log.h"
#include "page/load_pages.h"
#include "print/fault_guard_win32.h"
#include "print/printer_stretch_win32.h"

namespace {

int g_failures = 0;

void Check(bool ok, const char* name, const std::string& why = "") {
  if (ok) {
    std::printf("ok %s\n", name);
  } else {
    std::printf("FAIL %s: %s\n", name, why.c_str());
    ++g_failures;
  }
  std::fflush(stdout);
}

std::string Hex(DWORD code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(code));
  return text;
}

uintptr_t Chain() { return __readfsdword(0); }

volatile int* volatile g_nowhere = nullptr;
volatile int g_zero = 0;
volatile int g_sink = 0;

void WriteNowhere(void*) { *g_nowhere = 1; }
void DivideByZero(void*) { g_sink = 7 / g_zero; }
void ReturnNormally(void* arg) { *static_cast<int*>(arg) = 42; }
// A callee with a guard of its own handles its fault itself.
void FaultHandledInside(void* arg) {
  *static_cast<DWORD*>(arg) = RunFaultGuarded(WriteNowhere, nullptr);
}
void ThrowCpp(void*) { throw 5; }

int FaultingDraw(HDC__*, const PlaceRect&, int, int, const uint8_t*, const MYBITMAPINFO&) {
  *g_nowhere = 1;
  return 0;
}
int FaultingStretch(HDC__* dc, const PlaceRect& rc, int w, int h, const uint8_t* bits,
                    const MYBITMAPINFO& header) {
  return GuardedStretch(FaultingDraw, dc, rc, w, h, bits, header);
}

bool Logged(const char* text) {
  FILE* file = std::fopen("log.txt", "rb");
  if (!file) return false;
  std::string all;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) all.append(buffer, n);
  std::fclose(file);
  return all.find(text) != std::string::npos;
}

void GuardChecks() {
  const uintptr_t chain = Chain();
  DWORD code = RunFaultGuarded(WriteNowhere, nullptr);
  Check(code == EXCEPTION_ACCESS_VIOLATION, "access violation is caught", Hex(code));
  Check(Chain() == chain, "exception chain restored after a fault");

  code = RunFaultGuarded(DivideByZero, nullptr);
  Check(code == EXCEPTION_INT_DIVIDE_BY_ZERO, "division by zero is caught", Hex(code));

  int value = 0;
  code = RunFaultGuarded(ReturnNormally, &value);
  Check(code == 0 && value == 42, "a call that returns answers 0", Hex(code));

  DWORD inner = 0;
  code = RunFaultGuarded(FaultHandledInside, &inner);
  Check(code == 0 && inner == EXCEPTION_ACCESS_VIOLATION,
        "a fault handled inside the call stays there", Hex(code) + " inner " + Hex(inner));

  bool caught = false;
  try {
    RunFaultGuarded(ThrowCpp, nullptr);
  } catch (int) {
    caught = true;
  }
  Check(caught && Chain() == chain, "a C++ exception passes through and leaves the chain");

  int faults = 0;
  for (int i = 0; i < 2000; ++i) faults += RunFaultGuarded(WriteNowhere, nullptr) != 0;
  Check(faults == 2000 && Chain() == chain, "the guard holds over 2000 faults",
        std::to_string(faults));
}

void RenderingChecks(const char* pagePath) {
  LoadPages page;
  page.BuildPalette();
  if (!page.LoadCOL(pagePath)) {
    Check(false, "page loads", pagePath);
    return;
  }
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 1200, 900);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const PlaceRect rc = {100, 100, 1000, 697};
  const size_t size = static_cast<size_t>(page.Width()) * page.Height();
  std::string before(reinterpret_cast<const char*>(page.m_lpDib), size);

  LogStart();
  int answer = page.PrintPicDibBottom(dc, rc, rc, FaultingStretch);
  Check(answer == 0, "a fault in the driver makes the rendering answer 0", std::to_string(answer));
  Check(Logged("LoadPages::PrintPicDibBottom :  ERROR3: StretchDIBits nError 0 (lines) == "
               "biHeight 600 ; GDI_ERROR -1"),
        "the fault is logged as ERROR3");
  Check(Logged("StretchDIBits : fault 0xc0000005 inside the printer driver"),
        "the fault's code is logged");

  LogStart();
  answer = page.PrintPicDibBottom(dc, rc, rc);
  Check(answer == 1, "the program's own stretching call draws", std::to_string(answer));
  Check(Logged("after StretchDIBits NO ERROR: LINES PRINTED: nError 600 (lines) == biHeight 600"),
        "the drawn lines are logged");
  // The frame's black band lands at the placement's corner.
  const COLORREF corner = GetPixel(dc, rc.left + 2, rc.top + 2);
  Check(corner == RGB(0, 0, 0), "the frame is drawn", Hex(corner));
  Check(std::memcmp(before.data(), page.m_lpDib, size) == 0, "the page is left as it was");

  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

}  // namespace

int main(int argc, char** argv) {
  // A fault must not bring up Wine's crash dialog if a check goes wrong.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  GuardChecks();
  if (argc > 1) RenderingChecks(argv[1]);
  std::printf("%d failed\n", g_failures);
  return g_failures;
}
