/*
 * Constant tables of font heights by point size and of the point sizes in a font set.
 */
#include "ui/font_heights.h"

#include <iterator>

// Size 5 gives 5 * 96 / 72 = 6.67, stored as -7; the minus sign asks for character height, not
// cell height.
const int kFontHeights[] = {
    0,   -1,  -3,  -4,  -5,  -7,  -8,  -9,  -11, -12, -13, -15, -16, -17, -19, -20, -21, -23, -24,
    -25, -27, -28, -29, -31, -32, -33, -35, -36, -37, -39, -40, -41, -43, -44, -45, -47, -48, -49,
    -51, -52, -53, -55, -56, -57, -59, -60, -61, -63, -64, -65, -67, -68, -69, -71, -72, -73, -75,
    -76, -77, -79, -80, -81, -83, -84, -85, -87, -88, -89, -91, -92, -93, -95, -96,
};

const int kFontSetPointSizes[] = {8, 10, 11, 12, 18, 24, 36};

static_assert(std::size(kFontHeights) == kFontHeightCount);
static_assert(std::size(kFontSetPointSizes) == kFontSetSizes);
