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

}  // namespace

int RunPrintJob(PrintDevice& device) {
  ClearLastError();
  if (device.StartDocument() <= 0) {
    LogMessage("Printer error: StartDoc failed");
    LogLastError();
    return 1;
  }
  ClearLastError();
  if (device.StartPage() <= 0) {
    LogMessage("CPrinter::CPrinter: StartPage failed");
    LogLastError();
    Abort(device);
    return 1;
  }
  device.DrawPage();
  ClearLastError();
  if (device.EndPage() <= 0) {
    LogLastError();
    LogMessage("Printer error: EndPage failed");
    Abort(device);
    return 1;
  }
  ClearLastError();
  if (device.EndDocument() <= 0) {
    LogLastError();
    LogMessage("Printer error: EndDoc failed");
    return 1;
  }
  return 0;
}
