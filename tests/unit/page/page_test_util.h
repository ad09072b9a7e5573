#pragma once
// Shared pieces of the page tests: a scratch folder with the log on, page
// files built in memory, and an animation host with a scripted clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "common/file_bytes.h"
#include "common/log_capture.h"
#include "common/work_folder.h"
#include "diag/log.h"
#include "page/animation.h"
#include "page/load_pages.h"
#include "page/page_colors.h"
#include "page/page_file.h"
#include "page/page_platform.h"

namespace pagetest {

using Bytes = std::vector<uint8_t>;

// Numbers written into a file's bytes in place, at byte `at`.
inline void Put16(Bytes& b, size_t at, uint32_t v) { Put16LE(b.data() + at, v); }
inline void Put32(Bytes& b, size_t at, uint32_t v) { Put32LE(b.data() + at, v); }
inline uint32_t Get32(const Bytes& b, size_t at) { return Get32LE(b.data() + at); }

// A one-bit page as a page may be supplied: `ink(x, y)` says where the
// outline is.
inline Bytes OneBitPage(const std::function<bool(int, int)>& ink, int W = kPageWidth, int H = kPageHeight) {
  Bytes bits(static_cast<size_t>(W) * H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) bits[static_cast<size_t>(y) * W + x] = ink(x, y);
  return EncodeOneBitPage(bits, W, H);
}

inline Bytes BlankOneBitPage() {
  return OneBitPage([](int, int) { return false; });
}

// An eight-bit page as the program writes it; `value(x, y)` gives the pixel.
inline Bytes EightBitPage(const std::function<uint8_t(int, int)>& value) {
  Bytes f(kSavedPageSize, 0);
  f[0] = 'C';
  f[1] = 'E';
  Put32(f, 2, kSavedPageSize);
  Put32(f, 10, kPixelOffset);
  Put32(f, 14, 40);
  Put32(f, 18, kPageWidth);
  Put32(f, 22, kPageHeight);
  Put16(f, 26, 1);
  Put16(f, 28, 8);
  Put32(f, 34, kPagePixels);
  // A colour table of its own: grey ramp.
  for (int i = 0; i < 256; ++i) {
    f[54 + 4 * i] = static_cast<uint8_t>(i);
    f[54 + 4 * i + 1] = static_cast<uint8_t>(i);
    f[54 + 4 * i + 2] = static_cast<uint8_t>(255 - i);
  }
  for (int y = 0; y < kPageHeight; ++y)
    for (int x = 0; x < kPageWidth; ++x)
      f[kPixelOffset + static_cast<size_t>(kPageHeight - 1 - y) * kPageWidth + x] = value(x, y);
  return f;
}

using testcommon::ReadBytes;
using testcommon::WriteBytes;

inline uint8_t At(const LoadPages& p, int x, int y) { return p.m_lpDib[p.PixelIndex(x, y)]; }
inline void Set(LoadPages& p, int x, int y, uint8_t v) { p.m_lpDib[p.PixelIndex(x, y)] = v; }

// Loads a page with no outline at all into `page`.
inline void LoadBlank(LoadPages& page) {
  WriteBytes("blank.t14", BlankOneBitPage());
  ASSERT_EQ(page.LoadCOL("blank.t14"), 1);
}

// Draws the outline of the box [x0, x1] by [y0, y1] (inclusive).
inline void Box(LoadPages& p, int x0, int y0, int x1, int y1) {
  for (int x = x0; x <= x1; ++x) {
    Set(p, x, y0, 0);
    Set(p, x, y1, 0);
  }
  for (int y = y0; y <= y1; ++y) {
    Set(p, x0, y, 0);
    Set(p, x1, y, 0);
  }
}

// Each test runs in a fresh folder with the log on and the platform's own
// storage and memory.
class PageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PageSetStorage(PagePlatformStorage());
    PageSetMemory(PageDefaultMemory());
    ASSERT_EQ(LogStart(), 1);
  }
  void TearDown() override {
    PageSetStorage(PagePlatformStorage());
    PageSetMemory(PageDefaultMemory());
  }

  // The log's lines after its header, without their time prefixes.
  std::vector<std::string> LogLines() const { return testcommon::LogTexts(); }
  void ClearLog() { ASSERT_EQ(LogStart(), 1); }
  bool Logged(const std::string& text) const {
    for (const std::string& l : LogLines())
      if (l == text) return true;
    return false;
  }

  testcommon::WorkFolder work_{"tintalo-page"};
  const std::filesystem::path& dir_ = work_.Path();
};

// Records what the animations ask of the platform. Its clock, in
// microseconds, reads base + perReading for every reading so far + perPoint
// for every point processed so far + stall, which a test may raise at any
// moment (a machine that stopped for a while). perReading keeps a wait for
// the next frame finite; a test can make time pass as fast or as slowly as
// it needs.
class FakeHost : public AnimationHost {
 public:
  struct Frame {
    uint64_t time;  // the clock at the frame, from the start of the animation
    uint32_t tick;
    uint32_t points;
    int32_t endX, endY;
  };

  uint64_t Microseconds() override {
    ++clockReadings;
    return base + clockReadings * perReading +
           static_cast<uint64_t>(animationTiming.pointsProcessed) * perPoint + stall;
  }
  void Repaint() override {
    frames.push_back({animationTiming.currentTime - animationTiming.startTime,
                      animationTiming.currentTick, animationTiming.pointsProcessed,
                      animationTiming.frameEndX, animationTiming.frameEndY});
    events.push_back("repaint");
    if (onRepaint) onRepaint();
  }
  bool DispatchOneMessage() override {
    ++dispatchCalls;
    if (onDispatch) onDispatch();
    if (pendingMessages == 0) return false;
    --pendingMessages;
    ++dispatched;
    return true;
  }
  bool Stopped() override { return stopped; }
  void PlayWave(int id) override { events.push_back("wave " + std::to_string(id)); }
  void PlayWaveLoop(int id) override { events.push_back("loop " + std::to_string(id)); }
  void StopWave() override { events.push_back("stop"); }

  // The sound events only.
  std::vector<std::string> Sounds() const {
    std::vector<std::string> out;
    for (const std::string& e : events)
      if (e != "repaint") out.push_back(e);
    return out;
  }

  uint64_t base = 123456789;
  uint64_t perReading = 7;  // shares no factor with a frame's 15,625 us
  uint64_t perPoint = 0;
  uint64_t stall = 0;
  uint64_t clockReadings = 0;
  int pendingMessages = 0;
  int dispatched = 0;
  int dispatchCalls = 0;
  bool stopped = false;  // what Stopped() answers
  std::function<void()> onRepaint, onDispatch;
  std::vector<Frame> frames;
  std::vector<std::string> events;
};

}  // namespace pagetest
