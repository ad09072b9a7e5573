#pragma once
// The two dialogs of the program as small tables, and the writer that turns a
// table into the platform's in-memory dialog template (DLGTEMPLATE followed by
// DWORD-aligned DLGITEMTEMPLATE records, all little-endian).
#include <cstddef>
#include <cstdint>

enum DialogKind { DLG_ABOUT, DLG_ENDING, DLG_NONE };
constexpr int kDialogKinds = 2;

// The window styles the tables use, as the platform defines them.
constexpr uint32_t kWsPopup = 0x80000000u;
constexpr uint32_t kWsChild = 0x40000000u;
constexpr uint32_t kWsVisible = 0x10000000u;
constexpr uint32_t kBsOwnerDraw = 0x0000000Bu;
constexpr uint32_t kDsSetFont = 0x00000040u;

// Positions and sizes are in table units of two screen pixels; x and y of
// the dialog itself are copied as they stand.
struct DialogDesc {
  uint32_t style;
  int16_t x, y, cx, cy;
  const char16_t* menu;
  const char16_t* className;
  const char16_t* caption;
  int16_t pointSize;     // written only under kDsSetFont
  const char16_t* face;  // written only under kDsSetFont
};

// A list of items ends with a record whose className is null.
struct DialogItemDesc {
  int32_t x, y, cx, cy;
  int32_t id;
  uint32_t style;
  const char16_t* className;
  const char16_t* text;
};

extern const DialogDesc dialogDescs[];             // kDialogKinds entries
extern const DialogItemDesc* const dialogItems[];  // kDialogKinds lists

// The template block: fixed, zero-filled.
constexpr size_t kDialogTemplateBytes = 4096;

// Position rounded up to the next multiple of 4 bytes.
uint8_t* AlignDword(uint8_t* position);

// Writes the header with an item count of 0 at `block`; returns the position
// just behind it.
uint8_t* WriteDialogHeader(uint8_t* block, uint32_t style, int16_t x, int16_t y, int16_t cx,
                           int16_t cy, const char16_t* menu, const char16_t* className,
                           const char16_t* caption, int16_t pointSize, const char16_t* face);

// Writes one item at the next DWORD boundary from `position`, its style with
// kWsChild added; returns the position just behind its creation-data word.
uint8_t* WriteDialogItem(uint8_t* position, int16_t x, int16_t y, int16_t cx, int16_t cy,
                         uint16_t id, uint32_t style, const char16_t* className,
                         const char16_t* text);

// Writes the whole template of `kind` into `block` (kDialogTemplateBytes,
// zero-filled), converting table units to dialog units with the system's
// dialog base units so that one table unit shows as two pixels. Returns the
// position just behind the last item, or null for a kind without a table.
uint8_t* WriteDialogTemplate(uint8_t* block, DialogKind kind, int baseUnitX, int baseUnitY);
