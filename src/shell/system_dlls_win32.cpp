// The winmm and DirectDraw functions the program calls, defined here in
// place of an import library: each forwards to the DLL loaded from the system
// folder, and answers what the system answers without a device when the DLL
// is missing. The Win32 layer is compiled with _WINMM_ so that mmsystem.h
// declares these as plain functions; a call to one not listed here fails to
// link.
#include "shell/system_dlls_win32.h"

#include <ddraw.h>
#include <mmsystem.h>
#include <windows.h>

#include <cwchar>

#include "diag/log.h"

namespace {

// The update's flag, which not every header set has.
constexpr DWORD kLoadLibrarySearchSystem32 = 0x00000800;

struct SystemDll {
  const char* name;
  const wchar_t* wideName;
  HMODULE module;
  DWORD error;  // GetLastError of a failed load
};
SystemDll winmm = {"winmm.dll", L"winmm.dll", nullptr, 0};
SystemDll ddraw = {"ddraw.dll", L"ddraw.dll", nullptr, 0};

template <typename Fn>
Fn KernelFunction(const char* name) {
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  FARPROC proc = kernel ? GetProcAddress(kernel, name) : nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
}

void Load(SystemDll* dll) {
  SetLastError(0);
  dll->module = LoadSystemDll(dll->wideName, SystemDllWayHere());
  if (!dll->module) dll->error = GetLastError() ? GetLastError() : ERROR_MOD_NOT_FOUND;
}

}  // namespace

SystemDllWay SystemDllWayHere() {
  // LoadLibraryEx understands the search flags on Windows 8 and later, and
  // on Vista and 7 with the update that brought AddDllDirectory; without it
  // the flag makes every load fail.
  return KernelFunction<void*(WINAPI*)(const wchar_t*)>("AddDllDirectory")
             ? SystemDllWay::kSearchFlag
             : SystemDllWay::kFullPath;
}

HMODULE LoadSystemDll(const wchar_t* name, SystemDllWay way) {
  if (way == SystemDllWay::kSearchFlag)
    return LoadLibraryExW(name, nullptr, kLoadLibrarySearchSystem32);
  // The full path, and the DLL's own dependencies looked up beside it.
  wchar_t path[MAX_PATH + 16];
  const UINT n = GetSystemDirectoryW(path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH || std::wcslen(name) > 15) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  std::wcscat(path, L"\\");
  std::wcscat(path, name);
  return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

namespace {

template <typename Fn>
Fn Function(const SystemDll& dll, const char* name) {
  FARPROC proc = dll.module ? GetProcAddress(dll.module, name) : nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
}

// The winmm functions in use: result type, name, parameters, arguments,
// and the answer without the DLL.
#define TINTALO_WINMM_FUNCTIONS(X)                                                                 \
  X(MMRESULT, midiOutClose, (HMIDIOUT out), (out), MMSYSERR_INVALHANDLE)                           \
  X(MMRESULT, midiOutGetDevCapsA, (UINT_PTR id, LPMIDIOUTCAPSA caps, UINT size), (id, caps, size), \
    MMSYSERR_NODRIVER)                                                                             \
  X(UINT, midiOutGetNumDevs, (), (), 0)                                                            \
  X(MMRESULT, midiOutOpen,                                                                         \
    (LPHMIDIOUT out, UINT id, DWORD_PTR callback, DWORD_PTR instance, DWORD flags),                \
    (out, id, callback, instance, flags), MMSYSERR_NODRIVER)                                       \
  X(MMRESULT, midiOutReset, (HMIDIOUT out), (out), MMSYSERR_INVALHANDLE)                           \
  X(MMRESULT, midiOutShortMsg, (HMIDIOUT out, DWORD message), (out, message),                      \
    MMSYSERR_INVALHANDLE)                                                                          \
  X(WINBOOL, PlaySoundA, (LPCSTR sound, HMODULE module, DWORD flags), (sound, module, flags),      \
    FALSE)                                                                                         \
  X(MMRESULT, timeBeginPeriod, (UINT period), (period), TIMERR_NOCANDO)                            \
  X(MMRESULT, timeEndPeriod, (UINT period), (period), TIMERR_NOCANDO)                              \
  X(MMRESULT, timeGetDevCaps, (LPTIMECAPS caps, UINT size), (caps, size), TIMERR_NOCANDO)          \
  X(DWORD, timeGetTime, (), (), GetTickCount())                                                    \
  X(MMRESULT, timeKillEvent, (UINT id), (id), MMSYSERR_INVALPARAM)                                 \
  X(MMRESULT, timeSetEvent,                                                                        \
    (UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags),            \
    (delay, resolution, callback, user, flags), 0)

struct WinmmFunctions {
#define TINTALO_WINMM_POINTER(result, name, params, args, missing) result(WINAPI* name) params;
  TINTALO_WINMM_FUNCTIONS(TINTALO_WINMM_POINTER)
#undef TINTALO_WINMM_POINTER
};
WinmmFunctions winmmFunctions = {};

using DirectDrawCreateFn = HRESULT(WINAPI*)(GUID*, LPDIRECTDRAW*, IUnknown*);
DirectDrawCreateFn directDrawCreate = nullptr;

}  // namespace

void LoadSystemDlls() {
  // Takes the current folder out of the search of every load; the rest of
  // the search stays as Windows has it, for the DLLs that printer drivers,
  // input methods and MIDI drivers load by name from their own folders.
  SetDllDirectoryW(L"");
  Load(&winmm);
  Load(&ddraw);
#define TINTALO_WINMM_RESOLVE(result, name, params, args, missing) \
  winmmFunctions.name = Function<result(WINAPI*) params>(winmm, #name);
  TINTALO_WINMM_FUNCTIONS(TINTALO_WINMM_RESOLVE)
#undef TINTALO_WINMM_RESOLVE
  directDrawCreate = Function<DirectDrawCreateFn>(ddraw, "DirectDrawCreate");
}

void LogMissingSystemDlls() {
  for (const SystemDll* dll : {&winmm, &ddraw}) {
    if (dll->module) continue;
    LogMessage("LoadSystemDlls : %s", dll->name);
    SetLastError(dll->error);
    LogLastError();
  }
}

extern "C" {

#define TINTALO_WINMM_FORWARD(result, name, params, args, missing) \
  result WINAPI name params { return winmmFunctions.name ? winmmFunctions.name args : missing; }
TINTALO_WINMM_FUNCTIONS(TINTALO_WINMM_FORWARD)
#undef TINTALO_WINMM_FORWARD

HRESULT WINAPI DirectDrawCreate(GUID* driver, LPDIRECTDRAW* object, IUnknown* outer) {
  if (!directDrawCreate) {
    if (object) *object = nullptr;
    return DDERR_NODIRECTDRAWSUPPORT;
  }
  return directDrawCreate(driver, object, outer);
}

}  // extern "C"
