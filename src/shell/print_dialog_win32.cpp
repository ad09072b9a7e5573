// The print dialog's DLL is loaded at the first Print, not at start-up: as
// an import it brings in the shell, the common controls and the visual
// styles with it, which under Wine is a large part of the time before the
// intro appears. The Win32 layer is compiled with _COMDLG32_ so that
// commdlg.h declares PrintDlgA as a plain function, this one.
#include <windows.h>
// After windows.h, which it needs.
#include <commdlg.h>

#include "shell/system_dlls_win32.h"

namespace {

using PrintDlgFn = BOOL(WINAPI*)(LPPRINTDLGA);

// From the system folder alone, as winmm and ddraw, so nothing beside the
// program stands in for it.
PrintDlgFn LoadPrintDlg() {
  HMODULE module = LoadSystemDll(L"comdlg32.dll", SystemDllWayHere());
  FARPROC proc = module ? GetProcAddress(module, "PrintDlgA") : nullptr;
  return reinterpret_cast<PrintDlgFn>(reinterpret_cast<void (*)()>(proc));
}

}  // namespace

// Without the DLL the answer is the dialog's own for "no printer chosen".
extern "C" BOOL WINAPI PrintDlgA(LPPRINTDLGA dialog) {
  static PrintDlgFn printDlg = LoadPrintDlg();  // kept loaded for the process's life
  return printDlg ? printDlg(dialog) : FALSE;
}
