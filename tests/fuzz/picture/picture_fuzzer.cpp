// Fuzzes the page tool's import with the input as the picture file: both
// decodings the tool makes of it, and, for one that decodes, the page made of
// it, which must be a well-formed one-bit page whose areas are all large
// enough to colour.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "line_art.h"
#include "page/page_areas.h"
#include "base/page_format.h"
#include "pictures.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "picture fuzzer: %s\n", what);
    std::abort();
  }
}

// Pictures up to the tool's limit are refused only for memory: decoding a
// 10,000 by 10,000 header with no data behind it takes seconds under the
// sanitizers, which would leave the fuzzer little time for anything else.
constexpr long kLargestFuzzedPixels = 4000000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int w = 0, h = 0;
  if (PictureSize(data, size, &w, &h).empty() && static_cast<long>(w) * h > kLargestFuzzedPixels &&
      w <= kLargestPicture && h <= kLargestPicture)
    return 0;

  Picture colour;
  const bool decoded = DecodePicture(data, size, &colour).empty();
  GreyPicture grey;
  const std::string e = DecodeGreyPicture(data, size, &grey);
  Check(decoded == e.empty(), "the two decodings disagree");
  if (!decoded) {
    Check(!e.empty(), "a refusal without a reason");
    return 0;
  }
  Check(grey.width > 0 && grey.height > 0 && grey.width <= kLargestPicture &&
            grey.height <= kLargestPicture,
        "a picture of a refused size decoded");
  Check(grey.grey.size() == static_cast<size_t>(grey.width) * grey.height &&
            colour.argb.size() == grey.grey.size(),
        "pixels missing");

  const LineArtPage page = ImportLineArt(grey);
  const size_t stride = OneBitBytesPerLine(kPageWidth);
  Check(page.file.size() == 62 + stride * kPageHeight, "the page file has the wrong size");
  Check(page.file[0] == 'C' && page.file[1] == 'E' && page.file[28] == 1, "not a one-bit page");
  Check(page.threshold >= 1 && page.threshold <= 255, "the line level is out of range");
  Check(page.width >= 1 && page.height >= 1 && page.left >= 0 && page.top >= 0 &&
            page.left + page.width <= kPageWidth && page.top + page.height <= kPageHeight,
        "the picture lies off the page");
  // Read the page back: no area may be a crumb, and the count must hold.
  std::vector<uint8_t> ink(static_cast<size_t>(kPageWidth) * kPageHeight);
  for (int y = 0; y < kPageHeight; ++y)
    for (int x = 0; x < kPageWidth; ++x)
      ink[static_cast<size_t>(y) * kPageWidth + x] =
          !((page.file[62 + (kPageHeight - 1 - y) * stride + x / 8] >> (7 - x % 8)) & 1);
  std::vector<uint8_t> again = ink;
  Check(InkCrumbs(again, kPageWidth, kPageHeight) == page.areas, "the area count is wrong");
  Check(again == ink, "a crumb was left on the page");
  return 0;
}
