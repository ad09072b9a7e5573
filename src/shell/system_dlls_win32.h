#pragma once
// The multimedia and DirectDraw DLLs are not known DLLs: imported statically
// they would be searched for first in the program's own folder, where a
// downloaded file could stand in for them. The program imports only known
// DLLs and loads these two from the system folder itself.

// Restricts the search of every later DLL load to the system folder and
// loads winmm.dll and ddraw.dll from there. First thing at start: nothing
// calls into either DLL before it (their functions answer failure until then
// and after a failed load, the way they do when there is no device).
void LoadSystemDlls();

// Writes one log line for each DLL that could not be loaded, with the
// system's reason. For after LogStart.
void LogMissingSystemDlls();
