#include "pages_tool.h"

#include <algorithm>
#include <fstream>
#include <new>

#include "diag/log.h"
#include "line_art.h"
#include "page/load_pages.h"
#include "page/page_colors.h"
#include "page/page_titles.h"
#include "tool_files.h"

namespace {

const char kUsage[] =
    "usage: tintalo-pages info PAGE\n"
    "       tintalo-pages fill PAGE X Y COLOUR OUT\n"
    "       tintalo-pages clear PAGE OUT\n"
    "       tintalo-pages render [--print] PAGE OUT.png\n"
    "       tintalo-pages import [--threshold N] PICTURE OUT\n"
    "       tintalo-pages PICTURE    (a picture dropped on the program: asks which page it "
    "replaces)\n";

// The engine explains itself only in its log, which goes to "log.txt" in
// the current folder; the tool runs it in a scratch folder of its own and
// reads the lines back for its messages.
class LogCapture {
 public:
  LogCapture() : old_(CurrentFolder()), dir_(MakeScratchFolder()) {
    if (!old_.empty() && !dir_.empty() && ChangeFolder(dir_)) LogStart();
  }
  ~LogCapture() {
    if (!old_.empty()) ChangeFolder(old_);
    if (!dir_.empty()) RemoveFolder(dir_);
  }
  // Paths given on the command line, made independent of the scratch folder
  // and spelt as the engine's file calls take them.
  std::string Path(const std::string& p) const {
    std::string engine = EnginePath(old_.empty() ? p : JoinPath(old_, p));
    return engine.empty() ? p : engine;
  }
  // The last line the engine logged that starts with `prefix`.
  std::string Last(const std::string& prefix) const {
    std::ifstream in("log.txt");  // the scratch folder is the current one
    std::string line, found;
    while (std::getline(in, line)) {
      size_t cut = line.find(":  ");
      std::string text = cut == std::string::npos ? line : line.substr(cut + 3);
      if (text.rfind(prefix, 0) == 0) found = text;
    }
    return found;
  }

 private:
  std::string old_, dir_;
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

// Reads and imports a picture; empty error on success.
std::string MakePage(const std::string& picturePath, int threshold, GreyPicture* picture,
                     LineArtPage* page) {
  try {
    std::string e = ReadGreyPicture(picturePath, picture);
    if (!e.empty()) return e;
    *page = ImportLineArt(*picture, threshold);
  } catch (const std::bad_alloc&) {
    // A picture near the size limit needs some hundred megabytes.
    return "there is not enough memory for a picture this large";
  }
  return "";
}

void ReportAreas(const LineArtPage& page, std::ostream& out, std::ostream& warn) {
  out << page.areas << (page.areas == 1 ? " area" : " areas") << " to colour\n";
  if (page.areas < kFewestAreas)
    warn << "warning: only " << page.areas << (page.areas == 1 ? " area" : " areas")
         << " to colour; this looks like a photo, or its lines are too faint or not closed. "
            "Black line art on white works best.\n";
}

// Keeps the file at `path`, if there is one, as path.bak, before it is
// replaced; empty error on success.
std::string KeepOld(const std::string& path, bool* kept) {
  *kept = false;
  if (!IsFile(path)) return "";
  std::vector<uint8_t> old;
  std::string e = ReadBytes(path, &old);
  if (e.empty()) e = ReplaceFileBytes(path + ".bak", old);
  *kept = e.empty();
  return e;
}

int Import(const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
  int threshold = 0;
  size_t at = 1;
  if (a.size() == 5 && a[1] == "--threshold") {
    if (!ParseInt(a[2], &threshold) || threshold < 1 || threshold > 255) return err << kUsage, 1;
    at = 3;
  }
  if (a.size() != at + 2) return err << kUsage, 1;
  GreyPicture picture;
  LineArtPage page;
  bool kept = false;
  std::string e = MakePage(a[at], threshold, &picture, &page);
  if (e.empty()) e = KeepOld(a[at + 1], &kept);
  if (e.empty()) e = ReplaceFileBytes(a[at + 1], page.file);
  if (!e.empty()) return err << "tintalo-pages: " << e << "\n", 1;
  out << "imported " << picture.width << " x " << picture.height << " into a " << kPageW << " x "
      << kPageH << " page: ";
  ReportAreas(page, out, err);
  if (kept) out << "the old " << a[at + 1] << " is kept as " << a[at + 1] << ".bak\n";
  return 0;
}

// The page file's own name, without the folder the program reads it from.
std::string PageFileName(int page) {
  std::string path = PageFileNames[page];
  return path.substr(path.find_last_of("\\/") + 1);
}

const char* PageTitle(int page) { return PageTitleNames[PageTitleRows[page]]; }

// A picture dropped on the program in Explorer: the one argument is its
// path. Everything goes to one console window, which stays open until Enter.
int Drop(const std::string& picturePath, std::istream& in, std::ostream& out,
         const std::string& programFolder) {
  auto finish = [&](int status) {
    out << "\nPress Enter to close this window.\n" << std::flush;
    std::string line;
    std::getline(in, line);
    return status;
  };
  out << "Tintalo 14: a colouring page of your own from " << FileNameOf(picturePath) << "\n\n";
  GreyPicture picture;
  LineArtPage page;
  std::string e = MakePage(picturePath, 0, &picture, &page);
  if (!e.empty()) {
    out << "This picture cannot be used: " << e << ".\nNo page was changed.\n";
    return finish(1);
  }
  out << "The picture is " << picture.width << " x " << picture.height << " pixels and gives ";
  ReportAreas(page, out, out);

  const std::string folder = JoinPath(programFolder, "SaveTintalo14");
  if (!IsFolder(folder)) {
    out << "\nThe page folder " << folder
        << " is missing: keep tintalo-pages.exe in the Tintalo 14 folder, beside tintalo14.exe.\n"
           "No page was changed.\n";
    return finish(1);
  }
  out << "\nWhich page should it replace?\n";
  for (int i = 0; i < kPageCount; ++i) out << "  " << i + 1 << "  " << PageTitle(i) << "\n";
  int choice = 0;
  for (;;) {
    out << "Type a number from 1 to " << kPageCount
        << " and press Enter (just Enter changes nothing): " << std::flush;
    std::string line;
    if (!std::getline(in, line)) break;
    line.erase(std::remove_if(line.begin(), line.end(),
                              [](char c) { return c == ' ' || c == '\t' || c == '\r'; }),
               line.end());
    if (line.empty()) break;
    if (ParseInt(line, &choice) && choice >= 1 && choice <= kPageCount) break;
    choice = 0;
    out << "\"" << line << "\" is not a page number.\n";
  }
  if (!choice) {
    out << "\nNo page was changed.\n";
    return finish(1);
  }
  const int index = choice - 1;
  const std::string pagePath = JoinPath(folder, PageFileName(index));
  const std::string backup = pagePath + ".bak";
  bool keptOld = false;
  e = KeepOld(pagePath, &keptOld);
  if (!e.empty()) {
    out << "\nThe old page cannot be kept (" << e << "), so it was not replaced.\n";
    return finish(1);
  }
  e = ReplaceFileBytes(pagePath, page.file);
  if (!e.empty()) {
    out << "\nThe page cannot be replaced: " << e
        << " (is it marked read-only, or is Tintalo 14 still running?).\nThe old page is as it "
           "was.\n";
    return finish(1);
  }
  out << "\nPage " << choice << " (" << PageTitle(index) << ") is now your picture: " << pagePath
      << "\n";
  if (keptOld) out << "The old page is kept as " << backup << "\n";
  out << "The title plate still says " << PageTitle(index) << ".\n";
  return finish(0);
}

}  // namespace

int RunPagesTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                 std::ostream& err, const std::string& programFolder) {
  if (args.empty()) return err << kUsage, 1;
  const std::string& c = args[0];
  try {
    if (c == "info") return Info(args, out, err);
    if (c == "fill") return Fill(args, out, err);
    if (c == "clear") return Clear(args, out, err);
    if (c == "render") return RenderPage(args, out, err);
    if (c == "import") return Import(args, out, err);
    if (args.size() == 1 && !c.empty() && c[0] != '-') return Drop(c, in, out, programFolder);
  } catch (const std::bad_alloc&) {
    err << "tintalo-pages: not enough memory for this\n";
    return 1;
  }
  err << kUsage;
  return 1;
}
