#include "image.h"

#include <gtest/gtest.h>

#include "basics.h"

// The encoder is Debian's stb_image_write, kept to this file (its functions
// static) so that a test that links the page tool's copy too sees no clash.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace e2e {

Rgb8 FromPage(const Rgb& c) { return Rgb8{c.r, c.g, c.b}; }

std::ostream& operator<<(std::ostream& out, const Rgb8& c) {
  return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

namespace {

void Append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<size_t>(size));
}

}  // namespace

bool Image::SavePng(const std::string& path) const {
  if (Empty()) return false;
  static_assert(sizeof(Rgb8) == 3, "the pixels are packed RGB rows");
  std::string png;
  if (!stbi_write_png_to_func(Append, &png, width, height, 3, pixels.data(), width * 3))
    return false;
  return WriteFile(path, png);
}

Rgb8 PixelOutsideGrab(int x, int y, int x0, int y0, int width, int height) {
  // Once per test: a loop over a failed grab would repeat it for every pixel.
  static const ::testing::TestInfo* reported = nullptr;
  const ::testing::TestInfo* now = ::testing::UnitTest::GetInstance()->current_test_info();
  if (now != reported) {
    reported = now;
    ADD_FAILURE() << "pixel (" << x << ", " << y << ") read outside the screen grab at (" << x0
                  << ", " << y0 << "), " << width << " by " << height
                  << (width * height == 0 ? " (the grab failed)" : "");
  }
  return Rgb8{0, 0, 0};
}

}  // namespace e2e
