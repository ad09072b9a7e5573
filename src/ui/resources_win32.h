#pragma once
// The program's own resources: the bitmaps and the string table of the
// running exe, the module that holds them.
#include <windows.h>

HINSTANCE ProgramModule();

// A bitmap resource of the program at its own size, as a device-dependent
// bitmap; null when it cannot be loaded.
HBITMAP LoadResourceBitmap(const char* name, UINT flags = LR_DEFAULTCOLOR);

// Returns slot 0 or 1's buffer holding string `id` of the string table. Two
// slots, so that a message box can hold a text and a caption at once.
const char* LoadText(UINT id, int slot);
