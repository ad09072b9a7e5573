#include "ui/dialog_template.h"

#include <iterator>

#include "base/bytes.h"

namespace {

// Writes in place and answers where the next field goes.
uint8_t* Put16(uint8_t* p, uint16_t v) {
  Put16LE(p, v);
  return p + 2;
}

uint8_t* Put32(uint8_t* p, uint32_t v) {
  Put32LE(p, v);
  return p + 4;
}

// A zero-terminated UTF-16 string; a null pointer is written as the empty one.
uint8_t* PutString(uint8_t* p, const char16_t* s) {
  if (s)
    for (; *s; ++s) p = Put16(p, *s);
  return Put16(p, 0);
}

int16_t Scale(int32_t units, int factor, int baseUnit) {
  return static_cast<int16_t>(units * factor / baseUnit);
}

constexpr size_t kItemCountOffset = 8;

const DialogItemDesc aboutItems[] = {
    {57, 148, 64, 25, 1, kWsVisible | kBsOwnerDraw, u"BUTTON", u"&OK"},
    {0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

const DialogItemDesc endingItems[] = {
    {225, 348, 62, 26, 1, kWsVisible | kBsOwnerDraw, u"BUTTON", u"&OK"},
    {0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

}  // namespace

// The about box is 360 by 360 pixels, its OK button 128 by 50 at (114, 296);
// the ending dialog covers the screen, its Quit button 124 by 52 at (450, 696).
const DialogDesc dialogDescs[] = {
    {kWsPopup, 0, 0, 180, 180, u"", u"", u"", 0, u""},
    {kWsPopup, 0, 0, 512, 384, u"", u"", u"", 0, u""},
};
const DialogItemDesc* const dialogItems[] = {aboutItems, endingItems};

static_assert(std::size(dialogDescs) == kDialogKinds);
static_assert(std::size(dialogItems) == kDialogKinds);
static_assert(DLG_ABOUT == 0 && DLG_ENDING == 1 && DLG_NONE == kDialogKinds);

uint8_t* AlignDword(uint8_t* position) {
  uintptr_t at = reinterpret_cast<uintptr_t>(position);
  return position + ((4 - (at & 3)) & 3);
}

uint8_t* WriteDialogHeader(uint8_t* block, uint32_t style, int16_t x, int16_t y, int16_t cx,
                           int16_t cy, const char16_t* menu, const char16_t* className,
                           const char16_t* caption, int16_t pointSize, const char16_t* face) {
  uint8_t* p = Put32(block, style);
  p = Put32(p, 0);  // extended style
  p = Put16(p, 0);  // item count, raised as items are added
  p = Put16(p, static_cast<uint16_t>(x));
  p = Put16(p, static_cast<uint16_t>(y));
  p = Put16(p, static_cast<uint16_t>(cx));
  p = Put16(p, static_cast<uint16_t>(cy));
  p = PutString(p, menu);
  p = PutString(p, className);
  p = PutString(p, caption);
  if (style & kDsSetFont) {
    p = Put16(p, static_cast<uint16_t>(pointSize));
    p = PutString(p, face);
  }
  return p;
}

uint8_t* WriteDialogItem(uint8_t* position, int16_t x, int16_t y, int16_t cx, int16_t cy,
                         uint16_t id, uint32_t style, const char16_t* className,
                         const char16_t* text) {
  uint8_t* p = AlignDword(position);
  p = Put32(p, style | kWsChild);
  p = Put32(p, 0);  // extended style
  p = Put16(p, static_cast<uint16_t>(x));
  p = Put16(p, static_cast<uint16_t>(y));
  p = Put16(p, static_cast<uint16_t>(cx));
  p = Put16(p, static_cast<uint16_t>(cy));
  p = Put16(p, id);
  p = PutString(p, className);
  p = PutString(p, text);
  return Put16(p, 0);  // no creation data
}

uint8_t* WriteDialogTemplate(uint8_t* block, DialogKind kind, int baseUnitX, int baseUnitY) {
  if (kind < 0 || kind >= kDialogKinds) return nullptr;
  // The base units come from the system; never divide by a zero one.
  if (baseUnitX <= 0) baseUnitX = 8;
  if (baseUnitY <= 0) baseUnitY = 16;
  const DialogDesc& d = dialogDescs[kind];
  uint8_t* p = WriteDialogHeader(block, d.style, d.x, d.y, Scale(d.cx, 8, baseUnitX),
                                 Scale(d.cy, 16, baseUnitY), d.menu, d.className, d.caption,
                                 d.pointSize, d.face);
  uint16_t count = 0;
  for (const DialogItemDesc* item = dialogItems[kind]; item->className; ++item) {
    p = WriteDialogItem(p, Scale(item->x, 8, baseUnitX), Scale(item->y, 16, baseUnitY),
                        Scale(item->cx, 8, baseUnitX), Scale(item->cy, 16, baseUnitY),
                        static_cast<uint16_t>(item->id), item->style, item->className, item->text);
    Put16(block + kItemCountOffset, ++count);
  }
  return p;
}
