/*
 * Reads the log back, dropping its header by line count.
 */
#include "common/log_capture.h"

#include <fstream>

namespace testcommon {

namespace {
constexpr size_t kHeaderLines = 3;
}

std::vector<std::string> LogLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  size_t n = 0;
  for (std::string line; std::getline(in, line);) {
    // The fourth line is the first kept.
    if (++n > kHeaderLines) lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> LogTexts(const std::string& path) {
  std::vector<std::string> texts = LogLines(path);
  for (std::string& line : texts) {
    size_t cut = line.find(":  ");
    // Cuts through the first separator, three characters long: "12:  a:  b" becomes "a:  b".
    if (cut != std::string::npos) line.erase(0, cut + 3);
  }
  return texts;
}

}  // namespace testcommon
