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
    host.clockFollowsPoints = true;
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
  host.denominator = 10;  // a tenth of a millisecond per point: frames 250 ms apart
  page.FillAt(host, 0, 0, 9);
  std::vector<std::string> sounds = host.Sounds();
  ASSERT_EQ(sounds.size(), 3u);
  EXPECT_EQ(sounds[1], "loop 35");
  EXPECT_EQ(sounds[2], "stop");
  // The loop comes just before the second frame, the first past 450 ms.
  auto loop = std::find(host.events.begin(), host.events.end(), "loop 35");
  EXPECT_EQ(std::count(host.events.begin(), loop, "repaint"), 1);
  EXPECT_LE(host.frames[0].tick - host.base, 450u);
  EXPECT_GT(host.frames[1].tick - host.base, 450u);
  EXPECT_EQ(host.events.back(), "stop");
}

TEST_F(FillTest, FillEndingBeforeAnyFramePlaysOnlyItsStartSound) {
  Box(page, 10, 10, 40, 40);
  host.numerator = 100;  // 100 ms per point: far past 450 ms by the end
  page.FillAt(host, 20, 20, 9);
  EXPECT_EQ(host.Sounds().size(), 1u);
}

TEST_F(FillTest, MessageQueueIsCheckedOncePerTickUnlessMessagesKeepComing) {
  host.denominator = 100;  // the tick count moves every 100 points
  std::vector<uint32_t> checkedAt;
  host.onDispatch = [&] { checkedAt.push_back(animationTiming.pointsProcessed); };
  host.pendingMessages = 30;
  page.FillAt(host, 422, 294, 9);
  EXPECT_EQ(Count(9), kPagePixels);
  EXPECT_EQ(host.dispatched, 30);
  // One look per tick (about 4,963 ticks), not one per point (496,273).
  EXPECT_LE(host.dispatchCalls, 496273 / 100 + 40);
  EXPECT_GE(host.dispatchCalls, 496273 / 100 - 2);
  // While messages came, one was taken at every point.
  ASSERT_GE(checkedAt.size(), 31u);
  for (size_t i = 1; i <= 30; ++i) EXPECT_EQ(checkedAt[i], checkedAt[0] + i);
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
    h.clockFollowsPoints = std::string(c.name) == "fill";
    h.numerator = 40;  // 40 ms a point or a reading: the loop sound comes at once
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

// The clearing reads the clock once a frame; its tests count readings.
class ClearTest : public FillTest {
 protected:
  void SetUp() override {
    FillTest::SetUp();
    host.clockFollowsPoints = false;
  }
};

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
  for (int y = 0; y < kPageH; ++y)
    for (int x = 0; x < kPageW; ++x)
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
  EXPECT_EQ(host.Sounds(), std::vector<std::string>{"wave 37"});
}

TEST_F(ClearTest, LongClearingLoopsItsSoundAndEndsInSilence) {
  host.numerator = 10;  // about 10 ms per frame
  page.ClearPage(host);
  EXPECT_EQ(host.Sounds(), (std::vector<std::string>{"wave 37", "loop 36", "stop"}));
  auto loop = std::find(host.events.begin(), host.events.end(), "loop 36");
  size_t frame = static_cast<size_t>(std::count(host.events.begin(), loop, "repaint"));
  ASSERT_GT(frame, 0u);
  EXPECT_LE(host.frames[frame - 1].tick - host.base, 450u + 10u);
  EXPECT_GT(host.frames[frame].tick, animationTiming.loopSoundDeadline);
  EXPECT_LE(host.frames[frame - 1].tick, animationTiming.loopSoundDeadline);
}

TEST_F(ClearTest, WaitsForTheTickToMoveAndTakesOneMessagePerFrame) {
  host.denominator = 5;  // the tick count moves only every fifth read
  host.pendingMessages = 1000;
  page.ClearPage(host);
  EXPECT_EQ(host.dispatched, 120);
  for (size_t i = 1; i < 120; ++i) EXPECT_GT(host.frames[i].tick, host.frames[i - 1].tick);
}

}  // namespace
