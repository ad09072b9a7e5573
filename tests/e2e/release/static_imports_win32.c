/* Imports winmm.dll and ddraw.dll statically, as the program once did: the
   control that shows a DLL planted beside such a program is loaded. */
#include <stdio.h>
/* Without WIN32_LEAN_AND_MEAN windows.h declares the multimedia functions. */
#include <windows.h>

HRESULT WINAPI DirectDrawCreate(GUID* driver, void** object, IUnknown* outer);

int main(void) {
  void* dd = NULL;
  HRESULT hr = DirectDrawCreate(NULL, &dd, NULL);
  printf("started %lu %ld\n", (unsigned long)timeGetTime(), (long)hr);
  return 0;
}
