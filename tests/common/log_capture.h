#pragma once
// What a test needs of the program's log: its platform kept and put back
// around fakes, and the lines it wrote after its header.
#include <string>
#include <vector>

#include "diag/log.h"

namespace testcommon {

// Holds the log's platform as it is now and installs it again when it goes.
class LogPlatformScope {
 public:
  LogPlatformScope() : saved_(LogGetPlatform()) {}
  ~LogPlatformScope() { LogSetPlatform(saved_); }
  LogPlatformScope(const LogPlatformScope&) = delete;
  LogPlatformScope& operator=(const LogPlatformScope&) = delete;

  const LogPlatform& Saved() const { return saved_; }

 private:
  LogPlatform saved_;
};

// The log's lines after its three header lines, each as written
// ("<tenths>:  text"); none when there is no log.
std::vector<std::string> LogLines(const std::string& path = "log.txt");
// The same lines without their time prefix.
std::vector<std::string> LogTexts(const std::string& path = "log.txt");

}  // namespace testcommon
