#include "sound/wave_win32.h"

#include <mmsystem.h>

namespace {
// Entry 0 is never used; entries stay valid for the whole run.
const void* waveTable[kWaveCount + 1];

const char* WaveAt(int id) {
  if (id < 1 || id > kWaveCount) return nullptr;
  return static_cast<const char*>(waveTable[id]);
}
}  // namespace

void LoadWaveResources(HINSTANCE instance) {
  for (int id = 1; id <= kWaveCount; ++id) {
    HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(id), "WAVE");
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    waveTable[id] = loaded ? LockResource(loaded) : nullptr;
  }
}

// A null entry makes PlaySound stop the current wave and play nothing.
void PlayWave(int id) { PlaySoundA(WaveAt(id), nullptr, SND_ASYNC | SND_MEMORY); }
void PlayWaveLoop(int id) { PlaySoundA(WaveAt(id), nullptr, SND_ASYNC | SND_MEMORY | SND_LOOP); }
void StopWave() { PlaySoundA(nullptr, nullptr, 0); }
