#pragma once
// Runs a test in a fresh folder with the log on, the clock still and a fake
// last-error code, so log.txt holds the header and then exactly the lines
// under test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "diag/log.h"

namespace printtest {

inline uint32_t g_lastError = 0;

class LogCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/print-log-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    m_dir = dir;
    char* cwd = getcwd(nullptr, 0);
    m_oldCwd = cwd;
    std::free(cwd);
    ASSERT_EQ(chdir(m_dir.c_str()), 0);
    m_oldPlatform = LogGetPlatform();
    LogPlatform still = m_oldPlatform;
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
  void TearDown() override {
    LogSetPlatform(m_oldPlatform);
    std::remove("log.txt");
    EXPECT_EQ(chdir(m_oldCwd.c_str()), 0);
    rmdir(m_dir.c_str());
  }
  // The lines after the three header lines.
  std::vector<std::string> Lines() {
    std::ifstream in("log.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.size() >= 3) lines.erase(lines.begin(), lines.begin() + 3);
    return lines;
  }

  std::string m_dir, m_oldCwd;
  LogPlatform m_oldPlatform{};
};

}  // namespace printtest
