#include "print/print_job.h"

#include "diag/log.h"

namespace {

void Abort(PrintDevice& device) {
  ClearLastError();
  if (device.AbortDocument() <= 0) {
    LogLastError();
    LogMessage("Printer error: AbortDoc failed");
  }
}

// A driver that faulted once is in a state nobody knows: the job ends
// there, and what the driver may have spooled of it is thrown away.
bool EndedByFault(PrintDevice& device, const char* call) {
  const uint32_t code = device.DriverFault();
  if (code == 0) return false;
  LogMessage("Printer error: fault 0x%08lx inside the printer driver in %s, the job is abandoned",
             static_cast<unsigned long>(code), call);
  Abort(device);
  return true;
}

}  // namespace

int RunPrintJob(PrintDevice& device) {
  ClearLastError();
  const int docStarted = device.StartDocument();
  if (EndedByFault(device, "StartDoc")) return 1;
  if (docStarted <= 0) {
    LogMessage("Printer error: StartDoc failed");
    LogLastError();
    return 1;
  }
  ClearLastError();
  const int pageStarted = device.StartPage();
  if (EndedByFault(device, "StartPage")) return 1;
  if (pageStarted <= 0) {
    LogMessage("CPrinter::CPrinter: StartPage failed");
    LogLastError();
    Abort(device);
    return 1;
  }
  device.DrawPage();
  if (EndedByFault(device, "the page's drawing")) return 1;
  ClearLastError();
  const int pageEnded = device.EndPage();
  if (EndedByFault(device, "EndPage")) return 1;
  if (pageEnded <= 0) {
    LogLastError();
    LogMessage("Printer error: EndPage failed");
    Abort(device);
    return 1;
  }
  ClearLastError();
  const int docEnded = device.EndDocument();
  if (EndedByFault(device, "EndDoc")) return 1;
  if (docEnded <= 0) {
    LogLastError();
    LogMessage("Printer error: EndDoc failed");
    return 1;
  }
  return 0;
}
