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

#include "check_lines_win32.h"

namespace {

using checklines::Check;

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

// The floating-point state, read and set directly: the program is built for
// the x87 and calls no SSE itself, so the compiler's own code cannot stand in
// for a driver's.
uint16_t X87Control() {
  uint16_t control;
  asm volatile("fnstcw %0" : "=m"(control));
  return control;
}
uint16_t X87Status() {
  uint16_t status;
  asm volatile("fnstsw %0" : "=m"(status));
  return status;
}
void SetX87Control(uint16_t control) { asm volatile("fldcw %0" : : "m"(control)); }
uint32_t Mxcsr() {
  uint32_t mxcsr;
  asm volatile("stmxcsr %0" : "=m"(mxcsr));
  return mxcsr;
}
void SetMxcsr(uint32_t mxcsr) { asm volatile("ldmxcsr %0" : : "m"(mxcsr)); }

// The program's own settings: every exception masked, nothing pending.
constexpr uint16_t kX87Control = 0x037f;
constexpr uint32_t kMxcsr = 0x1f80;
constexpr uint16_t kX87ZeroDivideMask = 0x0004;
constexpr uint32_t kMxcsrZeroDivideMask = 0x0200;
// Exception flags, the summary bit and busy of the x87 status word.
constexpr uint16_t kX87Pending = 0x80bf;

volatile double g_one = 1.0, g_zeroDouble = 0.0, g_doubleSink = 0.0;
volatile float g_oneFloat = 1.0f, g_zeroFloat = 0.0f, g_floatSink = 0.0f;

// x87 division by zero with that exception unmasked: fdiv only marks it,
// the fwait raises it.
void X87DivideByZero(void*) {
  SetX87Control(kX87Control & ~kX87ZeroDivideMask);
  g_doubleSink = g_one / g_zeroDouble;
  asm volatile("fwait");
}
// value / divisor by the SSE unit's divss, whatever the compiler would pick.
__attribute__((target("sse"))) float SseDivide(float value, float divisor) {
  asm volatile("movss %0, %%xmm0\n\tdivss %1, %%xmm0\n\tmovss %%xmm0, %0"
               : "+m"(value)
               : "m"(divisor)
               : "xmm0");
  return value;
}
// SSE division by zero with that exception unmasked: raised by the divide.
void SseDivideByZero(void*) {
  SetMxcsr(kMxcsr & ~kMxcsrZeroDivideMask);
  g_floatSink = SseDivide(g_oneFloat, g_zeroFloat);
}
// A callee that unmasks everything, rounds towards zero and returns.
void LeaveFloatUnmasked(void*) {
  SetX87Control(0x0c40);
  SetMxcsr(0x6000);
}

// Floating-point work of the program after the guard, with a division by
// zero that is masked again: infinity, no exception.
bool FloatWorkAfterTheGuard() {
  g_doubleSink = g_one / g_zeroDouble;
  asm volatile("fwait");
  const float value = SseDivide(g_oneFloat, g_zeroFloat);
  return g_doubleSink > 1e300 && value > 1e30f;
}

std::string FloatState() {
  char text[64];
  std::snprintf(text, sizeof text, "control 0x%04x status 0x%04x mxcsr 0x%04lx", X87Control(),
                X87Status(), static_cast<unsigned long>(Mxcsr()));
  return text;
}

void FloatChecks() {
  if (!IsProcessorFeaturePresent(PF_XMMI_INSTRUCTIONS_AVAILABLE)) {
    Check(false, "the processor has SSE", "the floating-point checks need it");
    return;
  }
  struct Case {
    const char* name;
    void (*callee)(void*);
    bool faults;
  };
  const Case cases[] = {
      {"an x87 division by zero, unmasked", X87DivideByZero, true},
      {"an SSE division by zero, unmasked", SseDivideByZero, true},
      {"a callee that leaves every exception unmasked", LeaveFloatUnmasked, false},
  };
  for (const Case& c : cases) {
    asm volatile("fnclex");
    SetX87Control(kX87Control);
    SetMxcsr(kMxcsr);
    const DWORD code = RunFaultGuarded(c.callee, nullptr);
    const std::string after = FloatState();
    const std::string name(c.name);
    if (c.faults) {
      const bool isFloatFault =
          code == EXCEPTION_FLT_DIVIDE_BY_ZERO || code == 0xC00002B4 || code == 0xC00002B5;
      Check(isFloatFault, (name + ": the fault is caught").c_str(), Hex(code));
    } else {
      Check(code == 0, (name + ": the call returns").c_str(), Hex(code));
    }
    Check(X87Control() == kX87Control && Mxcsr() == kMxcsr && (X87Status() & kX87Pending) == 0,
          (name + ": the floating-point state is the caller's again").c_str(), after);
    // Were an exception left pending or unmasked, this would end the helper.
    Check(FloatWorkAfterTheGuard(), (name + ": floating-point work goes on after").c_str());
  }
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
  answer = PrintPicDibBottom(page, dc, rc, rc);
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
  FloatChecks();
  if (argc > 1) RenderingChecks(argv[1]);
  return checklines::Finish();
}
