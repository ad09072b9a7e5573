#pragma once
// Runs a test in a fresh folder with the log on, the clock still and a fake
// last-error code, so log.txt holds the header and then exactly the lines
// under test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/log_capture.h"
#include "common/work_folder.h"
#include "diag/log.h"

namespace printtest {

inline uint32_t g_lastError = 0;

class LogCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    LogPlatform still = m_logPlatform.Saved();
    still.millis = [] { return uint32_t{0}; };
    still.calendarText = [] { return std::string("Sun Dec 20 20:00:00 2026\n"); };
    still.lastError = [] { return g_lastError; };
    still.setLastError = [](uint32_t code) { g_lastError = code; };
    still.errorText = [](uint32_t code, std::string* out) {
      *out = "error text " + std::to_string(code);
      return true;
    };
    LogSetPlatform(still);
    g_lastError = 0;
    ASSERT_EQ(LogStart(), 1);
  }
  // The lines after the three header lines.
  std::vector<std::string> Lines() { return testcommon::LogLines(); }

  testcommon::WorkFolder m_work{"print-log"};
  testcommon::LogPlatformScope m_logPlatform;
};

}  // namespace printtest
