#include "sound/random.h"

namespace {

uint32_t g_state = 1;
int32_t g_used[kRandomChooseMax + 1];

}  // namespace

void RandomGeneratorSeed(uint32_t seed) { g_state = seed; }
uint32_t RandomGeneratorState() { return g_state; }

int RandomGeneratorDraw() {
  g_state = g_state * 214013u + 2531011u;
  return static_cast<int>((g_state >> 16) & 0x7FFF);
}

CRandom randomSource;

// The clock is called directly, never through another static object, so the
// first seed comes from it whatever order the static constructors run in.
CRandom::CRandom(RandomClock clock) : m_clock(clock), m_drawCount(0) { Seed(); }

void CRandom::Seed() {
  RandomGeneratorSeed(m_clock());
  m_drawCount = 0;
}

int CRandom::Next(int low, int high) {
  if (++m_drawCount > 1000) Seed();
  int64_t span = static_cast<int64_t>(high) - low + 1;
  if (span <= 0) return low;  // an empty range has nothing to draw from
  int64_t r = RandomGeneratorDraw();
  if (high >= 32767) r = (r << 15) | RandomGeneratorDraw();
  return static_cast<int>(r % span + low);
}

int RandomChoose(int low, int high) {
  // Outside the tracked values there is nothing to remember.
  if (low < 0 || high > kRandomChooseMax || low > high) return randomSource.Next(low, high);
  int v = randomSource.Next(low, high);
  if (!g_used[v]) {
    g_used[v] = 1;
    return v;
  }
  const int first = v;
  for (;;) {
    // The scan wraps to the range's start (1 for the range the program uses).
    v = v + 1 > high ? low : v + 1;
    if (v == first) {
      RandomChooseReset();
      // With one value there is no other to draw.
      if (low != high) {
        do v = randomSource.Next(low, high);
        while (v == first);
      }
      g_used[v] = 1;
      return v;
    }
    if (!g_used[v]) {
      g_used[v] = 1;
      return v;
    }
  }
}

int RandomChooseUsed(int v) { return v >= 0 && v <= kRandomChooseMax ? g_used[v] : 0; }

void RandomChooseReset() {
  for (int32_t& flag : g_used) flag = 0;
}
