// t14dllsearch.exe: after the program's own DLL defence (LoadSystemDlls),
// the DLL search of the rest of the process is what Windows gives it, and
// the program's two DLLs came from the system folder all the same. One line
// per check ("ok <name>" or "FAIL <name>: why"); the exit code is the number
// of failed checks. Its folder holds the files DllSearchTest puts there.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <string>

#include "shell/system_dlls_win32.h"

#include "check_lines_win32.h"

namespace {

using checklines::Check;

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

std::string Error() { return "error " + std::to_string(GetLastError()); }

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

std::wstring ModulePath(HMODULE module) {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::wstring(path, n) : std::wstring();
}

// The folder part of a path, with its final backslash.
std::wstring Folder(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

void CheckFromSystemFolder(HMODULE module, const char* name) {
  wchar_t system[MAX_PATH];
  const UINT n = GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring folder = Lower(Folder(ModulePath(module)));
  const std::wstring expected = Lower(std::wstring(system, n) + L"\\");
  Check(module && folder == expected, name,
        module ? Narrow(ModulePath(module)) + " is not in " + Narrow(expected) : Error());
}

}  // namespace

int main() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  LoadSystemDlls();
  const std::wstring here = Folder(ModulePath(nullptr));

  // The program's own two, and a third by the full-path way of systems
  // without the search flags: planted copies lie beside this helper.
  CheckFromSystemFolder(GetModuleHandleW(L"winmm.dll"), "winmm.dll comes from the system folder");
  CheckFromSystemFolder(GetModuleHandleW(L"ddraw.dll"), "ddraw.dll comes from the system folder");
  CheckFromSystemFolder(LoadSystemDll(L"msacm32.dll", SystemDllWay::kFullPath),
                        "a DLL loaded by its full system path comes from the system folder");

  // Everything else loads as Windows would load it without the defence.
  SetLastError(0);
  HMODULE beside = LoadLibraryW(L"t14searchhelper.dll");
  Check(beside != nullptr, "a DLL by name from the program's folder loads", Error());

  const std::wstring vendor = here + L"vendor";
  wchar_t oldPath[8192];
  const DWORD n = GetEnvironmentVariableW(L"PATH", oldPath, 8192);
  const std::wstring path = vendor + L";" + (n < 8192 ? std::wstring(oldPath, n) : L"");
  SetEnvironmentVariableW(L"PATH", path.c_str());
  SetLastError(0);
  HMODULE inPath = LoadLibraryW(L"t14vendor.dll");
  Check(inPath != nullptr, "a DLL by name from a folder in PATH loads", Error());

  const std::wstring driverPath = here + L"driver\\t14driver.dll";
  SetLastError(0);
  HMODULE driver = LoadLibraryExW(driverPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  Check(driver != nullptr, "a driver loads with the helper DLL beside it", Error());
  if (driver) {
    auto answer = reinterpret_cast<int (*)()>(
        reinterpret_cast<void (*)()>(GetProcAddress(driver, "T14DriverAnswer")));
    Check(answer && answer() == 42, "the driver's helper answers");
  }

  return checklines::Finish();
}
