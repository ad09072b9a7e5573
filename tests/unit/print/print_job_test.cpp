// The order of a print job's document calls and what each failure leaves:
// no call on a page or document that did not start, the document aborted
// when its page failed, every failure logged and answered as one.
#include "print/print_job.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "log_capture.h"

namespace {

// Answers each call with its configured result (1 unless told) and, on a
// failure, leaves the call's number as the platform's last error.
class FakeDevice : public PrintDevice {
 public:
  explicit FakeDevice(std::map<std::string, int> results) : m_results(std::move(results)) {}
  int StartDocument() override { return Call("StartDoc", 11); }
  int StartPage() override { return Call("StartPage", 12); }
  void DrawPage() override { Call("Draw", 0); }
  int EndPage() override { return Call("EndPage", 13); }
  int EndDocument() override { return Call("EndDoc", 14); }
  int AbortDocument() override { return Call("AbortDoc", 15); }

  std::vector<std::string> calls;

 private:
  int Call(const std::string& name, uint32_t errorCode) {
    calls.push_back(name);
    auto it = m_results.find(name);
    const int result = it == m_results.end() ? 1 : it->second;
    if (result <= 0) printtest::g_lastError = errorCode;
    return result;
  }
  std::map<std::string, int> m_results;
};

struct Case {
  const char* what;
  std::map<std::string, int> results;
  std::vector<std::string> calls;
  int answer;
  std::vector<std::string> log;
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
};

class PrintJob : public printtest::LogCapture {};

TEST_F(PrintJob, CallsInOrderAndEveryFailureEndsTheJobCleanly) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(LogStart(), 1);  // a fresh log for each case
    FakeDevice device(c.results);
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

}  // namespace
