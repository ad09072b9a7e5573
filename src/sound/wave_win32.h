#pragma once
// The WAVE effects, played from memory, asynchronously, one at a time.
#include <windows.h>

constexpr int kWaveCount = 38;

void LoadWaveResources(HINSTANCE instance);
void PlayWave(int id);
void PlayWaveLoop(int id);
void StopWave();
