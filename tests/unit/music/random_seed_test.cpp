// Where the fill sounds' random source takes its seed from: its own clock,
// never another static object such as the log's platform, so the first seed
// does not depend on the order in which static constructors run.
#include <gtest/gtest.h>

#include "common/log_capture.h"
#include "diag/log.h"
#include "sound/random.h"

namespace {

uint32_t clockNow = 0;
uint32_t FakeClock() { return clockNow; }
uint32_t LogClock() { return 0xBADC0DEu; }

// The log's platform with a clock that must not be the seed.
class SeedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LogPlatform other = saved_.Saved();
    other.millis = LogClock;
    LogSetPlatform(other);
  }

 private:
  testcommon::LogPlatformScope saved_;
};

TEST_F(SeedTest, ConstructionAndEveryThousandAndFirstDrawSeedFromTheGivenClock) {
  clockNow = 777;
  CRandom source(FakeClock);
  EXPECT_EQ(RandomGeneratorState(), 777u);
  EXPECT_EQ(source.DrawCount(), 0);
  for (int i = 0; i < 1000; ++i) source.Next(1, 34);
  clockNow = 888;
  source.Next(1, 34);  // reseeds, then draws once
  EXPECT_EQ(RandomGeneratorState(), 888u * 214013u + 2531011u);
  EXPECT_EQ(source.DrawCount(), 0);
}

TEST_F(SeedTest, TheProgramsSourceSeedsFromTheSystemClock) {
  const uint32_t before = RandomSystemClock();
  randomSource.Seed();
  const uint32_t seed = RandomGeneratorState();
  const uint32_t after = RandomSystemClock();
  EXPECT_NE(seed, LogClock());
  // Unsigned differences, so a clock that wraps in between does not matter.
  EXPECT_LE(seed - before, after - before);
}

}  // namespace
