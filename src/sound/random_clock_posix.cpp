// The random source's clock in the native build: milliseconds of the
// monotonic clock, as timeGetTime counts from the system's start.
#include <chrono>

#include "sound/random.h"

uint32_t RandomSystemClock() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
