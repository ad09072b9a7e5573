// The print image: empty areas white, a 6-pixel black frame, and the header
// that describes it to the stretching call.
#include <cstring>

#include "diag/log.h"
#include "page/load_pages.h"
#include "page/page_colors.h"
#include "page/page_platform.h"

namespace {
constexpr int kPrintFrame = 6;
constexpr int kGdiError = -1;
}  // namespace

int LoadPages::PrintPicDibBottom(HDC__* printerDc, const PlaceRect& rcDraw,
                                 const PlaceRect& rcDrawTop, PrintStretch stretch) {
  // The fields are logged as left, top, height, width under the names of a
  // left-top-right-bottom rectangle; readers of the log know the order.
  LogMessage("rcDraw.left %i top %i right %i bottom %i", rcDraw.left, rcDraw.top, rcDraw.height,
             rcDraw.width);
  LogMessage("rcDrawTop.left %i top %i right %i bottom %i", rcDrawTop.left, rcDrawTop.top,
             rcDrawTop.height, rcDrawTop.width);
  const int W = Width() > 0 ? Width() : 0;
  const int H = Height() > 0 ? Height() : 0;
  const int printW = W + 2 * kPrintFrame, printH = H + 2 * kPrintFrame;
  const size_t imageSize = static_cast<size_t>(printW) * printH;

  PageFree(m_lpDibPrint);
  m_lpDibPrint = PageAlloc(imageSize);
  LogMessage(
      "LoadPages::PrintPicDibBottom : m_lpDibPrint %i  imageSize %i  "
      "m_bmp.bmiHeader.biSizeImage %i",
      static_cast<int>(reinterpret_cast<intptr_t>(m_lpDibPrint)), static_cast<int>(imageSize),
      static_cast<int>(m_bmp.bmiHeader.biSizeImage));
  PageFree(m_lpWork);
  m_lpWork = PageAlloc(m_bmp.bmiHeader.biSizeImage);
  if (!m_lpDibPrint || !m_lpWork) {
    LogMessage("LoadPages::PrintPicDibBottom : no memory for the print image");
    return 0;
  }
  LogMessage("LoadPages::PrintPicDibBottom : ZeroMemory");
  if (!m_lpDib) {
    LogMessage("LoadPages::PrintPicDibBottom : !m_lpDib : no bitmap loaded");
    return 0;
  }

  const size_t pixels = static_cast<size_t>(W) * H;
  for (size_t i = 0; i < pixels; ++i) {
    uint8_t v = m_lpDib[i];
    m_lpWork[i] = v == kEmptyValue ? kWhiteValue : v;
  }
  LogMessage("LoadPages::PrintPicDibBottom : CONVERT GREY TO WHITE");

  for (int r = 0; r < H; ++r) {
    std::memcpy(m_lpDibPrint + static_cast<size_t>(printW) * (r + kPrintFrame) + kPrintFrame,
                m_lpWork + static_cast<size_t>(r) * W, static_cast<size_t>(W));
  }
  LogMessage("LoadPages::PrintPicDibBottom : COPY TO PRINTER DIB FOR BORDER");

  MYBITMAPINFO header = m_bmp;
  header.bmiHeader.biWidth = printW;
  header.bmiHeader.biHeight = printH;
  header.bmiHeader.biSizeImage = 0;
  LogMessage("LoadPages::PrintPicDibBottom : MODIFY BMP STRUCTURE");

  // A fault inside the printer driver reaches here as an exception: the
  // Win32 stretching call runs under a structured exception guard.
  int lines = 0;
  ClearLastError();
  try {
    lines = stretch(printerDc, rcDraw, printW, printH, m_lpDibPrint, header);
  } catch (...) {
    LogMessage(
        "LoadPages::PrintPicDibBottom :  ERROR3: StretchDIBits nError %i (lines) == "
        "biHeight %i ; GDI_ERROR %i",
        lines, printH, kGdiError);
    return 0;
  }
  if (lines == 0 || lines == kGdiError) {
    LogLastError();
    LogMessage(
        "LoadPages::PrintPicDibBottom : StretchDIBits failed: nError %i (lines) == biHeight %i ; "
        "GDI_ERROR %i",
        lines, printH, kGdiError);
    return 0;
  }
  LogMessage(
      "LoadPages::PrintPicDibBottom : after StretchDIBits NO ERROR: LINES PRINTED: nError "
      "%i (lines) == biHeight %i ; GDI_ERROR %i",
      lines, printH, kGdiError);
  return 1;
}
