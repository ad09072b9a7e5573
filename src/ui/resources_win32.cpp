#include "ui/resources_win32.h"

namespace {

char textSlots[2][512];

}  // namespace

// The exe's handle, as WinMain is given it; resources of no other module are
// ever wanted.
HINSTANCE ProgramModule() { return GetModuleHandleA(nullptr); }

HBITMAP LoadResourceBitmap(const char* name, UINT flags) {
  return static_cast<HBITMAP>(LoadImageA(ProgramModule(), name, IMAGE_BITMAP, 0, 0, flags));
}

const char* LoadText(UINT id, int slot) {
  char* buffer = textSlots[slot & 1];
  buffer[0] = '\0';
  LoadStringA(ProgramModule(), id & 0xFFFF, buffer, sizeof textSlots[0]);
  return buffer;
}
