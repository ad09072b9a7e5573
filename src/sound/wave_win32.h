#pragma once
// The WAVE effects, played from memory, asynchronously, one at a time.
#include <windows.h>

#include "base/waves.h"

void LoadWaveResources(HINSTANCE instance);
void PlayWave(int id);
void PlayWaveLoop(int id);
void StopWave();
