#pragma once
// Helpers of the print tests: shell commands and what the printer wrote (the
// PDF files in the cups-pdf folder, a PDF page rendered with pdftoppm).
#include <set>
#include <string>
#include <vector>

#include "harness.h"

namespace printtest {

// Runs a shell command; its exit status, and its standard output in `out`.
int Shell(const std::string& command, std::string* out = nullptr);

// Names of the .pdf files in `dir`.
std::set<std::string> PdfFiles(const std::string& dir);

// The first page of a PDF rendered at `dpi` (pdftoppm), 8 bits per channel.
struct Sheet {
  int width = 0, height = 0;
  std::vector<e2e::Rgb8> pixels;
  e2e::Rgb8 At(int x, int y) const { return pixels[y * width + x]; }
  bool Empty() const { return pixels.empty(); }
};
Sheet RenderPdf(const std::string& pdf, int dpi, const std::string& scratchDir);

// The smallest box holding every pixel that is not near white; right and
// bottom are one past the last such pixel. All zero on a blank sheet.
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};
Box InkBox(const Sheet& sheet);

}  // namespace printtest
