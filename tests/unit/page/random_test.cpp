// The fill sounds' random source and the chooser that repeats nothing
// until every value has come once.
#include "sound/random.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// What the next draw of the generator will be, without consuming it.
int PeekDraw() {
  uint32_t state = RandomGeneratorState();
  int v = RandomGeneratorDraw();
  RandomGeneratorSeed(state);
  return v;
}

class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    randomSource.Seed();  // draw count 0
    RandomGeneratorSeed(12345);
    RandomChooseReset();
  }
};

TEST_F(RandomTest, GeneratorFollowsItsLinearCongruence) {
  RandomGeneratorSeed(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
  for (int v : expected) EXPECT_EQ(RandomGeneratorDraw(), v);
  RandomGeneratorSeed(0xFFFFFFFFu);
  EXPECT_EQ(RandomGeneratorDraw(),
            static_cast<int>(((0xFFFFFFFFu * 214013u + 2531011u) >> 16) & 0x7FFF));
}

TEST_F(RandomTest, NextUsesOneDrawForSmallRangesAndTwoForLargeOnes) {
  RandomGeneratorSeed(1);
  EXPECT_EQ(randomSource.Next(1, 34), 41 % 34 + 1);
  EXPECT_EQ(randomSource.Next(1, 34), 18467 % 34 + 1);
  RandomGeneratorSeed(1);
  EXPECT_EQ(randomSource.Next(0, 32766), 41);
  EXPECT_EQ(randomSource.Next(0, 99999), ((18467 << 15) | 6334) % 100000);
  EXPECT_EQ(RandomGeneratorDraw(), 26500);
  EXPECT_EQ(randomSource.Next(7, 7), 7);
  EXPECT_EQ(randomSource.Next(9, 3), 9);  // an empty range does not divide by zero
}

TEST_F(RandomTest, EveryThousandAndFirstDrawReseeds) {
  for (int i = 0; i < 1000; ++i) randomSource.Next(1, 34);
  EXPECT_EQ(randomSource.DrawCount(), 1000);
  randomSource.Next(1, 34);
  EXPECT_EQ(randomSource.DrawCount(), 0);
}

TEST_F(RandomTest, HandsOutEachValueOnceThenResets) {
  std::set<int> seen;
  for (int i = 0; i < 34; ++i) {
    // The result is the first free value at or above the draw, wrapping to 1.
    int expect = PeekDraw() % 34 + 1;
    while (RandomChooseUsed(expect)) expect = expect == 34 ? 1 : expect + 1;
    int v = RandomChoose(1, 34);
    EXPECT_EQ(v, expect) << i;
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 34u);
  for (int v = 1; v <= 34; ++v) EXPECT_EQ(RandomChooseUsed(v), 1);

  int first = PeekDraw() % 34 + 1;
  int v = RandomChoose(1, 34);
  EXPECT_NE(v, first);
  for (int u = 1; u <= 34; ++u) EXPECT_EQ(RandomChooseUsed(u), u == v ? 1 : 0) << u;
}

TEST_F(RandomTest, SingleValueRangeDoesNotHang) {
  EXPECT_EQ(RandomChoose(3, 3), 3);
  EXPECT_EQ(RandomChoose(3, 3), 3);
}

}  // namespace
