#pragma once
// The owner-drawn child buttons of the main window and their pictures (the
// tables of ids and places are in ui/controls.h).
#include <windows.h>

#include <cstdint>

#include "ui/controls.h"

void CreateIntroButton(HWND window);
void DestroyIntroButton();
void CreateControls(HWND window);
// Draws a button in its look; the tab and the swatch of the chosen colour
// (their ids) are drawn selected.
LRESULT OnDrawItem(const DRAWITEMSTRUCT* item, int32_t chosenGroupId, int32_t chosenSwatchId);

// The control pictures, loaded by CreateControls. Slot id - 1001 for the
// command buttons (slot 3 stays empty), group g, and colour number - 1.
extern HBITMAP buttonUpBitmaps[kButtonBitmapSlots];
extern HBITMAP buttonDownBitmaps[kButtonBitmapSlots];
extern HBITMAP groupTabBitmaps[kGroupCount];
extern HBITMAP swatchBitmaps[kColourCount];
// Deletes every loaded control picture and empties its slot (for OnDestroy).
void DeleteControlBitmaps();
