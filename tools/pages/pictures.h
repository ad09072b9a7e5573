#pragma once
// Reading line art (PNG or BMP) and writing PNG pictures for the page tool.
#include <cstdint>
#include <string>
#include <vector>

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;  // straight (not premultiplied) 0xAARRGGBB, rows top first
};

// Empty error on success.
std::string ReadPicture(const std::string& path, Picture* out);
std::string DecodeBmp(const uint8_t* data, size_t size, Picture* out);
std::string WritePng(const std::string& path, const Picture& picture);
