// The order of a print job's document calls and what each failure leaves:
// no call on a page or document that did not start, the document aborted
// when its page failed, nothing but the abort after a fault inside the
// driver, every failure logged and answered as one.
#include "print/print_job.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../page/page_test_util.h"
#include "log_capture.h"

namespace {

constexpr uint32_t kAccessViolation = 0xC0000005;

// Answers each call with its configured result (1 unless told) and, on a
// failure, leaves the call's number as the platform's last error. A call
// named in `faults` faults instead: as under the Win32 device's guard, it
// answers 0 and the device keeps the first fault's code.
class FakeDevice : public PrintDevice {
 public:
  explicit FakeDevice(std::map<std::string, int> results,
                      std::map<std::string, uint32_t> faults = {})
      : m_results(std::move(results)), m_faults(std::move(faults)) {}
  int StartDocument() override { return Call("StartDoc", 11); }
  int StartPage() override { return Call("StartPage", 12); }
  void DrawPage() override { Call("Draw", 0); }
  int EndPage() override { return Call("EndPage", 13); }
  int EndDocument() override { return Call("EndDoc", 14); }
  int AbortDocument() override { return Call("AbortDoc", 15); }
  uint32_t DriverFault() const override { return fault; }

  std::vector<std::string> calls;
  uint32_t fault = 0;

 private:
  int Call(const std::string& name, uint32_t errorCode) {
    calls.push_back(name);
    auto faulting = m_faults.find(name);
    if (faulting != m_faults.end()) {
      if (fault == 0) fault = faulting->second;
      return 0;
    }
    auto it = m_results.find(name);
    const int result = it == m_results.end() ? 1 : it->second;
    if (result <= 0) printtest::g_lastError = errorCode;
    return result;
  }
  std::map<std::string, int> m_results;
  std::map<std::string, uint32_t> m_faults;
};

struct Case {
  const char* what;
  std::map<std::string, int> results;
  std::vector<std::string> calls;
  int answer;
  std::vector<std::string> log;
  std::map<std::string, uint32_t> faults = {};
};

const std::vector<Case> kCases = {
    {"every call succeeds", {}, {"StartDoc", "StartPage", "Draw", "EndPage", "EndDoc"}, 0, {}},
    {"the document does not start: nothing else is called",
     {{"StartDoc", 0}},
     {"StartDoc"},
     1,
     {"0:  Printer error: StartDoc failed", "0:  LogLastError: 11: error text 11"}},
    {"StartDoc answers SP_ERROR",
     {{"StartDoc", -1}},
     {"StartDoc"},
     1,
     {"0:  Printer error: StartDoc failed", "0:  LogLastError: 11: error text 11"}},
    {"the page does not start: no EndPage, the document is aborted",
     {{"StartPage", 0}},
     {"StartDoc", "StartPage", "AbortDoc"},
     1,
     {"0:  CPrinter::CPrinter: StartPage failed", "0:  LogLastError: 12: error text 12"}},
    {"the page does not end: the document is aborted, not ended",
     {{"EndPage", -1}},
     {"StartDoc", "StartPage", "Draw", "EndPage", "AbortDoc"},
     1,
     {"0:  LogLastError: 13: error text 13", "0:  Printer error: EndPage failed"}},
    {"the document does not end",
     {{"EndDoc", 0}},
     {"StartDoc", "StartPage", "Draw", "EndPage", "EndDoc"},
     1,
     {"0:  LogLastError: 14: error text 14", "0:  Printer error: EndDoc failed"}},
    {"the abort fails as well: both are logged",
     {{"StartPage", 0}, {"AbortDoc", 0}},
     {"StartDoc", "StartPage", "AbortDoc"},
     1,
     {"0:  CPrinter::CPrinter: StartPage failed", "0:  LogLastError: 12: error text 12",
      "0:  LogLastError: 15: error text 15", "0:  Printer error: AbortDoc failed"}},
    // A driver that faulted is asked for nothing more than the abort, which
    // the device guards as every call.
    {"the driver faults while the page is drawn: no EndPage, no EndDoc",
     {},
     {"StartDoc", "StartPage", "Draw", "AbortDoc"},
     1,
     {"0:  Printer error: fault 0xc0000005 inside the printer driver in the page's drawing, the "
      "job is abandoned"},
     {{"Draw", kAccessViolation}}},
    {"the driver faults in StartDoc",
     {},
     {"StartDoc", "AbortDoc"},
     1,
     {"0:  Printer error: fault 0xc000008e inside the printer driver in StartDoc, the job is "
      "abandoned"},
     {{"StartDoc", 0xC000008E}}},
    {"the driver faults in EndPage",
     {},
     {"StartDoc", "StartPage", "Draw", "EndPage", "AbortDoc"},
     1,
     {"0:  Printer error: fault 0xc0000005 inside the printer driver in EndPage, the job is "
      "abandoned"},
     {{"EndPage", kAccessViolation}}},
    {"the driver faults in EndDoc: the document is aborted",
     {},
     {"StartDoc", "StartPage", "Draw", "EndPage", "EndDoc", "AbortDoc"},
     1,
     {"0:  Printer error: fault 0xc0000005 inside the printer driver in EndDoc, the job is "
      "abandoned"},
     {{"EndDoc", kAccessViolation}}},
    {"the abort after a fault faults as well: the first fault is told, the abort's failure too",
     {},
     {"StartDoc", "StartPage", "Draw", "AbortDoc"},
     1,
     {"0:  Printer error: fault 0xc0000005 inside the printer driver in the page's drawing, the "
      "job is abandoned",
      "0:  Printer error: AbortDoc failed"},
     {{"Draw", kAccessViolation}, {"AbortDoc", 0xC000001D}}},
};

class PrintJob : public printtest::LogCapture {};

TEST_F(PrintJob, CallsInOrderAndEveryFailureEndsTheJobCleanly) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(LogStart(), 1);  // a fresh log for each case
    FakeDevice device(c.results, c.faults);
    EXPECT_EQ(RunPrintJob(device), c.answer);
    EXPECT_EQ(device.calls, c.calls);
    EXPECT_EQ(Lines(), c.log);
  }
}

// The error reported after a failed call is that call's, not one left over
// from before the job.
TEST_F(PrintJob, AnErrorFromBeforeTheJobIsNotReportedAsTheJobs) {
  printtest::g_lastError = 5;
  FakeDevice device({{"EndPage", 0}});
  EXPECT_EQ(RunPrintJob(device), 1);
  const std::vector<std::string> expected = {"0:  LogLastError: 13: error text 13",
                                             "0:  Printer error: EndPage failed"};
  EXPECT_EQ(Lines(), expected);
}

// The page as the Win32 device draws it: the real rendering, whose
// stretching call faults inside the driver. The rendering catches the fault
// (and answers 0, as for a page not loaded), so the device learns of it from
// the stretching call; the job then aborts and goes no further, and the page
// in memory is as it was.
class FaultingRenderDevice : public FakeDevice {
 public:
  explicit FaultingRenderDevice(LoadPages& page) : FakeDevice({}), m_page(page) {}
  void DrawPage() override {
    calls.push_back("Draw");
    s_drawing = this;
    const PlaceRect rc{100, 91, 600, 418};
    m_page.PrintPicDibBottom(nullptr, rc, rc, FaultingStretch);
    s_drawing = nullptr;
  }

 private:
  struct DriverFaulted {};
  static int FaultingStretch(HDC__*, const PlaceRect&, int, int, const uint8_t*,
                             const MYBITMAPINFO&) {
    if (s_drawing && s_drawing->fault == 0) s_drawing->fault = kAccessViolation;
    throw DriverFaulted{};
  }
  static inline FaultingRenderDevice* s_drawing = nullptr;
  LoadPages& m_page;
};

TEST_F(PrintJob, AFaultInTheStretchEndsTheJobAbortedAndLeavesThePage) {
  LoadPages page;
  page.BuildPalette();
  pagetest::LoadBlank(page);
  if (HasFatalFailure()) return;
  pagetest::Box(page, 10, 10, 50, 50);
  const pagetest::Bytes before(page.m_lpDib,
                               page.m_lpDib + static_cast<size_t>(page.Width()) * page.Height());
  ASSERT_EQ(LogStart(), 1);

  FaultingRenderDevice device(page);
  EXPECT_EQ(RunPrintJob(device), 1);
  const std::vector<std::string> calls = {"StartDoc", "StartPage", "Draw", "AbortDoc"};
  EXPECT_EQ(device.calls, calls);
  const std::vector<std::string> lines = Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2],
            "0:  LoadPages::PrintPicDibBottom :  ERROR3: StretchDIBits nError 0 (lines) == "
            "biHeight 600 ; GDI_ERROR -1");
  EXPECT_EQ(lines.back(),
            "0:  Printer error: fault 0xc0000005 inside the printer driver in the page's drawing, "
            "the job is abandoned");
  EXPECT_EQ(pagetest::Bytes(page.m_lpDib, page.m_lpDib + before.size()), before);
}

}  // namespace
