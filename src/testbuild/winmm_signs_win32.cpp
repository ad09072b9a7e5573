// Test build only: signs in the log of what the program asks of winmm.
//
// A sign each time the program hands PlaySound a wave or stops it, so a
// test knows which sounds were started, whether a loop began at all and how
// long it ran, instead of guessing from how fast an animation went:
// - "TestBuild : sound <id> at <ms>": a wave played once.
// - "TestBuild : sound <id> loop at <ms>": a wave played in a loop.
// - "TestBuild : sound stop at <ms>": the current wave stopped.
// <ms> is a millisecond count on the performance counter, comparable only
// between these lines; <id> is the WAVE resource, 0 for none of them.
//
// And the callbacks of the music's multimedia timers, counted, so a test can
// tell a timer left running from the speed of the machine:
// - "TestBuild : timer <id> set, <s> stale callbacks so far"
// - "TestBuild : timer <id> killed after <n> callbacks, <s> stale so far"
// <n> counts the callbacks of that timer; <s> counts every callback, since
// the start, of a timer other than the one set last (one left running).
//
// The program resolves these from winmm.dll at run time with GetProcAddress;
// the test build's own import of GetProcAddress is pointed at a wrapper that
// hands out the logging ones instead.
#include <windows.h>
// After windows.h.
#include <mmsystem.h>

#include <cstring>
#include <vector>

#include "diag/log.h"
#include "sound/wave_win32.h"

namespace {

using PlaySoundFn = BOOL(WINAPI*)(LPCSTR, HMODULE, DWORD);
using GetProcAddressFn = FARPROC(WINAPI*)(HMODULE, LPCSTR);
using TimeSetEventFn = MMRESULT(WINAPI*)(UINT, UINT, LPTIMECALLBACK, DWORD_PTR, UINT);
using TimeKillEventFn = MMRESULT(WINAPI*)(UINT);

PlaySoundFn realPlaySound = nullptr;
TimeSetEventFn realTimeSetEvent = nullptr;
TimeKillEventFn realTimeKillEvent = nullptr;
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

// One timer the program set: its callback and data, and its callbacks so far.
// Kept for the whole run (a few a song pass), so a late callback always
// finds its own.
struct TimerSlot {
  UINT id = 0;
  LPTIMECALLBACK callback = nullptr;
  DWORD_PTR user = 0;
  volatile LONG callbacks = 0;
};

CRITICAL_SECTION timerLock;
std::vector<TimerSlot*>* timers = nullptr;  // under timerLock
TimerSlot* volatile latestTimer = nullptr;
volatile LONG staleCallbacks = 0;

void CALLBACK CountedTimerProc(UINT id, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2) {
  TimerSlot* slot = reinterpret_cast<TimerSlot*>(user);
  InterlockedIncrement(&slot->callbacks);
  if (slot != latestTimer) InterlockedIncrement(&staleCallbacks);
  slot->callback(id, msg, slot->user, dw1, dw2);
}

MMRESULT WINAPI SignedTimeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback,
                                   DWORD_PTR user, UINT flags) {
  // Only plain function callbacks are counted; an event is handed on as is.
  if ((flags & (TIME_CALLBACK_EVENT_SET | TIME_CALLBACK_EVENT_PULSE)) || !callback)
    return realTimeSetEvent(delay, resolution, callback, user, flags);
  TimerSlot* slot = new TimerSlot;
  slot->callback = callback;
  slot->user = user;
  // Before the timer exists: its first callback may come before the call
  // returns.
  latestTimer = slot;
  const MMRESULT id =
      realTimeSetEvent(delay, resolution, CountedTimerProc, reinterpret_cast<DWORD_PTR>(slot), flags);
  EnterCriticalSection(&timerLock);
  slot->id = id;
  timers->push_back(slot);
  LeaveCriticalSection(&timerLock);
  LogMessage("TestBuild : timer %u set, %ld stale callbacks so far", id, staleCallbacks);
  return id;
}

MMRESULT WINAPI SignedTimeKillEvent(UINT id) {
  const MMRESULT result = realTimeKillEvent(id);
  long callbacks = -1;
  EnterCriticalSection(&timerLock);
  for (TimerSlot* slot : *timers)
    if (slot->id == id) callbacks = slot->callbacks;
  LeaveCriticalSection(&timerLock);
  LogMessage("TestBuild : timer %u killed after %ld callbacks, %ld stale so far", id, callbacks,
             staleCallbacks);
  return result;
}

template <typename Fn>
FARPROC Handed(Fn fn) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(fn));
}

template <typename Fn>
void Keep(FARPROC proc, Fn* real) {
  *real = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
}

FARPROC WINAPI SignedGetProcAddress(HMODULE module, LPCSTR name) {
  FARPROC proc = realGetProcAddress(module, name);
  // An ordinal has no name to compare.
  if (!proc || !HIWORD(reinterpret_cast<UINT_PTR>(name))) return proc;
  if (std::strcmp(name, "PlaySoundA") == 0) {
    Keep(proc, &realPlaySound);
    return Handed(SignedPlaySound);
  }
  if (std::strcmp(name, "timeSetEvent") == 0) {
    Keep(proc, &realTimeSetEvent);
    return Handed(SignedTimeSetEvent);
  }
  if (std::strcmp(name, "timeKillEvent") == 0) {
    Keep(proc, &realTimeKillEvent);
    return Handed(SignedTimeKillEvent);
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
struct WinmmSignsInstaller {
  WinmmSignsInstaller() {
    InitializeCriticalSection(&timerLock);
    timers = new std::vector<TimerSlot*>;
    void* before = PatchImport("KERNEL32.dll", "GetProcAddress",
                               reinterpret_cast<void*>(SignedGetProcAddress));
    realGetProcAddress = reinterpret_cast<GetProcAddressFn>(before);
  }
} winmmSignsInstaller;

}  // namespace
