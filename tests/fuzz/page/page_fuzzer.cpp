// Fuzzes the page loader with the input as the page file, then runs what the
// program does with a page that loads: fills, the clearing, the print image
// and a save, whose bytes must load back to the same page.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "page/animation.h"
#include "page/load_pages.h"
#include "page/page_colors.h"
#include "page/page_platform.h"

namespace {

const char kInputPath[] = "input.t14";
const char kSavedPath[] = "saved.t14";

// The page files, all in memory: the input is the one to read, a save is
// captured and can be read back.
struct MemoryDisk {
  const uint8_t* input = nullptr;
  size_t inputSize = 0;
  char* saved = nullptr;  // what the last finished save wrote
  size_t savedSize = 0;
  char* writing = nullptr;  // the open memory stream's buffer
  size_t writingSize = 0;
  bool savedComplete = false;
};
MemoryDisk g_disk;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "page fuzzer: %s\n", what);
    std::abort();
  }
}

FILE* OpenRead(const char* path) {
  if (std::strcmp(path, kInputPath) == 0) {
    // fmemopen takes a non-const buffer but only reads it in "rb".
    return fmemopen(const_cast<uint8_t*>(g_disk.input), g_disk.inputSize, "rb");
  }
  if (std::strcmp(path, kSavedPath) == 0 && g_disk.savedComplete) {
    return fmemopen(g_disk.saved, g_disk.savedSize, "rb");
  }
  return nullptr;
}
int HandleOf(FILE*) { return 3; }
FILE* OpenWrite(const char*) {
  std::free(g_disk.writing);
  g_disk.writing = nullptr;
  g_disk.writingSize = 0;
  return open_memstream(&g_disk.writing, &g_disk.writingSize);
}
bool Write(FILE* file, const void* data, size_t size) {
  return std::fwrite(data, 1, size, file) == size;
}
bool Finish(FILE* file) { return std::fclose(file) == 0; }
ReplaceResult Replace(const char*, const char* to) {
  Check(std::strcmp(to, kSavedPath) == 0, "a save replaced a file it was not asked to write");
  std::free(g_disk.saved);
  g_disk.saved = g_disk.writing;
  g_disk.savedSize = g_disk.writingSize;
  g_disk.writing = nullptr;
  g_disk.writingSize = 0;
  g_disk.savedComplete = true;
  return ReplaceResult::kReplaced;
}
bool IsReadOnly(const char*) { return false; }
void Discard(const char*) {}
void Pause(unsigned) {}

const PageStorage kMemoryStorage = {OpenRead, HandleOf,   OpenWrite, Write, Finish,
                                    Replace,  IsReadOnly, Discard,   Pause};

// A window that never waits: the clock moves on at every look, no message
// is ever queued except that a page is loaded again half way through a run,
// as a page turn arriving during a fill would do.
class Host : public AnimationHost {
 public:
  explicit Host(LoadPages& page) : page_(page) {}
  uint64_t Microseconds() override { return now_ += 5000; }
  void Repaint() override { ++repaints; }
  bool DispatchOneMessage() override {
    if (++dispatched == reloadAt) {
      page_.LoadCOL(kInputPath);
      ++reloads;
    }
    return false;
  }
  void PlayWave(int id) override { Check(id >= 1 && id <= 37, "wave id out of range"); }
  void PlayWaveLoop(int id) override { Check(id == 35 || id == 36, "loop wave id"); }
  void StopWave() override {}

  int repaints = 0;
  int dispatched = 0;
  int reloadAt = 0;
  int reloads = 0;

 private:
  LoadPages& page_;
  uint64_t now_ = ~uint64_t{0} - 400000;  // the clock wraps during the run
};

// Stands in for StretchDIBits: reads every byte the header says it may.
int Stretch(HDC__*, const PlaceRect&, int srcWidth, int srcHeight, const uint8_t* bits,
            const MYBITMAPINFO& header) {
  Check(header.bmiHeader.biWidth == srcWidth && header.bmiHeader.biHeight == srcHeight,
        "print header does not describe the print image");
  unsigned sum = 0;
  for (size_t i = 0; i < static_cast<size_t>(srcWidth) * srcHeight; ++i) sum += bits[i];
  return static_cast<int>(sum % 2) + srcHeight;
}

uint32_t Mix(const uint8_t* data, size_t size) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < size && i < 64; ++i) h = (h ^ data[i]) * 16777619u;
  for (size_t i = size > 64 ? size - 64 : 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PageSetStorage(kMemoryStorage);
  g_disk.input = data;
  g_disk.inputSize = size;
  g_disk.savedComplete = false;

  LoadPages page;
  page.BuildPalette();
  Host host(page);
  // Fill and clear with no page: nothing may happen.
  page.FillAt(host, 10, 10, 5);
  page.ClearPage(host);
  Check(page.m_lpDib == nullptr, "an operation without a page made one");

  if (!page.LoadCOL(kInputPath)) {
    Check(page.m_lpDib == nullptr, "a refused page left pixels behind");
    Check(page.SaveBMP(kSavedPath) == 0 && !g_disk.savedComplete, "saved without a page");
    return 0;
  }
  const int W = page.Width(), H = page.Height();
  Check(W == kPageWidth && H == kPageHeight, "a page of another size loaded");

  // A page that is refused now must leave the loaded one alone.
  uint8_t* before = page.m_lpDib;
  const PageFileHeader headBefore = page.m_bmfhead;
  const MYBITMAPINFO infoBefore = page.m_bmp;
  g_disk.inputSize = 13;
  Check(page.LoadCOL(kInputPath) == 0 && page.m_lpDib == before &&
            std::memcmp(&headBefore, &page.m_bmfhead, sizeof headBefore) == 0 &&
            std::memcmp(&infoBefore, &page.m_bmp, sizeof infoBefore) == 0,
        "a refused load changed the page");
  g_disk.inputSize = size;

  const uint32_t h = Mix(data, size);
  const int points[][2] = {{static_cast<int>(h % kPageWidth), static_cast<int>((h >> 10) % kPageHeight)},
                           {W / 2, H / 2},
                           {0, 0},
                           {W - 1, H - 1},
                           {-1, 5},
                           {W, H}};
  // The outline as loaded: no fill or clearing may add to it or take from it
  // (a reload brings back the same one).
  std::string outline(static_cast<size_t>(W) * H, 0);
  for (int i = 0; i < W * H; ++i) outline[i] = page.m_lpDib[i] == kOutlineValue;
  auto outlineKept = [&] {
    for (int i = 0; i < W * H; ++i)
      if ((page.m_lpDib[i] == kOutlineValue) != (outline[i] != 0)) return false;
    return true;
  };

  int colour = static_cast<int>(h >> 20) % 224 + 1;
  host.reloadAt = static_cast<int>(h % 50) + 1;
  for (const auto& p : points) {
    if (page.IsPointOnDIBFillLocation(p[0], p[1], colour)) {
      const int reloadsBefore = host.reloads;
      const uint8_t seedBefore = page.m_lpDib[page.PixelIndex(p[0], p[1])];
      // The seed takes the colour from a neighbour that the fill reaches; an
      // area of one pixel has none, and stays as it was.
      bool reachable = false;
      for (const auto& [dx, dy] : {std::pair{0, -1}, {0, 1}, {-1, 0}, {1, 0}}) {
        const int nx = p[0] + dx, ny = p[1] + dy;
        if (nx < 0 || nx >= W || ny < 0 || ny >= H) continue;
        const uint8_t v = page.m_lpDib[page.PixelIndex(nx, ny)];
        reachable = reachable || (v != kOutlineValue && v != colour);
      }
      page.FillAt(host, p[0], p[1], colour);
      page.MarkColoured();
      // Only a reload during this very fill may have put the seed back.
      const uint8_t seedAfter = page.m_lpDib[page.PixelIndex(p[0], p[1])];
      Check(host.reloads != reloadsBefore || seedAfter == (reachable ? colour : seedBefore),
            reachable ? "the seed point was not filled" : "an area of one pixel changed");
      Check(outlineKept(), "a fill changed the outline");
    }
    colour = colour % 224 + 1;
  }
  host.reloadAt = 0;  // a reload during the clearing would bring colour back
  page.ClearPage(host);
  page.MarkCleared();
  for (int i = 0; i < W * H; ++i) {
    const bool isOutline = outline[i] != 0;
    Check(page.m_lpDib[i] == (isOutline ? kOutlineValue : kEmptyValue),
          isOutline ? "the clearing changed an outline pixel" : "the clearing left colour behind");
  }
  if (page.IsPointOnDIBFillLocation(points[0][0], points[0][1], colour)) {
    page.FillAt(host, points[0][0], points[0][1], colour);
  }

  PlaceRect rc = {10, 20, 3000, 2000};
  Check(page.PrintPicDibBottom(nullptr, rc, rc, Stretch) == 1, "no print image for a page");

  // The saved file loads back as the same page.
  Check(page.SaveBMP(kSavedPath) == 1 && g_disk.savedComplete, "the save failed");
  Check(g_disk.savedSize == kSavedPageSize, "the saved file has the wrong size");
  LoadPages again;
  Check(again.LoadCOL(kSavedPath) == 1, "the saved page does not load");
  Check(std::memcmp(again.m_lpDib, page.m_lpDib, static_cast<size_t>(W) * H) == 0,
        "the saved pixels differ");
  Check(std::memcmp(&again.m_bmfhead, &page.m_bmfhead, sizeof page.m_bmfhead) == 0,
        "the saved file header differs");
  Check(std::memcmp(&again.m_bmp, &page.m_bmp, sizeof page.m_bmp) == 0,
        "the saved info record differs");
  return 0;
}
