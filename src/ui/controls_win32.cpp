// The owner-drawn child buttons of the main window and their pictures.
#include "ui/controls_win32.h"

#include "ui/dialogs_win32.h"
#include "ui/gdi_win32.h"

HBITMAP buttonUpBitmaps[kButtonBitmapSlots];
HBITMAP buttonDownBitmaps[kButtonBitmapSlots];
HBITMAP groupTabBitmaps[kGroupCount];
HBITMAP swatchBitmaps[kColourCount];

namespace {

// For a child window the menu argument carries the control id, which comes back as CtlID when the
// button asks to be drawn. If creation fails, the row's window is null.
void CreateButton(HWND parent, ButtonDef& row) {
  row.window = CreateWindowExA(
      0, "button", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, row.x, row.y, row.width, row.height,
      parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)), ProgramModule(), nullptr);
}

void CreateGroupTabs(HWND window) {
  for (int g = 0; g < kGroupCount; ++g) CreateButton(window, groupTabs[g]);
  for (int g = 0; g < kGroupCount; ++g)
    groupTabBitmaps[g] = LoadResourceBitmap(MAKEINTRESOURCEA(kGroupTabResourceFirst + g));
}

// The 28 windows serve all groups: every colour's picture is loaded here, and OnDrawItem picks the
// one for the chosen group, so changing group needs no new windows.
void CreateSwatches(HWND window) {
  for (int s = 0; s < kSwatchCount; ++s) CreateButton(window, swatchButtons[s]);
  for (int i = 0; i < kColourCount; ++i)
    swatchBitmaps[i] = LoadResourceBitmap(MAKEINTRESOURCEA(kSwatchResourceFirst + i));
}

void DeleteAll(HBITMAP* slots, int count) {
  for (int i = 0; i < count; ++i) {
    if (slots[i]) DeleteObject(slots[i]);
    // An emptied slot makes a second call harmless and keeps a later draw from using a deleted
    // bitmap.
    slots[i] = nullptr;
  }
}

}  // namespace

void CreateIntroButton(HWND window) { CreateButton(window, commandButtons[kIntroOkRow]); }

void DestroyIntroButton() {
  ButtonDef& ok = commandButtons[kIntroOkRow];
  // Nothing to do if the button was never created or is already gone.
  if (!ok.window) return;
  DestroyWindow(ok.window);
  ok.window = nullptr;
}

void CreateControls(HWND window) {
  // The message is posted once; a second one must not stack a second set of
  // buttons on the first.
  if (commandButtons[kFirstCommandRow].window) return;
  for (int r = kFirstCommandRow; r <= kLastCommandRow; ++r) CreateButton(window, commandButtons[r]);
  for (int r = kFirstCommandRow; r <= kLastCommandRow; ++r) {
    // The slot comes from the id, not the row, because OnDrawItem knows only the id.
    const int slot = commandButtons[r].id - ID_QUIT;
    buttonUpBitmaps[slot] = LoadResourceBitmap(commandButtonPictures[r].up);
    buttonDownBitmaps[slot] = LoadResourceBitmap(commandButtonPictures[r].down);
  }
  CreateGroupTabs(window);
  CreateSwatches(window);
  // Queues a repaint without erasing; it is handled after this function returns, when the pictures
  // are loaded.
  InvalidateRect(window, nullptr, FALSE);
}

void DeleteControlBitmaps() {
  DeleteAll(buttonUpBitmaps, kButtonBitmapSlots);
  DeleteAll(buttonDownBitmaps, kButtonBitmapSlots);
  DeleteAll(swatchBitmaps, kColourCount);
  DeleteAll(groupTabBitmaps, kGroupCount);
}

// Picks a picture and the half of it to show, then copies that half. Apart from the intro button,
// which is passed on, it answers 1 for a drawn button and 0 for an unknown id.
LRESULT OnDrawItem(const DRAWITEMSTRUCT* item, int32_t chosenGroupId, int32_t chosenSwatchId) {
  const int id = static_cast<int>(item->CtlID);
  if (id == ID_INTRO_OK) return DrawButtonBitmap(item, "OKButtonDown", "OKButtonUp");

  HBITMAP picture = nullptr;
  POINT source = {0, 0};
  const RECT& r = item->rcItem;
  if (id >= ID_QUIT && id <= ID_PAGE_DOWN) {
    const int slot = id - ID_QUIT;
    picture = (item->itemState & ODS_SELECTED) ? buttonDownBitmaps[slot] : buttonUpBitmaps[slot];
  } else if (id >= ID_GROUP_FIRST && id <= ID_GROUP_LAST) {
    // Normal look above, selected look below.
    picture = groupTabBitmaps[id - ID_GROUP_FIRST];
    if (id == chosenGroupId || (item->itemState & ODS_FOCUS)) source.y = r.bottom;
  } else if (id >= ID_SWATCH_FIRST && id <= ID_SWATCH_LAST) {
    // Normal look on the left, selected look on the right.
    const int slot = ColourNumberOf(chosenGroupId - ID_GROUP_FIRST, id - ID_SWATCH_FIRST) - 1;
    // Group 2, swatch 5 gives slot 28 * 2 + 5 = 61. A chosen id outside the groups can give a slot
    // below 0 or above 223; the picture then stays null and Select ignores it.
    if (slot >= 0 && slot < kColourCount) picture = swatchBitmaps[slot];
    if (id == chosenSwatchId || (item->itemState & ODS_FOCUS)) source.x = r.right;
  } else {
    return 0;
  }
  CMemoryDc memory(item->hDC);
  memory.Select(picture);
  // A button's item rectangle starts at (0, 0), so right and bottom serve as width and height, and
  // above as the offset of the selected half.
  BitBlt(item->hDC, r.left, r.top, r.right, r.bottom, memory.Get(), source.x, source.y, SRCCOPY);
  return 1;
}
