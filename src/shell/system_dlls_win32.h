#pragma once
// The multimedia and DirectDraw DLLs are not known DLLs: imported statically
// they would be searched for first in the program's own folder, where a
// downloaded file could stand in for them. The program imports only known
// DLLs and loads these two from the system folder itself.

#include <windows.h>

// Loads winmm.dll and ddraw.dll from the system folder and takes the current
// folder out of the DLL search; every other load keeps the search Windows
// gives it. First thing at start: nothing calls into either DLL before it
// (their functions answer failure until then and after a failed load, the
// way they do when there is no device).
void LoadSystemDlls();

// How a DLL is taken from the system folder alone: the per-call search flag
// where the system has it, else the DLL's full path in the system folder.
enum class SystemDllWay { kSearchFlag, kFullPath };
SystemDllWay SystemDllWayHere();
// `name` is a file name of at most 15 characters; null with the system's
// error when the DLL cannot be loaded from there.
HMODULE LoadSystemDll(const wchar_t* name, SystemDllWay way);

// Writes one log line for each DLL that could not be loaded, with the
// system's reason. For after LogStart.
void LogMissingSystemDlls();
