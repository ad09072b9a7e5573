// The fill sounds' random source is seeded from the multimedia clock.
#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include "sound/random.h"

uint32_t RandomSystemClock() { return timeGetTime(); }
