/* A stand-in for a system DLL, as a web page might drop one into the
   Downloads folder under the name winmm.dll or ddraw.dll. Whenever a process
   loads it, it appends its own path to "planted-dll-loaded.txt" in its own
   folder. It exports one function of each DLL it stands in for, so that a
   program importing those loads it the way it would load the real one. */
/* Lean: the functions defined here must not be declared as imports. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

static void WriteMarker(HINSTANCE self) {
  char path[MAX_PATH + 32] = "";
  DWORD n = GetModuleFileNameA(self, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return;
  char marker[MAX_PATH + 32];
  lstrcpyA(marker, path);
  char* slash = marker;
  for (char* p = marker; *p; ++p)
    if (*p == '\\' || *p == '/') slash = p + 1;
  lstrcpyA(slash, "planted-dll-loaded.txt");
  HANDLE f = CreateFileA(marker, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (f == INVALID_HANDLE_VALUE) return;
  DWORD written;
  WriteFile(f, path, (DWORD)lstrlenA(path), &written, NULL);
  WriteFile(f, "\r\n", 2, &written, NULL);
  CloseHandle(f);
}

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) WriteMarker(self);
  return TRUE;
}

__declspec(dllexport) DWORD WINAPI timeGetTime(void) { return 0; }

__declspec(dllexport) HRESULT WINAPI DirectDrawCreate(void* driver, void** object, void* outer) {
  (void)driver;
  (void)outer;
  if (object) *object = NULL;
  return E_FAIL;
}
