#pragma once
// The order of a print job's calls on the printer, apart from the platform:
// the Win32 layer runs them on a printer context, tests on a fake.
#include <cstdint>

// The document calls of one job; each answers what its Win32 call answers
// (more than 0 on success).
class PrintDevice {
 public:
  virtual ~PrintDevice() = default;
  virtual int StartDocument() = 0;
  virtual int StartPage() = 0;
  // Places and renders the page picture (its result is not read: a page
  // that could not be drawn is logged where it failed).
  virtual void DrawPage() = 0;
  virtual int EndPage() = 0;
  virtual int EndDocument() = 0;
  virtual int AbortDocument() = 0;
  // The code of a processor fault inside the printer driver during one of
  // the calls above, 0 while there was none. The device makes each call
  // under a fault guard, so that a faulting driver ends the call, not the
  // program.
  virtual uint32_t DriverFault() const = 0;
};

// One sheet: starts the document and the page, draws, ends both. A page that
// fails after its document started aborts the document, so no half job stays
// in the printer's queue. After a fault inside the driver nothing but that
// abort is asked of it. Every failure is logged. Answers 0 when the sheet
// went to the printer, 1 when the job failed.
int RunPrintJob(PrintDevice& device);
