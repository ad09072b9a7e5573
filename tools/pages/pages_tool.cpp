#include "pages_tool.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <new>

#include "base/bytes.h"
#include "diag/log.h"
#include "line_art.h"
#include "page/load_pages.h"
#include "page/page_list.h"
#include "page/page_colors.h"
#include "base/page_format.h"
#include "page/page_titles.h"
#include "running.h"
#include "tintalo_version.h"
#include "tool_files.h"

namespace {

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

constexpr int kDone = 0, kFailed = 1, kWrongUse = 2;

// One run of the tool: where it reads and writes, and what it is called.
struct Tool {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  std::string playFolder;  // holds SaveTintalo14
  std::string name;        // as the user calls it

  std::string Usage() const {
    const std::string n = "  " + name;
    return "usage: " + name + " [--play DIR] COMMAND ...\n\n" + n +
           " PICTURE                 make a page of your own from a picture (PNG, JPEG,\n" +
           std::string(n.size() + 25, ' ') + "BMP or GIF): asks which page it replaces\n" +
           n +
           " restore [PAGE [N]]      list a page's earlier versions, or put version N back\n" +
           n + " import [--threshold L] PICTURE OUT.t14\n" + n + " info PAGE.t14\n" + n +
           " fill PAGE.t14 X Y COLOUR OUT.t14\n" + n + " clear PAGE.t14 OUT.t14\n" + n +
           " render [--print] PAGE.t14 OUT.png\n" + n + " --help | --version\n\n" +
           "PAGE in restore is a page number from 1 to 6 or a page file. --play DIR names the\n"
           "folder that holds SaveTintalo14 (without it, the folder of this program).\n"
           "Nothing is lost: a file that is replaced is kept as FILE.1.bak, FILE.2.bak, ...\n"
           "and no kept file is ever written over. Pages of a running Tintalo 14 are not\n"
           "changed: close it first.\n\n"
           "Exit status: 0 done, 1 failed (the reason is on standard error), 2 wrong use.\n";
  }
  int WrongUse(const std::string& why = "") const {
    if (!why.empty()) err << name << ": " << why << "\n";
    err << Usage();
    return kWrongUse;
  }
  int Fail(const std::string& why) const {
    err << name << ": " << why << "\n";
    return kFailed;
  }
  std::string PageFolder() const { return JoinPath(playFolder, kPageFolder); }
  std::string Restore1(const std::string& page) const { return name + " restore " + page; }
};

// The engine explains itself only in its log, which goes to "log.txt" in
// the current folder; the tool runs it in a scratch folder of its own, where
// it also reads and writes its page files under plain names, so a file of
// any name on any system reaches it.
class Scratch {
 public:
  Scratch() : old_(CurrentFolder()), dir_(MakeScratchFolder()) {
    ok_ = !old_.empty() && !dir_.empty() && ChangeFolder(dir_);
    if (ok_) LogStart();
  }
  ~Scratch() {
    if (!old_.empty()) ChangeFolder(old_);
    if (!dir_.empty()) RemoveFolder(dir_);
  }
  bool ok() const { return ok_; }

 private:
  std::string old_, dir_;
  bool ok_ = false;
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

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool EndsWith(const std::string& path, const std::string& ending) {
  const std::string p = Lower(path);
  return p.size() > ending.size() && p.compare(p.size() - ending.size(), ending.size(), ending) == 0;
}

// Why `bytes` are not a page the program shows, in plain words; empty when
// the header is one. The engine has the last word when it loads the page.
std::string PageProblem(const std::vector<uint8_t>& b) {
  const std::string use = "; to make a page from a picture, use import";
  int w = 0, h = 0;
  if (PictureSize(b.data(), b.size(), &w, &h).empty()) return "is a picture, not a page file" + use;
  if (b.size() < 2 || Get16LE(b.data()) != BFTYPE) return "is not a page file" + use;
  if (b.size() < kFileHeaderSize + kInfoHeaderSize)
    return "is a damaged page file: it is cut short";
  const int width = static_cast<int32_t>(Get32LE(b.data() + 18)),
            height = static_cast<int32_t>(Get32LE(b.data() + 22));
  const int bits = static_cast<int>(Get16LE(b.data() + 28));
  if (width != kPageWidth || height != kPageHeight)
    return "is a page of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels; the program's pages are " + std::to_string(kPageWidth) + " x " +
           std::to_string(kPageHeight);
  if (bits != 1 && bits != 8)
    return "is a damaged page file: it has " + std::to_string(bits) +
           " bits per pixel, and a page has 1 or 8";
  return "";
}

// Loads the page file at `path` (as the user gave it) into `page`.
bool Load(const Tool& t, const Scratch& scratch, LoadPages& page, const std::string& shown,
          const std::vector<uint8_t>& bytes) {
  std::string why = PageProblem(bytes);
  if (why.empty()) {
    std::ofstream copy("page.t14", std::ios::binary);
    copy.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    copy.close();
    if (!scratch.ok() || !copy) {
      t.Fail("cannot make a scratch folder to work in (is the disk full?)");
      return false;
    }
    if (page.LoadCOL("page.t14")) return true;
    why = "is a damaged page file (it may be cut short)";
  }
  t.Fail(shown + " " + why);
  return false;
}

bool LoadFile(const Tool& t, const Scratch& scratch, LoadPages& page, const std::string& shown,
              const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!IsFile(path)) {
    t.Fail(IsFolder(path) ? shown + " is a folder, not a page file"
                          : "there is no file " + shown);
    return false;
  }
  std::string e = ReadBytes(path, &bytes);
  if (!e.empty()) {
    t.Fail(e);
    return false;
  }
  return Load(t, scratch, page, shown, bytes);
}

// The page in memory as the program writes it.
bool PageBytes(const Tool& t, LoadPages& page, std::vector<uint8_t>* bytes) {
  if (page.SaveBMP("out.t14") && ReadBytes("out.t14", bytes).empty()) return true;
  t.Fail("cannot make the page (is the disk full?)");
  return false;
}

// Earlier versions of a file: FILE.N.bak (N from 1), and FILE.bak as an
// earlier tool kept it (number 0).
struct Version {
  int number;
  std::string path;
};

std::vector<Version> Versions(const std::string& path) {
  const std::string folder = FolderOf(path), name = FileNameOf(path);
  std::vector<Version> found;
  for (const std::string& entry : FileNamesIn(folder)) {
    if (entry.size() < name.size() + 4 || entry.compare(0, name.size(), name) != 0 ||
        !EndsWith(entry, ".bak"))
      continue;
    std::string middle = entry.substr(name.size(), entry.size() - name.size() - 4);
    if (middle.empty()) {
      found.push_back({0, JoinPath(folder, entry)});
      continue;
    }
    if (middle.size() < 2 || middle[0] != '.' || middle[1] == '0' || middle.size() > 7 ||
        !std::all_of(middle.begin() + 1, middle.end(), ::isdigit))
      continue;
    found.push_back({std::stoi(middle.substr(1)), JoinPath(folder, entry)});
  }
  std::sort(found.begin(), found.end(),
            [](const Version& a, const Version& b) { return a.number < b.number; });
  return found;
}

// Keeps the file at `path`, if there is one, as its next version; never
// writes over a kept one. Empty error on success; `kept` is the version's
// number, or 0 when there was nothing to keep.
std::string KeepVersion(const std::string& path, int* kept, std::string* keptPath) {
  *kept = 0;
  if (!IsFile(path)) return "";
  std::vector<uint8_t> old;
  std::string e = ReadBytes(path, &old);
  if (!e.empty()) return e;
  const std::vector<Version> versions = Versions(path);
  int next = versions.empty() ? 1 : std::max(1, versions.back().number + 1);
  for (int attempt = 0; attempt < 100; ++attempt, ++next) {
    const std::string backup = path + "." + std::to_string(next) + ".bak";
    if (IsFile(backup) || IsFolder(backup)) continue;
    e = CreateNewFile(backup, old);
    if (e.empty()) {
      *kept = next;
      *keptPath = backup;
      return "";
    }
  }
  return "the old " + path + " cannot be kept (" + e + "), so it was not replaced";
}

std::string CloseFirst(const std::string& folder) {
  return "Close Tintalo 14 first: it is running with the pages in " + folder +
         ", and would write its own copy over the change. Nothing was changed.";
}

bool ProgramHasOpen(const std::string& path) {
  return ProgramHasPagesOpen(FolderOf(AbsolutePath(path)));
}

// Writes `bytes` to `path`, keeping what was there; empty error on success.
std::string PutFile(const std::string& path, const std::vector<uint8_t>& bytes, int* kept,
                    std::string* keptPath) {
  *kept = 0;
  if (EndsWith(path, ".t14") && ProgramHasOpen(path)) return CloseFirst(FolderOf(path));
  if (!IsFolder(FolderOf(path))) return "the folder " + FolderOf(path) + " does not exist";
  if (IsFolder(path)) return path + " is a folder";
  std::string e = KeepVersion(path, kept, keptPath);
  if (e.empty()) e = ReplaceFileBytes(path, bytes);
  return e;
}

// The written file and the kept one, said after a write.
void ReportWrite(const Tool& t, const std::string& path, int kept, const std::string& keptPath) {
  t.out << "wrote " << path << "\n";
  if (kept)
    t.out << "the old " << path << " is kept as " << keptPath << " (to put it back: "
          << t.Restore1(path) << " " << kept << ")\n";
}

int WritePage(const Tool& t, LoadPages& page, const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!PageBytes(t, page, &bytes)) return kFailed;
  int kept = 0;
  std::string keptPath;
  std::string e = PutFile(path, bytes, &kept, &keptPath);
  if (!e.empty()) return t.Fail(e);
  ReportWrite(t, path, kept, keptPath);
  return kDone;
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

struct PixelCounts {
  long outline = 0, empty = 0, coloured = 0;
};

PixelCounts Count(const LoadPages& page) {
  PixelCounts c;
  for (int i = 0; i < page.Width() * page.Height(); ++i) {
    const uint8_t v = page.m_lpDib[i];
    if (v == kOutlineValue)
      ++c.outline;
    else if (v == kEmptyValue)
      ++c.empty;
    else
      ++c.coloured;
  }
  return c;
}

int Info(const Tool& t, const std::vector<std::string>& a) {
  if (a.size() != 2) return t.WrongUse();
  const std::string path = AbsolutePath(a[1]);
  Scratch scratch;
  LoadPages page;
  if (!LoadFile(t, scratch, page, a[1], path)) return kFailed;
  const PixelCounts c = Count(page);
  t.out << "size " << page.Width() << " x " << page.Height() << "\n"
        << "bits " << page.FileBitCount() << "\n"
        << "cleared " << page.IsCleared() << "\n"
        << "outline " << c.outline << "\n"
        << "empty " << c.empty << "\n"
        << "coloured " << c.coloured << "\n";
  return kDone;
}

// A page to be written must have the program's page name ending.
bool PageOutput(const Tool& t, const std::string& path) {
  if (EndsWith(path, ".t14")) return true;
  t.WrongUse("the page to write must be a .t14 file, and " + path + " is not");
  return false;
}

int Fill(const Tool& t, const std::vector<std::string>& a) {
  int x, y, colour;
  if (a.size() != 6 || !ParseInt(a[2], &x) || !ParseInt(a[3], &y) || !ParseInt(a[4], &colour))
    return t.WrongUse();
  if (colour < 1 || colour > 224) return t.WrongUse("COLOUR must be a colour number from 1 to 224");
  if (!PageOutput(t, a[5])) return kWrongUse;
  const std::string from = AbsolutePath(a[1]), to = AbsolutePath(a[5]);
  Scratch scratch;
  LoadPages page;
  if (!LoadFile(t, scratch, page, a[1], from)) return kFailed;
  if (!page.IsPointOnDIBFillLocation(x, y, colour))
    return t.Fail("no fill at (" + std::to_string(x) + ", " + std::to_string(y) +
                  "): it is outline, off the page, or already that colour");
  HeadlessAnimationHost host;
  page.FillAt(host, x, y, colour);
  page.MarkColoured();
  const int status = WritePage(t, page, to);
  if (status == kDone)
    t.out << "filled from (" << x << ", " << y << ") with " << colour << "\n";
  return status;
}

int Clear(const Tool& t, const std::vector<std::string>& a) {
  if (a.size() != 3) return t.WrongUse();
  if (!PageOutput(t, a[2])) return kWrongUse;
  const std::string from = AbsolutePath(a[1]), to = AbsolutePath(a[2]);
  Scratch scratch;
  LoadPages page;
  if (!LoadFile(t, scratch, page, a[1], from)) return kFailed;
  HeadlessAnimationHost host;
  page.ClearPage(host);
  page.MarkCleared();
  return WritePage(t, page, to);
}

int RenderPage(const Tool& t, const std::vector<std::string>& a) {
  const bool print = a.size() == 4 && a[1] == "--print";
  if (a.size() != (print ? 4u : 3u)) return t.WrongUse();
  const std::string& pagePath = a[print ? 2 : 1];
  const std::string& pngPath = a[print ? 3 : 2];
  if (!EndsWith(pngPath, ".png"))
    return t.WrongUse("the picture to write must be a .png file, and " + pngPath + " is not");
  const std::string from = AbsolutePath(pagePath), to = AbsolutePath(pngPath);
  Picture picture;
  {
    Scratch scratch;
    LoadPages page;
    if (!LoadFile(t, scratch, page, pagePath, from)) return kFailed;
    if (print) {
      // The whole image, unstretched: one image pixel per picture pixel.
      PlaceRect rc{0, 0, page.Width() + 12, page.Height() + 12};
      if (!page.PrintPicDibBottom(nullptr, rc, rc, CapturePrint))
        return t.Fail("the print image cannot be made");
      picture = g_printed;
    } else {
      picture = Render(page.m_lpDib, page.Width(), page.Height(), page.m_bmp.bmiColors);
    }
  }
  const std::vector<uint8_t> png = EncodePng(picture);
  if (png.empty()) return t.Fail("cannot make the PNG picture");
  int kept = 0;
  std::string keptPath;
  const std::string e = PutFile(to, png, &kept, &keptPath);
  if (!e.empty()) return t.Fail(e);
  ReportWrite(t, pngPath, kept, keptPath);
  return kDone;
}

// Reads and imports a picture; empty error on success. A page with nothing
// to colour is no page.
std::string MakePage(const std::string& picturePath, int threshold, GreyPicture* picture,
                     LineArtPage* page) {
  try {
    std::string e = ReadGreyPicture(picturePath, picture);
    if (!e.empty()) return e;
    *page = ImportLineArt(*picture, threshold);
  } catch (const std::bad_alloc&) {
    return "there is not enough memory for a picture this large; make it smaller first";
  }
  if (page->areas == 0 || page->outlineShare >= 1.0)
    return "the picture gives a page with no area to colour: all of it became outline "
           "(is it very dark, or a photo?)";
  return "";
}

void ReportAreas(const LineArtPage& page, std::ostream& out, std::ostream& advice) {
  out << page.areas << (page.areas == 1 ? " area" : " areas") << " to colour\n";
  const std::string tip = PageAdvice(page);
  if (!tip.empty()) advice << tip << "\n";
}

int Import(const Tool& t, const std::vector<std::string>& a) {
  int threshold = 0;
  size_t at = 1;
  if (a.size() == 5 && a[1] == "--threshold") {
    if (!ParseInt(a[2], &threshold) || threshold < 1 || threshold > 255)
      return t.WrongUse("the threshold must be a number from 1 to 255");
    at = 3;
  }
  if (a.size() != at + 2) return t.WrongUse();
  const std::string& picturePath = a[at];
  const std::string& outPath = a[at + 1];
  if (!PageOutput(t, outPath)) return kWrongUse;
  if (SameFile(picturePath, outPath))
    return t.WrongUse("the page cannot be written over the picture it is made from");
  GreyPicture picture;
  LineArtPage page;
  std::string e = MakePage(picturePath, threshold, &picture, &page);
  if (!e.empty()) return t.Fail(e);
  int kept = 0;
  std::string keptPath;
  e = PutFile(outPath, page.file, &kept, &keptPath);
  if (!e.empty()) return t.Fail(e);
  t.out << "imported " << picture.width << " x " << picture.height << " into a " << kPageWidth
        << " x " << kPageHeight << " page: ";
  ReportAreas(page, t.out, t.err);
  ReportWrite(t, outPath, kept, keptPath);
  return kDone;
}

const char* PageTitle(int page) { return PageTitleNames[PageTitleRows[page]]; }

// A line as typed, without the line end a Windows console adds.
std::string Typed(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return line;
}

std::string Trimmed(const std::string& line) {
  std::string s = line;
  s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; }),
          s.end());
  return s;
}

// What a version holds, in a few words.
std::string Describe(const Version& v) {
  std::vector<uint8_t> bytes;
  std::string kind;
  if (!ReadBytes(v.path, &bytes).empty() || !PageProblem(bytes).empty()) {
    kind = "not a page the program shows";
  } else if (Get16LE(bytes.data() + 28) == 1) {
    kind = "not coloured";
  } else {
    long coloured = 0;
    for (size_t i = kPixelOffset; i < bytes.size(); ++i)
      coloured += bytes[i] != kOutlineValue && bytes[i] != kEmptyValue;
    kind = coloured ? "coloured" : "not coloured";
  }
  const std::string when = FileTime(v.path);
  return (when.empty() ? "" : "from " + when + ", ") + kind;
}

// A page named by number (the play folder's) or by its file.
struct PageChoice {
  std::string path, shown;
  int number = 0;  // 1 to 6 for the play folder's pages
};

bool ChoosePage(const Tool& t, const std::string& arg, PageChoice* c) {
  int n = 0;
  if (ParseInt(arg, &n)) {
    if (n < 1 || n > kPageCount) {
      t.WrongUse("a page number is from 1 to " + std::to_string(kPageCount));
      return false;
    }
    c->number = n;
    c->path = JoinPath(t.PageFolder(), PageFileBaseName(n - 1));
    c->shown = "page " + std::to_string(n) + " (" + PageTitle(n - 1) + ")";
    return true;
  }
  if (!EndsWith(arg, ".t14")) {
    t.WrongUse("PAGE is a page number from 1 to 6 or a .t14 page file, and " + arg + " is neither");
    return false;
  }
  c->path = arg;
  c->shown = arg;
  return true;
}

void ListVersions(const Tool& t, const PageChoice& c, const std::vector<Version>& versions) {
  if (versions.empty()) {
    t.out << c.shown << " has no earlier versions: one is kept each time this tool replaces "
                        "the page.\n";
    return;
  }
  t.out << "Earlier versions of " << c.shown << ", oldest first:\n";
  for (const Version& v : versions)
    t.out << "  " << v.number << "  " << Describe(v) << "  (" << FileNameOf(v.path) << ")\n";
  t.out << "Version " << versions.front().number
        << " is the oldest, as the page was before this tool first changed it.\n";
}

// Puts version `number` of the page back; the page it replaces is kept.
int PutBack(const Tool& t, const PageChoice& c, int number) {
  const std::vector<Version> versions = Versions(c.path);
  auto v = std::find_if(versions.begin(), versions.end(),
                        [&](const Version& x) { return x.number == number; });
  if (v == versions.end())
    return t.Fail(versions.empty() ? c.shown + " has no earlier versions"
                                   : c.shown + " has no version " + std::to_string(number) +
                                         "; see them with: " + t.Restore1(c.number ? std::to_string(c.number) : c.path));
  std::vector<uint8_t> bytes;
  std::string e = ReadBytes(v->path, &bytes);
  if (!e.empty()) return t.Fail(e);
  {
    Scratch scratch;
    LoadPages page;
    if (!Load(t, scratch, page, FileNameOf(v->path), bytes)) return kFailed;
  }
  const std::string when = FileTime(v->path);
  int kept = 0;
  std::string keptPath;
  e = PutFile(c.path, bytes, &kept, &keptPath);
  if (!e.empty()) return t.Fail(e);
  t.out << c.shown << " is back as it was" << (when.empty() ? "" : " on " + when) << " (version "
        << number << ").\n";
  if (kept) t.out << "The page it replaced is kept as version " << kept << " (" << keptPath << ").\n";
  return kDone;
}

// Asks on the console until an answer in 1..most or just Enter (0).
int AskNumber(const Tool& t, const std::string& prompt, int most, const std::string& extra = "",
              bool* tookExtra = nullptr) {
  const std::string noun = " is not a page number.\n";
  for (;;) {
    t.out << prompt << std::flush;
    std::string line;
    if (!std::getline(t.in, line)) return 0;
    line = Typed(line);
    const std::string answer = Trimmed(line);
    if (answer.empty()) return 0;
    if (!extra.empty() && Lower(answer) == extra) {
      *tookExtra = true;
      return 0;
    }
    int n = 0;
    if (ParseInt(answer, &n) && n >= 1 && n <= most) return n;
    t.out << "\"" << line << "\"" << noun;
  }
}

int AskVersion(const Tool& t, const std::vector<Version>& versions) {
  for (;;) {
    t.out << "Type the number of the version to put back and press Enter (just Enter changes "
             "nothing): "
          << std::flush;
    std::string line;
    if (!std::getline(t.in, line)) return -1;
    line = Typed(line);
    const std::string answer = Trimmed(line);
    if (answer.empty()) return -1;
    int n = 0;
    if (ParseInt(answer, &n))
      for (const Version& v : versions)
        if (v.number == n) return n;
    t.out << "\"" << line << "\" is not one of the versions.\n";
  }
}

bool PageFolderThere(const Tool& t) {
  if (IsFolder(t.PageFolder())) return true;
  t.out << "\nThe page folder " << t.PageFolder() << " is missing: "
        << (kWindows ? "keep " + t.name + ".exe in the Tintalo 14 folder, beside tintalo14.exe."
                     : "name the folder that holds SaveTintalo14 with " + t.name +
                           " --play DIR.")
        << "\n";
  return false;
}

void ListPages(const Tool& t) {
  for (int i = 0; i < kPageCount; ++i)
    t.out << "  " << i + 1 << "  " << PageTitle(i) << "  (" << PageFileBaseName(i) << ")\n";
}

// The console way to put a page back: which page, then which version.
int RestoreAsking(const Tool& t) {
  t.out << "Tintalo 14: put back an earlier page\n";
  if (!PageFolderThere(t)) return kFailed;
  if (ProgramHasPagesOpen(t.PageFolder())) {
    t.out << "\n" << CloseFirst(t.PageFolder()) << "\n";
    return kFailed;
  }
  t.out << "\nWhich page?\n";
  ListPages(t);
  const int n = AskNumber(t, "Type a number from 1 to " + std::to_string(kPageCount) +
                                 " and press Enter (just Enter changes nothing): ",
                          kPageCount);
  if (!n) {
    t.out << "\nNo page was changed.\n";
    return kFailed;
  }
  PageChoice c;
  ChoosePage(t, std::to_string(n), &c);
  const std::vector<Version> versions = Versions(c.path);
  t.out << "\n";
  ListVersions(t, c, versions);
  if (versions.empty()) return kFailed;
  const int v = AskVersion(t, versions);
  if (v < 0) {
    t.out << "\nNo page was changed.\n";
    return kFailed;
  }
  t.out << "\n";
  Tool onConsole{t.in, t.out, t.out, t.playFolder, t.name};
  return PutBack(onConsole, c, v);
}

int Restore(const Tool& t, const std::vector<std::string>& a) {
  if (a.size() == 1) return RestoreAsking(t);
  if (a.size() > 3) return t.WrongUse();
  PageChoice c;
  if (!ChoosePage(t, a[1], &c)) return kWrongUse;
  if (c.number && !IsFolder(t.PageFolder()))
    return t.Fail("the page folder " + t.PageFolder() + " does not exist" +
                  (kWindows ? "" : "; name the folder that holds SaveTintalo14 with --play DIR"));
  if (a.size() == 2) {
    ListVersions(t, c, Versions(c.path));
    return kDone;
  }
  int number = 0;
  if (!ParseInt(a[2], &number) || number < 0) return t.WrongUse("N is a version number");
  return PutBack(t, c, number);
}

// A picture dropped on the program in Explorer: the one argument is its
// path. Everything goes to one console window, which stays open until Enter.
int Drop(const Tool& t, const std::string& picturePath) {
  auto finish = [&](int status) {
    t.out << "\nPress Enter to close this window.\n" << std::flush;
    std::string line;
    std::getline(t.in, line);
    return status;
  };
  t.out << "Tintalo 14: a colouring page of your own from " << FileNameOf(picturePath) << "\n"
        << "(Close Tintalo 14 first, if it is running.)\n\n";
  if (!PageFolderThere(t)) {
    t.out << "No page was changed.\n";
    return finish(kFailed);
  }
  if (ProgramHasPagesOpen(t.PageFolder())) {
    t.out << CloseFirst(t.PageFolder()) << "\nThen drop the picture again.\n";
    return finish(kFailed);
  }
  GreyPicture picture;
  LineArtPage page;
  std::string e = MakePage(picturePath, 0, &picture, &page);
  if (!e.empty()) {
    t.out << "This picture cannot be used: " << e << ".\nNo page was changed.\n";
    return finish(kFailed);
  }
  t.out << "The picture is " << picture.width << " x " << picture.height << " pixels and gives ";
  ReportAreas(page, t.out, t.out);

  t.out << "\nWhich page should it replace?\n";
  ListPages(t);
  t.out << "(To put back an earlier page instead, type B.)\n";
  bool back = false;
  const int choice = AskNumber(t, "Type a number from 1 to " + std::to_string(kPageCount) +
                                      " and press Enter (just Enter changes nothing): ",
                               kPageCount, "b", &back);
  if (back) {
    t.out << "\n";
    return finish(RestoreAsking(t));
  }
  if (!choice) {
    t.out << "\nNo page was changed.\n";
    return finish(kFailed);
  }
  const int index = choice - 1;
  const std::string pagePath = JoinPath(t.PageFolder(), PageFileBaseName(index));
  int kept = 0;
  std::string keptPath;
  e = PutFile(pagePath, page.file, &kept, &keptPath);
  if (!e.empty()) {
    t.out << "\nThe page was not replaced: " << e << "\nThe old page is as it was.\n";
    return finish(kFailed);
  }
  t.out << "\nPage " << choice << " (" << PageTitle(index) << ") is now your picture: " << pagePath
        << "\n";
  if (kept)
    t.out << "The old page is kept as version " << kept << " (" << keptPath << ").\n"
          << "To put it back: "
          << (kWindows ? "double-click " + t.name + ".exe, or drop a picture on it and type B"
                       : t.Restore1(std::to_string(choice)) + " " + std::to_string(kept))
          << ".\n";
  t.out << "The title plate still says " << PageTitle(index) << ".\n";
  return finish(kDone);
}

}  // namespace

int RunPagesTool(const std::vector<std::string>& argsIn, std::istream& in, std::ostream& out,
                 std::ostream& err, const std::string& programFolder, const std::string& toolName) {
  Tool t{in, out, err, programFolder, toolName};
  std::vector<std::string> args = argsIn;
  // --play comes first, so a wrapper that always passes it still has --help.
  if (args.size() >= 1 && args[0] == "--play") {
    if (args.size() < 2 || args[1].empty()) return t.WrongUse("--play needs the folder");
    if (!IsFolder(args[1])) return t.Fail("the folder " + args[1] + " does not exist");
    t.playFolder = AbsolutePath(args[1]);
    args.erase(args.begin(), args.begin() + 2);
  }
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    out << t.Usage();
    return kDone;
  }
  if (!args.empty() && args[0] == "--version") {
    out << toolName << " " << TINTALO_VERSION << "\n";
    return kDone;
  }
  if (args.empty()) return t.WrongUse();
  const std::string& c = args[0];
  try {
    if (c == "info") return Info(t, args);
    if (c == "fill") return Fill(t, args);
    if (c == "clear") return Clear(t, args);
    if (c == "render") return RenderPage(t, args);
    if (c == "import") return Import(t, args);
    if (c == "restore") return Restore(t, args);
    if (args.size() == 1 && !c.empty() && c[0] != '-') return Drop(t, c);
  } catch (const std::bad_alloc&) {
    return t.Fail("there is not enough memory for this");
  }
  return t.WrongUse(c[0] == '-' ? "there is no option " + c : "");
}
