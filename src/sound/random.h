#pragma once
// The random source of the fill sounds and the chooser that hands out every
// value of a range once before any value comes again.
#include <cstdint>

#include "base/waves.h"

// The generator: one process-wide 32-bit state; each draw advances it and
// yields 15 bits (0 to 32767).
void RandomGeneratorSeed(uint32_t seed);
uint32_t RandomGeneratorState();
int RandomGeneratorDraw();

// A millisecond clock to seed from.
using RandomClock = uint32_t (*)();
// The system's millisecond clock (timeGetTime on Windows); each platform
// defines it. A plain function, so it can be called before any static object
// of the program is built.
uint32_t RandomSystemClock();

class CRandom {
 public:
  // Seeds from the clock at once.
  explicit CRandom(RandomClock clock = RandomSystemClock);
  // Seeds the generator from the millisecond clock and zeroes the draw count.
  void Seed();
  // A value from low to high inclusive; every 1001st draw reseeds first.
  int Next(int low, int high);
  int32_t DrawCount() const { return m_drawCount; }

 private:
  RandomClock m_clock;
  int32_t m_drawCount;
};

extern CRandom randomSource;

// Values the chooser can keep track of: 0 to 34, the fill sounds.
constexpr int kRandomChooseMax = kFillWaveHigh;

// A value from low to high (high at most 34) that has not been returned since
// the used-value flags were last reset; when every value has been used, the
// flags are reset and a fresh value is drawn.
int RandomChoose(int low, int high);
// The used-value flag of v (0 or 1), and a reset of all of them.
int RandomChooseUsed(int v);
void RandomChooseReset();
