#pragma once
// Reading pictures (PNG, JPEG, BMP, GIF) and writing PNG for the page tool,
// with one decoder on every platform.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Pictures larger than this in either direction are refused before they
// are decoded: the page is 844 by 588, and a bigger one only costs memory.
constexpr int kLargestPicture = 10000;
// The memory a picture may take while it is decoded and imported, estimated
// from its header before anything is decoded: the Windows tool is a 32-bit
// program, where blocks much larger than this are often not to be had.
constexpr uint64_t kMemoryBudget = 768ull << 20;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;  // straight (not premultiplied) 0xAARRGGBB, rows top first
};

// A picture as line art sees it: the luminance of each pixel laid over
// white, 0 black to 255 white, rows top first.
struct GreyPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> grey;
};

// Empty error on success; the error says why in words a parent can act on.
// The size from the picture's header, before anything is decoded.
std::string PictureSize(const uint8_t* data, size_t size, int* width, int* height);
std::string DecodePicture(const uint8_t* data, size_t size, Picture* out);
std::string DecodeGreyPicture(const uint8_t* data, size_t size, GreyPicture* out);
std::string ReadPicture(const std::string& path, Picture* out);
std::string ReadGreyPicture(const std::string& path, GreyPicture* out);

std::vector<uint8_t> EncodePng(const Picture& picture);
std::string WritePng(const std::string& path, const Picture& picture);
