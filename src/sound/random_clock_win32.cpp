// The fill sounds' random source is seeded from the multimedia clock. Its
// first seed comes before the program entry has loaded winmm; until then the
// call answers GetTickCount, the same milliseconds since the system started.
#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include "sound/random.h"

uint32_t RandomSystemClock() { return timeGetTime(); }
