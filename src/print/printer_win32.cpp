// The print job: default printer, landscape preset, the print dialog, one
// page with the picture at three quarters of the printable width.
#include "print/printer_win32.h"

#include "diag/log.h"
#include "page/load_pages.h"
#include "print/bitmap_sizing.h"
#include "print/fault_guard_win32.h"
#include "print/print_job.h"
#include "print/printer_stretch_win32.h"

// The records the platform's 32-bit layout defines; the dialog checks the size.
static_assert(sizeof(PRINTDLGA) == 66, "PRINTDLGA must have its packed 32-bit size");
static_assert(sizeof(DOCINFOA) == 20, "DOCINFOA must have its 32-bit size");

namespace {

class DeviceArea : public PrintableArea {
 public:
  explicit DeviceArea(HDC dc) : m_dc(dc) {}
  int32_t HorzRes() const override { return GetDeviceCaps(m_dc, HORZRES); }
  int32_t VertRes() const override { return GetDeviceCaps(m_dc, VERTRES); }

 private:
  HDC m_dc;
};

// Where the stretching call of the page being drawn notes a fault inside
// the driver: the rendering catches it and answers 0, as it does for a page
// that is not loaded, so its answer cannot tell the job.
DWORD* drawingFault = nullptr;

int StretchNotingFault(HDC__* dc, const PlaceRect& rcDraw, int srcWidth, int srcHeight,
                       const uint8_t* bits, const MYBITMAPINFO& header) {
  try {
    return StretchToPrinter(dc, rcDraw, srcWidth, srcHeight, bits, header);
  } catch (const PrinterFault& fault) {
    if (drawingFault && *drawingFault == 0) *drawingFault = fault.code;
    throw;
  }
}

}  // namespace

// The job's document calls on the chosen printer's context, each under the
// fault guard: the printer driver runs inside these calls, in this process.
class CPrinter::DcDevice : public PrintDevice {
 public:
  DcDevice(CPrinter& printer, HDC dc) : m_printer(printer), m_dc(dc) {}
  int StartDocument() override {
    return Guarded([&] { return ::StartDocA(m_dc, &m_printer.m_docInfo); });
  }
  int StartPage() override {
    return Guarded([&] { return ::StartPage(m_dc); });
  }
  void DrawPage() override {
    drawingFault = &m_fault;
    Guarded([&] {
      PlaceRect rcDraw;
      m_printer.GetBitmapRect(rcDraw);
      m_printer.BitmapSizing(rcDraw);
      const PlaceRect rcDrawTop = rcDraw;
      return Pages().PrintPicDibBottom(m_dc, rcDraw, rcDrawTop, StretchNotingFault);
    });
    drawingFault = nullptr;
  }
  int EndPage() override {
    return Guarded([&] { return ::EndPage(m_dc); });
  }
  int EndDocument() override {
    return Guarded([&] { return ::EndDoc(m_dc); });
  }
  int AbortDocument() override {
    return Guarded([&] { return ::AbortDoc(m_dc); });
  }
  uint32_t DriverFault() const override { return m_fault; }

 private:
  // The call's answer, or 0 (a failure) when it faulted; the first fault
  // is kept.
  template <typename Call>
  int Guarded(Call call) {
    int result = 0;
    const DWORD code = RunFaultGuardedCall([&] { result = call(); });
    if (code == 0) return result;
    if (m_fault == 0) m_fault = code;
    return 0;
  }

  CPrinter& m_printer;
  HDC m_dc;
  DWORD m_fault = 0;
};

CPrinter::CPrinter(HWND owner, const char* documentName, PrintJobOwner& jobOwner)
    : m_jobOwner(jobOwner) {
  ZeroMemory(&m_printDlg, sizeof m_printDlg);
  ZeroMemory(&m_docInfo, sizeof m_docInfo);
  if (PrintPage(owner, documentName) == 1) LogMessage("CPrinter::CPrinter error trying to print");
}

CPrinter::~CPrinter() {}

PlaceRect& CPrinter::GetBitmapRect(PlaceRect& rc) {
  rc = kPrintBitmapRect;
  return rc;
}

void CPrinter::BitmapSizing(PlaceRect& rc) { SizeBitmapToArea(rc, DeviceArea(m_printDlg.hDC)); }

void CPrinter::ReleaseDialogBlocks() {
  if (m_printDlg.hDevMode) GlobalFree(m_printDlg.hDevMode);
  if (m_printDlg.hDevNames) GlobalFree(m_printDlg.hDevNames);
  m_printDlg.hDevMode = nullptr;
  m_printDlg.hDevNames = nullptr;
}

HDC CPrinter::GetPrinterDC(HWND owner) {
  ZeroMemory(&m_printDlg, sizeof m_printDlg);
  m_printDlg.lStructSize = sizeof m_printDlg;
  m_printDlg.hwndOwner = owner;
  m_printDlg.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
  m_printDlg.nCopies = 1;

  // No dialog yet: the default printer's settings, to preset landscape.
  const BOOL haveDefault = PrintDlgA(&m_printDlg);
  const HDC defaultDc = m_printDlg.hDC;
  m_printDlg.hDC = nullptr;

  // Without a printer there is no device mode to preset; the job then ends
  // as if the dialog had been cancelled.
  HDC chosen = nullptr;
  DEVMODEA* mode = nullptr;
  if (haveDefault && m_printDlg.hDevMode) {
    mode = static_cast<DEVMODEA*>(GlobalLock(m_printDlg.hDevMode));
  }
  if (mode) {
    mode->dmFields |= DM_ORIENTATION;
    mode->dmOrientation = DMORIENT_LANDSCAPE;
    if (defaultDc) ResetDCA(defaultDc, mode);
    GlobalUnlock(m_printDlg.hDevMode);

    m_printDlg.Flags = PD_HIDEPRINTTOFILE | PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION;
    if (PrintDlgA(&m_printDlg)) chosen = m_printDlg.hDC;
  }

  // The default query's context only carried the preset, and the settings
  // blocks are copied into the chosen context: neither outlives the call.
  if (defaultDc && defaultDc != chosen) DeleteDC(defaultDc);
  ReleaseDialogBlocks();
  m_printDlg.hDC = chosen;
  return chosen;
}

int CPrinter::PrintPage(HWND owner, const char* documentName) {
  HDC dc = GetPrinterDC(owner);
  if (!dc) {
    LogMessage("CPrinter::CPrinter: Unable to get a printer DC");
    return 1;
  }
  LogMessage("Pinter: m_printDlg.hDC %i", static_cast<int>(reinterpret_cast<INT_PTR>(dc)));

  ZeroMemory(&m_docInfo, sizeof m_docInfo);
  m_docInfo.cbSize = sizeof m_docInfo;
  m_docInfo.lpszDocName = documentName;

  m_jobOwner.JobStarting();
  DcDevice device(*this, dc);
  const int result = RunPrintJob(device);
  m_jobOwner.JobEnded();

  // The driver runs inside DeleteDC too; after a fault it is the one call
  // left, and it is guarded as the others were.
  if (const DWORD code = RunFaultGuardedCall([&] { DeleteDC(dc); })) {
    LogMessage("Printer error: fault 0x%08lx inside the printer driver in DeleteDC",
               static_cast<unsigned long>(code));
  }
  m_printDlg.hDC = nullptr;
  return result;
}
