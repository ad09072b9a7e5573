/* A DLL that another DLL imports from its own folder, as a printer driver,
   an input method or a MIDI driver loads its helpers. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

__declspec(dllexport) int T14HelperAnswer(void) { return 42; }
