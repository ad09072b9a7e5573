/*
 * Converts the program's layout tables into screen rectangles; item positions are offsets from
 * their dialog's corner, so both must use the same scale.
 */
#include "product_tables.h"

#include "page/page_titles.h"

namespace e2e {

namespace {
// One unit of the dialog tables shows as two screen pixels.
constexpr int kPixelsPerUnit = 2;
}  // namespace

Rect RectOf(const ButtonDef& button) { return {button.x, button.y, button.width, button.height}; }

// A template of 200 by 100 units becomes 400 by 200 pixels at (312, 284) on the 1024 by 768
// screen.
Rect DialogRect(DialogKind kind) {
  const DialogDesc& d = dialogDescs[kind];
  const int width = d.cx * kPixelsPerUnit, height = d.cy * kPixelsPerUnit;
  return {(kScreenWidth - width) / 2, (kScreenHeight - height) / 2, width, height};
}

Rect DialogItemRect(DialogKind kind, int index) {
  const Rect dialog = DialogRect(kind);
  const DialogItemDesc& item = dialogItems[kind][index];
  return {dialog.x + item.x * kPixelsPerUnit, dialog.y + item.y * kPixelsPerUnit,
          item.cx * kPixelsPerUnit, item.cy * kPixelsPerUnit};
}

std::string PageFile(int n) {
  return std::string(kPageFolder) + "/" + PageFileBaseName(n);
}

}  // namespace e2e
