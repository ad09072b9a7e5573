#pragma once
// Font heights for CreateFont by point size (0-72): minus the character
// height in pixels at 96 dots per inch, rounded.
constexpr int kFontHeightCount = 73;
extern const int kFontHeights[];  // kFontHeightCount entries

// Point sizes of a font set, by size index 0-6.
constexpr int kFontSetSizes = 7;
extern const int kFontSetPointSizes[];  // kFontSetSizes entries
