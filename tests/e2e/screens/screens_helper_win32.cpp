// t14screens.exe: the screens tests' Windows helper, run beside the program
// in the same Wine session. One command per run, answers on stdout; exit code
// 0 on success, 1 when the program or its window is not found, 2 on bad usage.
//
//   gdi EXE            live GDI objects of the process running EXE, then per type
//   repaint N          N whole-window repaints of the main window, each waited for
//   command ID N       sends WM_COMMAND ID to the main window N times, each waited for
//   sync               waits until the main window's thread has handled what it had
//   tickstep [busy]    the mean step of GetTickCount in milliseconds, over about a
//                      second; with "busy" while checking the message queue at every
//                      read, as the animations do (under Wine that moves the count on)
//   baseunits          the dialog base units, x and y
//
// The GDI count reads the process's GDI handle table, which Wine keeps in the
// process and points to from the PEB (GetGuiResources answers 0 under Wine).
#include <windows.h>
// After windows.h, which they need.
#include <tlhelp32.h>
#include <winternl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Wine's handle table entry (include/ntgdi.h): live entries have a type.
struct GdiHandleEntry {
  unsigned long long object;
  unsigned long owner;
  unsigned short unique;
  unsigned char type;
  unsigned char flags;
  unsigned long long userPointer;
};
static_assert(sizeof(GdiHandleEntry) == 24, "Wine's GDI_HANDLE_ENTRY");
constexpr size_t kGdiHandles = 0x10000;
constexpr size_t kPebGdiTable = 0x94;  // PEB.GdiSharedHandleTable, 32-bit

typedef LONG(NTAPI* QueryInformationProcess)(HANDLE, int, PVOID, ULONG, PULONG);

// `byType` (32 counters, or null) gets the live objects of each of Wine's
// object types (the entry's type, 1 DC, 4 region, 5 bitmap, 10 font, 16 brush...).
int CountGdiObjects(HANDLE process, int* byType) {
  // Through void* so the compiler does not warn about the function type.
  auto query = reinterpret_cast<QueryInformationProcess>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess")));
  if (!query) return -1;
  PROCESS_BASIC_INFORMATION info = {};
  if (query(process, 0, &info, sizeof info, nullptr) != 0) return -1;
  ULONG table = 0;
  SIZE_T got = 0;
  if (!ReadProcessMemory(process, reinterpret_cast<char*>(info.PebBaseAddress) + kPebGdiTable,
                         &table, sizeof table, &got) ||
      !table)
    return -1;
  std::vector<GdiHandleEntry> entries(kGdiHandles);
  if (!ReadProcessMemory(process, reinterpret_cast<void*>(static_cast<ULONG_PTR>(table)),
                         entries.data(), entries.size() * sizeof entries[0], &got))
    return -1;
  int live = 0;
  for (const GdiHandleEntry& e : entries)
    if (e.type) {
      ++live;
      if (byType) ++byType[e.type & 0x1F];
    }
  return live;
}

int Gdi(const char* exe) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 1;
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  int found = 1;
  for (BOOL ok = Process32First(snapshot, &entry); ok; ok = Process32Next(snapshot, &entry)) {
    if (_stricmp(entry.szExeFile, exe) != 0) continue;
    HANDLE process =
        OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, entry.th32ProcessID);
    if (!process) continue;
    int byType[32] = {};
    const int count = CountGdiObjects(process, byType);
    CloseHandle(process);
    if (count < 0) continue;
    std::printf("%d", count);
    for (int t = 0; t < 32; ++t)
      if (byType[t]) std::printf(" type%d:%d", t, byType[t]);
    std::printf("\n");
    found = 0;
    break;
  }
  CloseHandle(snapshot);
  return found;
}

HWND MainWindow() { return FindWindowA("TINTALOWIN14", nullptr); }

// A sent message returns once the window's thread has handled it, and a
// thread handles its sent messages only between its own messages, so this
// waits until the program is idle again.
bool Sync(HWND window) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &result) != 0;
}

int Repaint(int times) {
  HWND window = MainWindow();
  if (!window) return 1;
  for (int i = 0; i < times; ++i) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    if (!Sync(window)) return 1;
  }
  return 0;
}

int Command(int id, int times) {
  HWND window = MainWindow();
  if (!window) return 1;
  for (int i = 0; i < times; ++i) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, WM_COMMAND, static_cast<WPARAM>(id), 0, SMTO_NORMAL, 20000,
                             &result))
      return 1;
  }
  return Sync(window) ? 0 : 1;
}

// The animations wait for the tick count to move on between frames, so its
// step is their shortest frame.
int TickStep(bool busy) {
  // Measured from one change of the count to a later one, so the partial
  // steps at the ends do not count.
  DWORD first = GetTickCount();
  while (GetTickCount() == first) {
  }
  first = GetTickCount();
  DWORD last = first;
  int steps = 0;
  MSG msg;
  while (last - first < 1000) {
    if (busy) PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    const DWORD now = GetTickCount();
    if (now != last) {
      ++steps;
      last = now;
    }
  }
  std::printf("%.3f\n", static_cast<double>(last - first) / steps);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "gdi") == 0) return Gdi(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "repaint") == 0) return Repaint(std::atoi(argv[2]));
  if (argc == 4 && std::strcmp(argv[1], "command") == 0)
    return Command(std::atoi(argv[2]), std::atoi(argv[3]));
  if (argc == 2 && std::strcmp(argv[1], "sync") == 0) {
    HWND window = MainWindow();
    return window && Sync(window) ? 0 : 1;
  }
  if (argc == 2 && std::strcmp(argv[1], "tickstep") == 0) return TickStep(false);
  if (argc == 3 && std::strcmp(argv[1], "tickstep") == 0 && std::strcmp(argv[2], "busy") == 0)
    return TickStep(true);
  if (argc == 2 && std::strcmp(argv[1], "baseunits") == 0) {
    const LONG units = GetDialogBaseUnits();
    std::printf("%d %d\n", LOWORD(units), HIWORD(units));
    return 0;
  }
  std::fprintf(
      stderr,
      "usage: t14screens gdi EXE | repaint N | command ID N | sync | tickstep [busy] | "
      "baseunits\n");
  return 2;
}
