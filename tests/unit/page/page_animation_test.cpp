// The animated fill and clearing against a host with a scripted clock.
#include <algorithm>

#include "page_test_util.h"

using namespace pagetest;

namespace {

class FillTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    LoadBlank(page);
  }
  int Count(uint8_t value) const {
    return static_cast<int>(std::count(page.m_lpDib, page.m_lpDib + kPagePixels, value));
  }
  LoadPages page;
  FakeHost host;
};

TEST_F(FillTest, RefusedPointsAreLoggedAndFillNothing) {
  Box(page, 10, 10, 30, 30);
  Set(page, 20, 20, 40);
  struct Case {
    int x, y;
  } refused[] = {{10, 15}, {-1, 5}, {5, -1}, {844, 5}, {5, 588}, {20, 20}};
  for (const Case& c : refused) {
    ClearLog();
    EXPECT_EQ(page.IsPointOnDIBFillLocation(c.x, c.y, 40), 0) << c.x << "," << c.y;
    EXPECT_EQ(LogLines(),
              std::vector<std::string>{"LoadPages::IsPointOnDIBFillLocation NOT x " +
                                       std::to_string(c.x) + " y " + std::to_string(c.y)});
  }
  EXPECT_EQ(page.IsPointOnDIBFillLocation(20, 20, 41), 1);
  EXPECT_EQ(page.IsPointOnDIBFillLocation(15, 15, 40), 1);

  // A seed off the page never starts a fill, and no sound plays.
  Bytes before(page.m_lpDib, page.m_lpDib + kPagePixels);
  page.FillAt(host, -1, 5, 40);
  page.FillAt(host, 5, 588, 40);
  EXPECT_TRUE(host.events.empty());
  EXPECT_TRUE(std::equal(before.begin(), before.end(), page.m_lpDib));
}

TEST_F(FillTest, MixedAreaIsRecolouredAndOutlinesHold) {
  Box(page, 100, 100, 200, 160);
  for (int y = 101; y < 160; ++y)
    for (int x = 101; x < 150; ++x) Set(page, x, y, static_cast<uint8_t>(1 + (x + y) % 30));
  page.FillAt(host, 180, 120, 40);
  for (int y = 101; y < 160; ++y)
    for (int x = 101; x < 200; ++x) ASSERT_EQ(At(page, x, y), 40) << x << "," << y;
  EXPECT_EQ(At(page, 100, 120), 0);
  EXPECT_EQ(At(page, 99, 120), 225);
  EXPECT_EQ(Count(40), 99 * 59);
}

TEST_F(FillTest, AreasTouchingAtACornerStaySeparate) {
  // Everything outline except two squares that meet only diagonally.
  std::fill(page.m_lpDib, page.m_lpDib + kPagePixels, 0);
  for (int y = 10; y < 20; ++y)
    for (int x = 10; x < 20; ++x) {
      Set(page, x, y, 225);
      Set(page, x + 10, y + 10, 225);
    }
  page.FillAt(host, 12, 12, 7);
  EXPECT_EQ(At(page, 19, 19), 7);
  EXPECT_EQ(At(page, 20, 20), 225);
  EXPECT_EQ(Count(7), 100);
}

TEST_F(FillTest, BlackAreaStaysFillable) {
  Box(page, 10, 10, 40, 40);
  page.FillAt(host, 20, 20, 85);
  EXPECT_EQ(At(page, 20, 20), 85);
  EXPECT_EQ(page.IsPointOnDIBFillLocation(20, 20, 3), 1);
  page.FillAt(host, 20, 20, 3);
  EXPECT_EQ(Count(85), 0);
  EXPECT_EQ(Count(3), 29 * 29);
}

TEST_F(FillTest, OnePixelAreaIsAcceptedButStaysUncoloured) {
  Box(page, 10, 10, 12, 12);
  ASSERT_EQ(page.IsPointOnDIBFillLocation(11, 11, 5), 1);
  page.FillAt(host, 11, 11, 5);
  EXPECT_EQ(At(page, 11, 11), 225);
  ASSERT_EQ(host.Sounds().size(), 1u);
  int wave = std::stoi(host.Sounds()[0].substr(5));
  EXPECT_EQ(host.Sounds()[0].substr(0, 5), "wave ");
  EXPECT_GE(wave, 1);
  EXPECT_LE(wave, 34);
}

TEST_F(FillTest, FramesComeAfterEvery2501Points) {
  // 2499 pixels: 2500 points, only the final repaint. 2500 pixels: one frame.
  std::fill(page.m_lpDib, page.m_lpDib + kPagePixels, 0);
  for (int y = 0; y < 49; ++y)
    for (int x = 0; x < 51; ++x) Set(page, 100 + x, 100 + y, 225);  // 2499
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) Set(page, 300 + x, 300 + y, 225);  // 2500
  page.FillAt(host, 100, 100, 9);
  EXPECT_EQ(host.frames.size(), 1u);
  host.frames.clear();
  page.FillAt(host, 300, 300, 9);
  ASSERT_EQ(host.frames.size(), 2u);
  EXPECT_EQ(host.frames[0].points, 2501u);

  // The whole page: 496,272 pixels and the seed twice.
  LoadBlank(page);
  host.frames.clear();
  page.FillAt(host, 422, 294, 9);
  EXPECT_EQ(Count(9), kPagePixels);
  ASSERT_EQ(host.frames.size(), 496273u / 2501 + 1);
  for (size_t i = 0; i + 1 < host.frames.size(); ++i)
    EXPECT_EQ(host.frames[i].points, 2501u * (i + 1));
  EXPECT_EQ(host.frames.back().points, 496273u);
}

TEST_F(FillTest, LoopSoundStartsAtTheFirstFrameAfter450msAndStopsAtTheEnd) {
  host.perPoint = 100;  // a tenth of a millisecond per point: frames 250 ms apart
  page.FillAt(host, 0, 0, 9);
  std::vector<std::string> sounds = host.Sounds();
  ASSERT_EQ(sounds.size(), 3u);
  EXPECT_EQ(sounds[1], "loop 35");
  EXPECT_EQ(sounds[2], "stop");
  // The loop comes just before the second frame, the first past 450 ms.
  auto loop = std::find(host.events.begin(), host.events.end(), "loop 35");
  EXPECT_EQ(std::count(host.events.begin(), loop, "repaint"), 1);
  EXPECT_LE(host.frames[0].time, 450000u);
  EXPECT_GT(host.frames[1].time, 450000u);
  EXPECT_EQ(host.events.back(), "stop");
}

TEST_F(FillTest, FillEndingBeforeAnyFramePlaysOnlyItsStartSound) {
  Box(page, 10, 10, 40, 40);
  host.perPoint = 100000;  // 100 ms per point: far past 450 ms by the end
  page.FillAt(host, 20, 20, 9);
  EXPECT_EQ(host.Sounds().size(), 1u);
}

TEST_F(FillTest, MessageQueueIsLookedAtOnceAMillisecondUnlessMessagesKeepComing) {
  host.perReading = 0;
  host.perPoint = 10;  // a millisecond every 100 points
  struct Look {
    uint64_t time;
    uint32_t points;
  };
  std::vector<Look> looks;
  host.onDispatch = [&] {
    looks.push_back({animationTiming.currentTime, animationTiming.pointsProcessed});
  };
  host.pendingMessages = 30;
  page.FillAt(host, 422, 294, 9);
  EXPECT_EQ(Count(9), kPagePixels);
  EXPECT_EQ(host.dispatched, 30);
  // While messages came, one was taken at every point.
  ASSERT_GE(looks.size(), 31u);
  for (size_t i = 1; i <= 30; ++i) EXPECT_EQ(looks[i].points, looks[0].points + i);
  // Afterwards a look a millisecond: never sooner, and never later than the
  // next reading of the clock (every 16 points) after the millisecond.
  for (size_t i = 32; i < looks.size(); ++i) {
    ASSERT_GE(looks[i].time - looks[i - 1].time, 1000u) << i;
    ASSERT_LE(looks[i].time - looks[i - 1].time, 1000u + 16 * host.perPoint) << i;
  }
  EXPECT_GE(looks.size(), 496273u / 112);
  EXPECT_LE(looks.size(), 496273u / 100 + 31);
}

TEST_F(FillTest, PageLoadedDuringTheFillIsTheOneThatGetsColoured) {
  // A dispatched message may load another page; the fill must go on in the
  // new buffer, never in the released one.
  bool loaded = false;
  host.onDispatch = [&] {
    if (!loaded && animationTiming.pointsProcessed >= 1000) {
      loaded = true;
      ASSERT_EQ(page.LoadCOL("blank.t14"), 1);
    }
  };
  page.FillAt(host, 0, 0, 9);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(At(page, 843, 587), 9);
}

// A dispatch that meets the program's end (the quit message) stops either
// animation at once: no further points and no further looks at the queue,
// but the closing repaint and the end of the loop sound still come.
TEST_F(FillTest, BothAnimationsStopWhenADispatchMeetsTheEnd) {
  struct Case {
    const char* name;
    void (*run)(LoadPages&, FakeHost&);
    const char* loop;
    int stopAtLook;  // past the first frames, with the loop sound on
  } cases[] = {
      {"fill", [](LoadPages& p, FakeHost& h) { p.FillAt(h, 0, 0, 9); }, "loop 35", 400},
      {"clear", [](LoadPages& p, FakeHost& h) { p.ClearPage(h); }, "loop 36", 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadBlank(page);
    FakeHost h;
    h.perReading = 40000;  // 40 ms a reading: the loop sound comes at once
    uint32_t stoppedAt = 0;
    h.onDispatch = [&] {
      if (h.dispatchCalls == c.stopAtLook) {
        h.stopped = true;
        stoppedAt = animationTiming.pointsProcessed;
      }
    };
    c.run(page, h);
    ASSERT_TRUE(h.stopped);
    EXPECT_EQ(h.dispatchCalls, c.stopAtLook);
    EXPECT_EQ(animationTiming.pointsProcessed, stoppedAt);
    EXPECT_LT(stoppedAt, static_cast<uint32_t>(kPagePixels));
    EXPECT_GT(Count(225), 0) << "the page was finished all the same";
    const std::vector<std::string> sounds = h.Sounds();
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[1], c.loop);
    EXPECT_EQ(h.events.back(), "stop");
    EXPECT_EQ(h.events[h.events.size() - 2], "repaint");
  }
}

class ClearTest : public FillTest {};

bool ClearInk(int x, int y) {
  int dx = x - 422, dy = y - 294;
  int d2 = dx * dx + dy * dy;
  return (d2 > 50 * 50 && d2 < 53 * 53) || (x > 600 && x < 603) || y == 0;
}

TEST_F(ClearTest, KeepsTheOutlineAndEmptiesEverythingElse) {
  WriteBytes("ink.t14", OneBitPage(ClearInk));
  ASSERT_EQ(page.LoadCOL("ink.t14"), 1);
  for (int i = 0; i < kPagePixels; ++i)
    if (page.m_lpDib[i]) page.m_lpDib[i] = static_cast<uint8_t>(1 + i % 224);
  ASSERT_EQ(page.IsCleared(), 0);
  EXPECT_EQ(page.ClearPage(host), 1);
  EXPECT_EQ(page.IsCleared(), 1);
  for (int y = 0; y < kPageHeight; ++y)
    for (int x = 0; x < kPageWidth; ++x)
      ASSERT_EQ(At(page, x, y), ClearInk(x, y) ? 0 : 225) << x << "," << y;
  ASSERT_NE(page.m_lpWork, nullptr);
  EXPECT_EQ(std::count(page.m_lpWork, page.m_lpWork + kPagePixels, 225), kPagePixels);
}

TEST_F(ClearTest, TakesOneHundredAndTwentyFramesGrowingSixRingsAtATime) {
  page.ClearPage(host);
  // 120 frames, then the final repaint.
  ASSERT_EQ(host.frames.size(), 121u);
  EXPECT_EQ(host.frames[0].endX, 422);
  EXPECT_EQ(host.frames[0].endY, 300);
  EXPECT_EQ(host.frames[0].points, 74u);
  for (size_t i = 1; i < 118; ++i) {
    const FakeHost::Frame& a = host.frames[i - 1];
    const FakeHost::Frame& b = host.frames[i];
    EXPECT_EQ(b.endX + b.endY, a.endX + a.endY + 6) << i;
    EXPECT_GT(b.tick, a.tick);  // never two frames within one tick
  }
  EXPECT_EQ(host.frames[118].endX, 843);
  EXPECT_EQ(host.frames[118].endY, 587);
  EXPECT_EQ(host.frames[119].endX, 0);
  EXPECT_EQ(host.frames[119].endY, 0);
  EXPECT_EQ(host.frames[119].points, 496273u);
  // Already empty, yet the whole animation ran, with its sound.
  ASSERT_FALSE(host.Sounds().empty());
  EXPECT_EQ(host.Sounds().front(), "wave 37");
}

TEST_F(ClearTest, LongClearingLoopsItsSoundFromTheFirstFramePast450msAndEndsInSilence) {
  page.ClearPage(host);
  EXPECT_EQ(host.Sounds(), (std::vector<std::string>{"wave 37", "loop 36", "stop"}));
  // Frames at k/64 s: the 28th at 437.5 ms, the 29th at 453.1 ms.
  auto loop = std::find(host.events.begin(), host.events.end(), "loop 36");
  size_t frame = static_cast<size_t>(std::count(host.events.begin(), loop, "repaint"));
  ASSERT_EQ(frame, 28u);
  EXPECT_LE(host.frames[27].time, 450000u);
  EXPECT_GT(host.frames[28].time, 450000u);
  EXPECT_EQ(animationTiming.loopSoundDeadline - animationTiming.startTime, 450000u);
}

TEST_F(ClearTest, WaitsForTheNextStepAndTakesOneMessagePerFrame) {
  host.pendingMessages = 1000;
  page.ClearPage(host);
  EXPECT_EQ(host.dispatched, 120);
  for (size_t i = 1; i < 120; ++i) EXPECT_GT(host.frames[i].tick, host.frames[i - 1].tick);
}

// Frame k is drawn at the first reading of the clock at or after k/64 s from
// the start: never early, and never later by more than the wait's own step,
// however many frames came before (a pace that added up per-frame waits, or
// rounded a step to whole milliseconds, would drift by the end).
TEST_F(ClearTest, BothAnimationsKeepTheirFramesOnTheGridWithoutDrift) {
  struct Case {
    const char* name;
    void (*run)(LoadPages&, FakeHost&);
    uint64_t perPoint;  // the work of a frame takes this long per point
    size_t frames;
  } cases[] = {
      {"clear, no work", [](LoadPages& p, FakeHost& h) { p.ClearPage(h); }, 0, 120},
      {"clear, work", [](LoadPages& p, FakeHost& h) { p.ClearPage(h); }, 2, 120},
      {"fill, no work", [](LoadPages& p, FakeHost& h) { p.FillAt(h, 422, 294, 9); }, 0, 198},
      {"fill, work", [](LoadPages& p, FakeHost& h) { p.FillAt(h, 422, 294, 9); }, 5, 198},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadBlank(page);
    FakeHost h;
    h.perPoint = c.perPoint;
    c.run(page, h);
    ASSERT_EQ(h.frames.size(), c.frames + 1);  // and the closing repaint
    EXPECT_EQ(animationTiming.frames, c.frames);
    for (size_t i = 0; i < c.frames; ++i) {
      const uint64_t due = (i + 1) * kFrameMicros;
      ASSERT_GE(h.frames[i].time, due) << "frame " << i + 1 << " early";
      ASSERT_LT(h.frames[i].time, due + h.perReading) << "frame " << i + 1 << " late";
    }
  }
  // The whole clearing: 120 steps of 1/64 s, 1.875 s; the whole fill 3.09 s.
}

// A frame that comes late because the machine stopped for a while is drawn
// as soon as it can be; the next one waits for the next step of the grid,
// and the frames after it are on the grid again. Nothing hurries to make up
// for the lost time: that would be a burst of frames with no time between.
TEST_F(ClearTest, ALateFrameIsFollowedByTheGridNotByABurst) {
  host.onRepaint = [&] {
    if (host.frames.size() == 10) host.stall += 100000;  // 6.4 steps
  };
  page.ClearPage(host);
  ASSERT_EQ(host.frames.size(), 121u);
  const uint64_t stalledUntil = 10 * kFrameMicros + 100000;
  // Frame 11: at once, in step 16.
  EXPECT_GE(host.frames[10].time, stalledUntil);
  EXPECT_LT(host.frames[10].time, stalledUntil + 2 * host.perReading);
  EXPECT_EQ(host.frames[10].tick, 16u);
  // Then one frame a step, each at its step's start.
  for (size_t i = 11; i < 120; ++i) {
    EXPECT_EQ(host.frames[i].tick, host.frames[i - 1].tick + 1) << i;
    const uint64_t due = host.frames[i].tick * kFrameMicros;
    ASSERT_GE(host.frames[i].time, due) << i;
    ASSERT_LT(host.frames[i].time, due + host.perReading) << i;
  }
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(host.frames[i].tick, i + 1);
}

// The end of the program met inside the clearing's dispatch leaves a page
// that is only partly empty: it is not marked cleared, so it is not saved as
// cleared and a later Clear runs. A stop after the last frame comes too late
// to matter: every pixel is empty by then.
TEST_F(ClearTest, OnlyAClearingThatRanToItsEndMarksThePageCleared) {
  struct Case {
    int stopAtDispatch;
    int cleared;
  } cases[] = {{1, 0}, {60, 0}, {119, 0}, {120, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stopAtDispatch);
    LoadBlank(page);
    std::fill(page.m_lpDib, page.m_lpDib + kPagePixels, 40);
    page.MarkColoured();
    FakeHost h;
    h.onDispatch = [&] {
      if (h.dispatchCalls == c.stopAtDispatch) h.stopped = true;
    };
    ClearLog();
    EXPECT_EQ(page.ClearPage(h), c.cleared);
    EXPECT_EQ(page.IsCleared(), c.cleared);
    EXPECT_EQ(Count(40) == 0, c.cleared == 1);
    EXPECT_EQ(Logged("LoadPages::ClearPage : clearing stopped by the end of the program"),
              c.cleared == 0);
    // What the end of the program then saves keeps the flag as it is.
    ASSERT_EQ(page.SaveBMP("stopped.t14"), 1);
    LoadPages saved;
    ASSERT_EQ(saved.LoadCOL("stopped.t14"), 1);
    EXPECT_EQ(saved.IsCleared(), c.cleared);
    if (c.cleared == 0) {
      FakeHost again;
      EXPECT_EQ(page.ClearPage(again), 1);
      EXPECT_EQ(page.IsCleared(), 1);
      EXPECT_EQ(Count(40), 0);
    }
  }
}

}  // namespace
