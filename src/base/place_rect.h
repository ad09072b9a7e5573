#pragma once
// Placement of a picture on paper: left, top, width, height. The page
// renders into one and the print job sizes it, so it sits below both.
#include <cstdint>

struct PlaceRect {
  int32_t left, top, width, height;
};
