#pragma once
// Line art to a one-bit page file, as a parent's own drawing becomes a page.
#include <cstdint>
#include <string>
#include <vector>

#include "pictures.h"

// What makes a page hard to colour: more than this share of the picture
// turned to outline (a photo, shading, a dark background) ...
constexpr double kMostOutline = 0.25;
// ... or most areas smaller than a child's fingertip (kSmallArea pixels),
// when there are at least kManySmallAreas of them (noise, texture, hatching).
constexpr int kSmallArea = 300;
constexpr int kManySmallAreas = 30;

struct LineArtPage {
  std::vector<uint8_t> file;                     // the one-bit page file
  int areas = 0;                                 // fillable areas on the page, the margins included
  int smallAreas = 0;                            // of those, the ones under kSmallArea pixels
  double outlineShare = 0;                       // outline pixels of those the picture covers
  int threshold = 0;                             // pixels darker than this became outline
  int left = 0, top = 0, width = 0, height = 0;  // where the picture lies on the page
};

// The level between the paper and the lines of `art`: most pixels are paper
// and the darkest few are the lines; anything a third of the way from paper
// to line or darker is line, so grey, anti-aliased and JPEG-blurred lines
// stay closed.
int LineArtThreshold(const GreyPicture& art);

// Fits the picture into 844 by 588, keeping its proportions, centred on
// white. Pixels darker than `threshold` (0: LineArtThreshold) become
// outline; when the picture is shrunk a page pixel is outline if any picture
// pixel under it is, so thin lines stay closed. White crumbs too small to
// colour are inked, as on the built-in pages.
LineArtPage ImportLineArt(const GreyPicture& art, int threshold = 0);

// Advice for the parent when the page will be hard to colour (mostly dark,
// many tiny areas, or hardly anything to colour); empty when it looks fine.
// A page with no area at all is refused before this is asked.
std::string PageAdvice(const LineArtPage& page);
