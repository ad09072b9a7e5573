#pragma once
// One print job: the constructor runs it, start to end, on the window's
// thread; the destructor has nothing left to do.
#include <windows.h>
// commdlg.h needs windows.h first.
#include <commdlg.h>

#include "page/load_pages.h"

// The window that owns a print job keeps its own state around the job: it is
// told when the job starts, once a printer is chosen, and when it has ended,
// while the printer's context is still open. A job whose printer dialog is
// cancelled neither starts nor ends.
class PrintJobOwner {
 public:
  virtual ~PrintJobOwner() = default;
  virtual void JobStarting() = 0;
  virtual void JobEnded() = 0;
};

class CPrinter {
 public:
  CPrinter(HWND owner, const char* documentName, PrintJobOwner& jobOwner);
  virtual ~CPrinter();

  // The picture to print, as left, top, width, height: the page image.
  virtual PlaceRect& GetBitmapRect(PlaceRect& rc);

  // 0 when the sheet went to the printer, 1 when the job failed.
  int PrintPage(HWND owner, const char* documentName);
  // The context for the printer chosen in the print dialog (preset to the
  // default printer in landscape), or null when cancelled or no printer.
  HDC GetPrinterDC(HWND owner);
  // In: the picture size; out: its place on the sheet of m_printDlg.hDC.
  void BitmapSizing(PlaceRect& rc);

 protected:
  PRINTDLGA m_printDlg;
  DOCINFOA m_docInfo;

 private:
  class DcDevice;
  void ReleaseDialogBlocks();
  PrintJobOwner& m_jobOwner;
};
