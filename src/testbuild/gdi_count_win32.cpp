// Test build only: on the message kGdiCountMessage sent to any window of the
// main thread, writes the number of GDI objects the process holds to the log,
// so a test can see whether a long run leaks them. Wine answers 0 to
// GetGuiResources; instead every handle index is tried with GetObjectType.
// Wine's handle table is per process and a handle whose upper word is 0
// names whatever object holds that index, so this counts every live object
// (stock objects included, which never change).
#include <windows.h>

#include "diag/log.h"

namespace {

// WM_APP + 14: sent by the tests' probe ("message 32782 0 0").
constexpr UINT kGdiCountMessage = WM_APP + 14;

void LogGdiObjects() {
  int total = 0, dcs = 0, bitmaps = 0, brushes = 0, fonts = 0, pens = 0, regions = 0;
  for (UINT_PTR index = 1; index < 0x10000; ++index) {
    DWORD type = GetObjectType(reinterpret_cast<HGDIOBJ>(index));
    if (!type) continue;
    ++total;
    switch (type) {
      case OBJ_DC:
      case OBJ_MEMDC:
      case OBJ_METADC:
      case OBJ_ENHMETADC:
        ++dcs;
        break;
      case OBJ_BITMAP:
        ++bitmaps;
        break;
      case OBJ_BRUSH:
        ++brushes;
        break;
      case OBJ_FONT:
        ++fonts;
        break;
      case OBJ_PEN:
      case OBJ_EXTPEN:
        ++pens;
        break;
      case OBJ_REGION:
        ++regions;
        break;
      default:
        break;
    }
  }
  LogMessage("TestBuild : GDI objects %i dc %i bitmap %i brush %i font %i pen %i region %i", total,
             dcs, bitmaps, brushes, fonts, pens, regions);
}

LRESULT CALLBACK WatchSentMessages(int code, WPARAM wParam, LPARAM lParam) {
  const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && sent->message == kGdiCountMessage) LogGdiObjects();
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Installed before the entry point runs, on the thread that will own the
// main window; the hook lives as long as the process.
struct HookInstaller {
  HookInstaller() {
    SetWindowsHookExA(WH_CALLWNDPROC, WatchSentMessages, nullptr, GetCurrentThreadId());
  }
} hookInstaller;

}  // namespace
