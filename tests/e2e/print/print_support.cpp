#include "print_support.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace printtest {

int Shell(const std::string& command, std::string* out) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  int status = pclose(pipe);
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

std::set<std::string> PdfFiles(const std::string& dir) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.path().extension() == ".pdf") names.insert(entry.path().filename().string());
  }
  return names;
}

namespace {

// Reads a binary PPM (P6, maxval 255) as pdftoppm writes it.
bool ReadPpm(const std::string& path, Sheet* sheet) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maxval = 0;
  in >> magic >> width >> height >> maxval;
  if (!in || magic != "P6" || maxval != 255 || width <= 0 || height <= 0) return false;
  in.get();  // the one whitespace byte before the pixels
  std::vector<unsigned char> bytes(static_cast<size_t>(width) * height * 3);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.gcount() != static_cast<std::streamsize>(bytes.size())) return false;
  sheet->width = width;
  sheet->height = height;
  sheet->pixels.resize(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < sheet->pixels.size(); ++i)
    sheet->pixels[i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
  return true;
}

}  // namespace

Sheet RenderPdf(const std::string& pdf, int dpi, const std::string& scratchDir) {
  Sheet sheet;
  const std::string base = scratchDir + "/sheet";
  std::remove((base + ".ppm").c_str());
  const std::string command = "pdftoppm -r " + std::to_string(dpi) + " -f 1 -l 1 -singlefile '" +
                              pdf + "' '" + base + "' 2>&1";
  if (Shell(command) != 0 || !ReadPpm(base + ".ppm", &sheet)) sheet = Sheet();
  return sheet;
}

Box InkBox(const Sheet& sheet) {
  Box box;
  bool any = false;
  for (int y = 0; y < sheet.height; ++y)
    for (int x = 0; x < sheet.width; ++x) {
      const e2e::Rgb8 p = sheet.At(x, y);
      if (p.r > 230 && p.g > 230 && p.b > 230) continue;
      if (!any) box = {x, y, x + 1, y + 1};
      any = true;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  return box;
}

}  // namespace printtest
