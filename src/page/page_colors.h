/*
 * Names the palette indices pages use; with 226 colours, kEmptyValue is the last.
 */
#pragma once
#include <cstdint>

struct Rgb {
  uint8_t r, g, b;
};

constexpr int kPageColorCount = 226;
constexpr uint8_t kOutlineValue = 0;
constexpr uint8_t kEmptyValue = 225;
constexpr uint8_t kWhiteValue = 56;

extern const Rgb PageColors[kPageColorCount];

