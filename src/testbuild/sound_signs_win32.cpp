// Test build only: a sign in the log each time the program hands PlaySound a
// wave or stops it, so a test knows which sounds were started, whether a
// loop began at all and how long it ran, instead of guessing from how fast
// an animation went.
//
// - "TestBuild : sound <id> at <ms>": a wave played once.
// - "TestBuild : sound <id> loop at <ms>": a wave played in a loop.
// - "TestBuild : sound stop at <ms>": the current wave stopped.
// <ms> is a millisecond count on the performance counter, comparable only
// between these lines; <id> is the WAVE resource, 0 for none of them.
//
// The program resolves PlaySoundA from winmm.dll at run time with
// GetProcAddress; the test build's own import of GetProcAddress is pointed
// at a wrapper that hands out the logging PlaySoundA instead.
#include <windows.h>
// After windows.h.
#include <mmsystem.h>

#include <cstring>

#include "diag/log.h"
#include "sound/wave_win32.h"

namespace {

using PlaySoundFn = BOOL(WINAPI*)(LPCSTR, HMODULE, DWORD);
using GetProcAddressFn = FARPROC(WINAPI*)(HMODULE, LPCSTR);

PlaySoundFn realPlaySound = nullptr;
GetProcAddressFn realGetProcAddress = nullptr;

unsigned Millis() {
  LARGE_INTEGER now, rate;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&rate);
  return static_cast<unsigned>(now.QuadPart * 1000 / rate.QuadPart);
}

int WaveId(LPCSTR sound) {
  HMODULE self = GetModuleHandleA(nullptr);
  for (int id = 1; id <= kWaveCount; ++id) {
    HRSRC found = FindResourceA(self, MAKEINTRESOURCEA(id), "WAVE");
    HGLOBAL loaded = found ? LoadResource(self, found) : nullptr;
    if (loaded && LockResource(loaded) == sound) return id;
  }
  return 0;
}

BOOL WINAPI SignedPlaySound(LPCSTR sound, HMODULE module, DWORD flags) {
  if (!sound)
    LogMessage("TestBuild : sound stop at %u", Millis());
  else
    LogMessage("TestBuild : sound %i%s at %u", (flags & SND_MEMORY) ? WaveId(sound) : 0,
               (flags & SND_LOOP) ? " loop" : "", Millis());
  return realPlaySound(sound, module, flags);
}

FARPROC WINAPI SignedGetProcAddress(HMODULE module, LPCSTR name) {
  FARPROC proc = realGetProcAddress(module, name);
  // An ordinal has no name to compare.
  if (proc && HIWORD(reinterpret_cast<UINT_PTR>(name)) && std::strcmp(name, "PlaySoundA") == 0) {
    realPlaySound = reinterpret_cast<PlaySoundFn>(reinterpret_cast<void (*)()>(proc));
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(SignedPlaySound));
  }
  return proc;
}

// Points this module's import of `dll`!`function` at `replacement`; answers
// what it pointed at before, or null when there is no such import.
void* PatchImport(const char* dll, const char* function, void* replacement) {
  BYTE* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (!dir.VirtualAddress) return nullptr;
  for (auto* imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
       imp->Name; ++imp) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + imp->Name), dll) != 0) continue;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(
        base + (imp->OriginalFirstThunk ? imp->OriginalFirstThunk : imp->FirstThunk));
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
      DWORD old = 0;
      void** slot = reinterpret_cast<void**>(&slots->u1.Function);
      if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old)) return nullptr;
      void* before = *slot;
      *slot = replacement;
      VirtualProtect(slot, sizeof *slot, old, &old);
      return before;
    }
  }
  return nullptr;
}

// Before the entry point runs, so before the program resolves winmm.
struct SoundSignsInstaller {
  SoundSignsInstaller() {
    void* before = PatchImport("KERNEL32.dll", "GetProcAddress",
                               reinterpret_cast<void*>(SignedGetProcAddress));
    realGetProcAddress = reinterpret_cast<GetProcAddressFn>(before);
  }
} soundSignsInstaller;

}  // namespace
