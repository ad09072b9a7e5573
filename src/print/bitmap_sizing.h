#pragma once
// Where the page picture goes on the printer's sheet. Platform-neutral so the
// arithmetic and its log lines can be checked without a printer.
#include <cstdint>

#include "base/layout.h"
#include "base/place_rect.h"

// The printable area of a printer context in device pixels (GetDeviceCaps
// HORZRES and VERTRES on Windows; a fake in tests).
class PrintableArea {
 public:
  virtual ~PrintableArea() = default;
  virtual int32_t HorzRes() const = 0;
  virtual int32_t VertRes() const = 0;
};

// The picture the job prints: the whole page image.
constexpr PlaceRect kPrintBitmapRect = {0, 0, kPageWidth, kPageHeight};

// Turns a picture size (rc.width by rc.height) into its place on the sheet:
// three quarters of the printable width, the height in the picture's
// proportion, centred both ways. Logs the input, the area and the result.
void SizeBitmapToArea(PlaceRect& rc, const PrintableArea& area);
