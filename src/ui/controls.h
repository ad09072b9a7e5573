#pragma once
// The control tables of the main window: command buttons, colour-group tabs
// and swatches, with their pictures. Platform-neutral so the unit tests and
// the end-to-end driver can use the same geometry as the program.
#include <cstdint>

#include "base/app_ids.h"

struct HWND__;

// One child button: its window (null until created), command id and place.
struct ButtonDef {
  HWND__* window;
  int32_t id;
  int32_t x, y, width, height;
};

constexpr int kCommandButtonRows = 8;  // row 7 is a spare, never created
constexpr int kIntroOkRow = 0;
constexpr int kFirstCommandRow = 1;
constexpr int kLastCommandRow = 6;
constexpr int kGroupCount = 8;
constexpr int kSwatchCount = 28;
constexpr int kColourCount = kGroupCount * kSwatchCount;  // 224

constexpr int kButtonBitmapSlots = ID_PAGE_DOWN - ID_QUIT + 1;  // slot = id - 1001
constexpr int kGroupTabResourceFirst = 91;                      // resource 91 + group
constexpr int kSwatchResourceFirst = 101;                       // resource 101 + slot

constexpr int kTabWidth = 60;
constexpr int kTabHeight = 65;   // the picture is twice as high: normal over selected
constexpr int kSwatchSize = 64;  // the picture is twice as wide: normal beside selected

// Declared without bounds so the definitions take their sizes from their rows
// and the static_asserts beside them catch a missing or extra row.
extern ButtonDef commandButtons[];  // kCommandButtonRows rows
extern ButtonDef groupTabs[];       // kGroupCount rows
extern ButtonDef swatchButtons[];   // kSwatchCount rows

// Resource names of a command button's up and pressed pictures, by row
// (null for the spare row).
struct ButtonPictures {
  const char* up;
  const char* down;
};
extern const ButtonPictures commandButtonPictures[];  // kCommandButtonRows rows

// The row of commandButtons with this id, or null.
ButtonDef* FindCommandButton(int32_t id);

// Colour number (1-224) of swatch s (0-27) in group g (0-7).
constexpr int ColourNumberOf(int group, int swatch) { return kSwatchCount * group + swatch + 1; }
