/* A driver as a program loads it: by its full path, with its helper DLL
   (imported by name) lying beside it and nowhere else. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

__declspec(dllimport) int T14HelperAnswer(void);

__declspec(dllexport) int T14DriverAnswer(void) { return T14HelperAnswer(); }
