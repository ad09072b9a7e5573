#include "print/bitmap_sizing.h"

#include "diag/log.h"

void SizeBitmapToArea(PlaceRect& rc, const PrintableArea& area) {
  LogMessage("CPrinter::BitmapSizing BEGIN");
  LogMessage("rcBMPBottom-> left %i top %i right %i bottom %i ", rc.left, rc.top, rc.width,
             rc.height);
  const int32_t pictureWidth = rc.width;
  const int32_t pictureHeight = rc.height;
  const int32_t xPage = area.HorzRes();
  const int32_t yPage = area.VertRes();
  LogMessage("GetDeviceCaps : xPage %i  yPage %i", xPage, yPage);
  const int32_t width = xPage * 3 / 4;
  const int32_t left = (xPage - width) / 2;
  // A picture without width has no proportion to keep; dividing by it would
  // end the program in the middle of a job.
  const int32_t height = pictureWidth != 0 ? pictureHeight * width / pictureWidth : 0;
  const int32_t top = (yPage - height) / 2;
  LogMessage("rcBMP.left %i  top %i  right %i  bottom %i", left, top, width, height);
  rc = {left, top, width, height};
}
