#pragma once
// The WAVE effects by resource id: 1-34 the fill sounds chosen at random, then
// the two loops of a long animation, the clearing sound and the click.
constexpr int kFillWaveLow = 1;
constexpr int kFillWaveHigh = 34;
constexpr int kFillLoopWave = 35;
constexpr int kClearLoopWave = 36;
constexpr int kClearWave = 37;
constexpr int kClickWave = 38;
constexpr int kWaveCount = 38;
