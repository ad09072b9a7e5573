#pragma once
// State of the user interface shared by the window procedure, the input
// handlers, the controls and the dialogs.
#include <windows.h>

#include <cstdint>

#include "shell/app_ids.h"

extern int32_t screenState;
extern int32_t inputLock;
extern int32_t currentGroupId;
extern int32_t groupBase;
extern int32_t currentSwatchId;
extern int32_t colourNumber;

extern HINSTANCE appInstance;
extern HWND mainWindow;
extern HCURSOR arrowCursor;
extern HCURSOR editCursor;
extern HCURSOR waitCursor;
extern HCURSOR currentCursor;
extern HBRUSH hollowBrush;
extern HBITMAP hbmTopBottom;
extern HBITMAP hbmLeftRight;
extern HBITMAP hbmTitles;

// Returns slot 0 or 1's buffer holding string `id` of the string table.
const char* LoadText(UINT id, int slot);

// Drops the queued keyboard, then mouse, messages of `window`.
void FlushInput(HWND window);
