#include "print/printer_stretch_win32.h"

#include "diag/log.h"
#include "print/fault_guard_win32.h"

namespace {

struct StretchCall {
  PrintStretch draw;
  HDC__* dc;
  const PlaceRect* rcDraw;
  int srcWidth, srcHeight;
  const uint8_t* bits;
  const MYBITMAPINFO* header;
  int lines;
};

void RunStretch(void* arg) {
  StretchCall& c = *static_cast<StretchCall*>(arg);
  c.lines = c.draw(c.dc, *c.rcDraw, c.srcWidth, c.srcHeight, c.bits, *c.header);
}

int RawStretch(HDC__* dc, const PlaceRect& rc, int srcWidth, int srcHeight, const uint8_t* bits,
               const MYBITMAPINFO& header) {
  return StretchDIBits(dc, rc.left, rc.top, rc.width, rc.height, 0, 0, srcWidth, srcHeight, bits,
                       reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace

int GuardedStretch(PrintStretch draw, HDC__* dc, const PlaceRect& rcDraw, int srcWidth,
                   int srcHeight, const uint8_t* bits, const MYBITMAPINFO& header) {
  StretchCall call{draw, dc, &rcDraw, srcWidth, srcHeight, bits, &header, 0};
  if (const DWORD code = RunFaultGuarded(RunStretch, &call)) {
    LogMessage("StretchDIBits : fault 0x%08lx inside the printer driver",
               static_cast<unsigned long>(code));
    throw PrinterFault{code};
  }
  return call.lines;
}

int StretchToPrinter(HDC__* dc, const PlaceRect& rcDraw, int srcWidth, int srcHeight,
                     const uint8_t* bits, const MYBITMAPINFO& header) {
  return GuardedStretch(RawStretch, dc, rcDraw, srcWidth, srcHeight, bits, header);
}

int PrintPicDibBottom(LoadPages& page, HDC printerDc, const PlaceRect& rcDraw,
                      const PlaceRect& rcDrawTop) {
  return page.PrintPicDibBottom(printerDc, rcDraw, rcDrawTop, StretchToPrinter);
}
