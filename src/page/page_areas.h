#pragma once
// The areas of a page's line art as the fill sees them: white pixels joined
// through their four neighbours. Shared by the built-in pages and the pages
// parents import, so both leave no crumb that cannot be coloured sensibly.
#include <cstddef>
#include <cstdint>
#include <vector>

// The smallest white area worth colouring; smaller ones are inked.
constexpr int kSmallestArea = 50;

// `ink` holds one byte per pixel, rows top first, nonzero for outline.
// Inks every white area smaller than `minArea` and answers how many white
// areas are left.
int InkCrumbs(std::vector<uint8_t>& ink, int width, int height, int minArea = kSmallestArea);
