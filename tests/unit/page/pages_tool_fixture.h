#pragma once
// The page tool run in-process in a page test's folder, with what it said,
// and pictures for it to import.
#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "page_test_util.h"
#include "pages_tool.h"

namespace pagetest {

class PagesToolTest : public PageTest {
 protected:
  // `answers` is what the parent types, line by line.
  int Run(std::vector<std::string> args, const std::string& answers = "") {
    out.str("");
    err.str("");
    std::istringstream in(answers);
    return RunPagesTool(args, in, out, err, programFolder, toolName);
  }
  std::ostringstream out, err;
  std::string programFolder = ".";
  std::string toolName = "tintalo-pages";  // what the parent calls the tool
};

// A 24-bit bottom-up BMP, `ink` giving the black pixels.
inline Bytes Bmp24(int w, int h, const std::function<bool(int, int)>& ink) {
  const int stride = (w * 3 + 3) / 4 * 4;
  Bytes b(54 + static_cast<size_t>(stride) * h, 0xFF);
  std::fill(b.begin(), b.begin() + 54, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  Put32(b, 10, 54);
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<uint32_t>(w));
  Put32(b, 22, static_cast<uint32_t>(h));
  Put16(b, 26, 1);
  Put16(b, 28, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (ink(x, y)) {
        size_t at = 54 + static_cast<size_t>(h - 1 - y) * stride + 3 * x;
        b[at] = b[at + 1] = b[at + 2] = 0x10;
      }
  return b;
}

}  // namespace pagetest
