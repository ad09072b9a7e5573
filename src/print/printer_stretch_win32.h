#pragma once
// The stretching call of print rendering on the printer's context, with a
// fault inside the printer driver turned into an exception that the
// rendering catches.
#include <windows.h>

#include "page/load_pages.h"

// What a fault inside the stretching call throws.
struct PrinterFault {
  DWORD code;
};

// StretchDIBits of the whole image into rcDraw (a PrintStretch).
int StretchToPrinter(HDC__* dc, const PlaceRect& rcDraw, int srcWidth, int srcHeight,
                     const uint8_t* bits, const MYBITMAPINFO& header);
// `draw` with the same arguments under the fault guard: its result, or
// PrinterFault thrown when it faulted.
int GuardedStretch(PrintStretch draw, HDC__* dc, const PlaceRect& rcDraw, int srcWidth,
                   int srcHeight, const uint8_t* bits, const MYBITMAPINFO& header);
// The page's print rendering (LoadPages::PrintPicDibBottom) on the printer's
// context with StretchToPrinter.
int PrintPicDibBottom(LoadPages& page, HDC printerDc, const PlaceRect& rcDraw,
                      const PlaceRect& rcDrawTop);
