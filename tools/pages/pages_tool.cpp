#include "pages_tool.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "diag/log.h"
#include "page/load_pages.h"
#include "page/page_colors.h"

namespace fs = std::filesystem;

namespace {

const char kUsage[] =
    "usage: tintalo-pages info PAGE\n"
    "       tintalo-pages fill PAGE X Y COLOUR OUT\n"
    "       tintalo-pages clear PAGE OUT\n"
    "       tintalo-pages render [--print] PAGE OUT.png\n"
    "       tintalo-pages import [--threshold N] PICTURE OUT\n";

// The engine explains itself only in its log, which goes to "log.txt" in
// the current folder; the tool runs it in a scratch folder of its own and
// reads the lines back for its messages.
class LogCapture {
 public:
  LogCapture() {
    std::error_code ec;
    old_ = fs::current_path(ec);
    char tmpl[] = "/tmp/tintalo-pages-XXXXXX";
    if (!ec && mkdtemp(tmpl)) {
      dir_ = tmpl;
      fs::current_path(dir_, ec);
      if (!ec) LogStart();
    }
  }
  ~LogCapture() {
    std::error_code ec;
    fs::current_path(old_, ec);
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  // Paths given on the command line, made independent of the scratch folder.
  std::string Path(const std::string& p) const {
    std::error_code ec;
    fs::path abs = fs::absolute(old_ / p, ec);
    return ec ? p : abs.string();
  }
  // The last line the engine logged that starts with `prefix`.
  std::string Last(const std::string& prefix) const {
    std::ifstream in(dir_ / "log.txt");
    std::string line, found;
    while (std::getline(in, line)) {
      size_t cut = line.find(":  ");
      std::string text = cut == std::string::npos ? line : line.substr(cut + 3);
      if (text.rfind(prefix, 0) == 0) found = text;
    }
    return found;
  }

 private:
  fs::path old_, dir_;
};

bool ParseInt(const std::string& s, int* v) {
  try {
    size_t used = 0;
    long n = std::stol(s, &used);
    if (used != s.size() || n < -1000000 || n > 1000000) return false;
    *v = static_cast<int>(n);
    return true;
  } catch (...) {
    return false;
  }
}

bool Load(LoadPages& page, const LogCapture& log, const std::string& path, std::ostream& err) {
  if (page.LoadCOL(log.Path(path).c_str())) return true;
  std::string why = log.Last("LoadPages::LoadCOL : refused");
  if (why.empty()) why = log.Last("LoadPages::LoadCOL : Wrong file type");
  if (why.empty() && !log.Last("LoadPages::LoadCOL : error _lopen").empty()) why = "cannot open it";
  err << "tintalo-pages: " << path << " does not load: " << (why.empty() ? "unknown" : why) << "\n";
  return false;
}

bool Save(LoadPages& page, const LogCapture& log, const std::string& path, std::ostream& err) {
  if (page.SaveBMP(log.Path(path).c_str())) return true;
  std::string why = log.Last("LoadPages::SaveBMP : ");
  err << "tintalo-pages: cannot write " << path << ": " << why << "\n";
  return false;
}

uint32_t Argb(const PageRgbQuad& q) {
  return 0xFF000000u | q.rgbRed << 16 | q.rgbGreen << 8 | q.rgbBlue;
}

// An eight-bit bottom-up image through its colour table, top row first.
Picture Render(const uint8_t* bits, int w, int h, const PageRgbQuad* colours) {
  Picture p;
  p.width = w;
  p.height = h;
  p.argb.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.argb[static_cast<size_t>(y) * w + x] =
          Argb(colours[bits[static_cast<size_t>(h - 1 - y) * w + x]]);
  return p;
}

Picture g_printed;
int CapturePrint(HDC__*, const PlaceRect&, int w, int h, const uint8_t* bits,
                 const MYBITMAPINFO& header) {
  g_printed = Render(bits, w, h, header.bmiColors);
  return h;
}

int Info(const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
  if (a.size() != 2) return err << kUsage, 1;
  LogCapture log;
  LoadPages page;
  if (!Load(page, log, a[1], err)) return 1;
  long outline = 0, empty = 0, coloured = 0;
  for (int i = 0; i < page.Width() * page.Height(); ++i) {
    uint8_t v = page.m_lpDib[i];
    if (v == kOutlineValue) {
      ++outline;
    } else if (v == kEmptyValue) {
      ++empty;
    } else {
      ++coloured;
    }
  }
  out << "size " << page.Width() << " x " << page.Height() << "\n"
      << "bits " << page.FileBitCount() << "\n"
      << "cleared " << page.IsCleared() << "\n"
      << "outline " << outline << "\n"
      << "empty " << empty << "\n"
      << "coloured " << coloured << "\n";
  return 0;
}

int Fill(const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
  int x, y, colour;
  if (a.size() != 6 || !ParseInt(a[2], &x) || !ParseInt(a[3], &y) || !ParseInt(a[4], &colour))
    return err << kUsage, 1;
  if (colour < 1 || colour > 224) {
    err << "tintalo-pages: COLOUR must be a colour number from 1 to 224\n";
    return 1;
  }
  LogCapture log;
  LoadPages page;
  if (!Load(page, log, a[1], err)) return 1;
  if (!page.IsPointOnDIBFillLocation(x, y, colour)) {
    err << "tintalo-pages: no fill at (" << x << ", " << y
        << "): outline, off the page, or already that colour\n";
    return 2;
  }
  HeadlessAnimationHost host;
  page.FillAt(host, x, y, colour);
  page.MarkColoured();
  if (!Save(page, log, a[5], err)) return 1;
  out << "filled from (" << x << ", " << y << ") with " << colour << "\n";
  return 0;
}

int Clear(const std::vector<std::string>& a, std::ostream&, std::ostream& err) {
  if (a.size() != 3) return err << kUsage, 1;
  LogCapture log;
  LoadPages page;
  if (!Load(page, log, a[1], err)) return 1;
  HeadlessAnimationHost host;
  page.ClearPage(host);
  page.MarkCleared();
  return Save(page, log, a[2], err) ? 0 : 1;
}

int RenderPage(const std::vector<std::string>& a, std::ostream&, std::ostream& err) {
  bool print = a.size() == 4 && a[1] == "--print";
  if (a.size() != (print ? 4u : 3u)) return err << kUsage, 1;
  const std::string& pagePath = a[print ? 2 : 1];
  const std::string& pngPath = a[print ? 3 : 2];
  Picture picture;
  {
    LogCapture log;
    LoadPages page;
    if (!Load(page, log, pagePath, err)) return 1;
    if (print) {
      // The whole image, unstretched: one image pixel per picture pixel.
      PlaceRect rc{0, 0, page.Width() + 12, page.Height() + 12};
      if (!page.PrintPicDibBottom(nullptr, rc, rc, CapturePrint)) {
        err << "tintalo-pages: the print image cannot be made\n";
        return 1;
      }
      picture = g_printed;
    } else {
      picture = Render(page.m_lpDib, page.Width(), page.Height(), page.m_bmp.bmiColors);
    }
  }
  std::string e = WritePng(pngPath, picture);
  if (!e.empty()) return err << "tintalo-pages: " << e << "\n", 1;
  return 0;
}

int Import(const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
  int threshold = 128;
  size_t at = 1;
  if (a.size() == 5 && a[1] == "--threshold") {
    if (!ParseInt(a[2], &threshold) || threshold < 1 || threshold > 255) return err << kUsage, 1;
    at = 3;
  }
  if (a.size() != at + 2) return err << kUsage, 1;
  Picture picture;
  std::string e = ReadPicture(a[at], &picture);
  if (!e.empty()) return err << "tintalo-pages: " << e << "\n", 1;
  std::vector<uint8_t> file = ImportLineArt(picture, threshold);
  const std::string tmp = a[at + 1] + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary);
    f.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!f.flush()) {
      std::remove(tmp.c_str());
      return err << "tintalo-pages: cannot write " << a[at + 1] << "\n", 1;
    }
  }
  if (std::rename(tmp.c_str(), a[at + 1].c_str()) != 0) {
    std::remove(tmp.c_str());
    return err << "tintalo-pages: cannot write " << a[at + 1] << "\n", 1;
  }
  out << "imported " << picture.width << " x " << picture.height << " into a " << kPageW << " x "
      << kPageH << " page\n";
  return 0;
}

// Luminance of a pixel laid over white.
int Luminance(uint32_t argb) {
  const int a = argb >> 24;
  auto over = [a](int c) { return (c * a + 255 * (255 - a)) / 255; };
  const int r = over((argb >> 16) & 0xFF), g = over((argb >> 8) & 0xFF), b = over(argb & 0xFF);
  return (299 * r + 587 * g + 114 * b) / 1000;
}

}  // namespace

std::vector<uint8_t> ImportLineArt(const Picture& pic, int threshold) {
  const int W = kPageW, H = kPageH, stride = OneBitBytesPerLine(W);
  std::vector<uint8_t> f(62 + static_cast<size_t>(stride) * H, 0);
  auto put16 = [&](size_t at, uint32_t v) {
    f[at] = v & 0xFF;
    f[at + 1] = (v >> 8) & 0xFF;
  };
  auto put32 = [&](size_t at, uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  f[0] = BFTYPE & 0xFF;
  f[1] = BFTYPE >> 8;
  put32(2, static_cast<uint32_t>(f.size()));
  put32(10, 62);
  put32(14, 40);
  put32(18, W);
  put32(22, H);
  put16(26, 1);
  put16(28, 1);
  put32(34, static_cast<uint32_t>(stride * H));
  put32(38, 2835);  // 72 dots per inch
  put32(42, 2835);
  put32(58, 0x00FFFFFF);  // entry 1: white, the empty area

  // Fit, keeping the proportions, and centre.
  const double scale =
      pic.width > 0 && pic.height > 0
          ? std::min(static_cast<double>(W) / pic.width, static_cast<double>(H) / pic.height)
          : 0;
  const int fw = std::max(1, std::min(W, static_cast<int>(std::lround(pic.width * scale))));
  const int fh = std::max(1, std::min(H, static_cast<int>(std::lround(pic.height * scale))));
  const int left = (W - fw) / 2, top = (H - fh) / 2;
  for (int y = 0; y < H; ++y) {
    uint8_t* row = f.data() + 62 + static_cast<size_t>(H - 1 - y) * stride;
    for (int x = 0; x < W; ++x) {
      bool ink = false;
      if (scale > 0 && x >= left && x < left + fw && y >= top && y < top + fh) {
        // Every source pixel under this page pixel; one dark one is enough,
        // so thin lines survive shrinking and closed areas stay closed.
        int sx0 = static_cast<int>((x - left) / scale), sy0 = static_cast<int>((y - top) / scale);
        int sx1 = std::max(sx0 + 1, static_cast<int>((x - left + 1) / scale));
        int sy1 = std::max(sy0 + 1, static_cast<int>((y - top + 1) / scale));
        sx1 = std::min(sx1, pic.width);
        sy1 = std::min(sy1, pic.height);
        for (int sy = std::min(sy0, pic.height - 1); sy < sy1 && !ink; ++sy)
          for (int sx = std::min(sx0, pic.width - 1); sx < sx1 && !ink; ++sx)
            ink = Luminance(pic.argb[static_cast<size_t>(sy) * pic.width + sx]) < threshold;
      }
      if (!ink) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
  }
  return f;
}

int RunPagesTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return err << kUsage, 1;
  const std::string& c = args[0];
  if (c == "info") return Info(args, out, err);
  if (c == "fill") return Fill(args, out, err);
  if (c == "clear") return Clear(args, out, err);
  if (c == "render") return RenderPage(args, out, err);
  if (c == "import") return Import(args, out, err);
  err << kUsage;
  return 1;
}
