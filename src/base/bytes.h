#pragma once
// Numbers in byte buffers: little-endian as the page file, BMP, WAVE and
// RIFF store them, big-endian as MIDI and PNG do. Put* on a pointer writes
// in place; on a vector it appends. Get* reads from a pointer the caller has
// checked to hold enough bytes.
#include <cstdint>
#include <vector>

inline void Put16LE(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32LE(uint8_t* p, uint32_t v) {
  Put16LE(p, v & 0xFFFF);
  Put16LE(p + 2, v >> 16);
}
inline void Put16LE(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32LE(std::vector<uint8_t>& b, uint32_t v) {
  Put16LE(b, v & 0xFFFF);
  Put16LE(b, v >> 16);
}
inline uint16_t Get16LE(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t Get32LE(const uint8_t* p) {
  return static_cast<uint32_t>(Get16LE(p)) | static_cast<uint32_t>(Get16LE(p + 2)) << 16;
}

inline void Put32BE(std::vector<uint8_t>& b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
}
inline uint16_t Get16BE(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
inline uint32_t Get32BE(const uint8_t* p) {
  return static_cast<uint32_t>(Get16BE(p)) << 16 | Get16BE(p + 2);
}
