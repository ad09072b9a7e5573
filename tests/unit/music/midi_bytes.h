/*
 * Builds test songs from the inside out: event bytes and deltas become track data, each track gets
 * a chunk header with its length, a file header goes in front, and a RIFF container can go around
 * the whole. Nothing is checked on the way, so a test can also build files that break the format.
 */
#pragma once
// Builds small MIDI files byte by byte for the tests.
#include <cstdint>
#include <string>
#include <vector>

#include "common/file_bytes.h"

using testcommon::Bytes;

inline void Append(Bytes* out, const Bytes& more) {
  out->insert(out->end(), more.begin(), more.end());
}

inline Bytes operator+(Bytes a, const Bytes& b) {
  Append(&a, b);
  return a;
}

inline Bytes Be32(uint32_t v) {
  return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

// The length is only what the header declares: six data bytes follow whatever it says, so a caller
// passing 8 appends the other two itself.
inline Bytes Header(int format, int tracks, int division, uint32_t length = 6) {
  Bytes b = {'M', 'T', 'h', 'd'};
  Append(&b, Be32(length));
  Append(&b, {uint8_t(format >> 8), uint8_t(format), uint8_t(tracks >> 8), uint8_t(tracks),
              uint8_t(division >> 8), uint8_t(division)});
  return b;
}

inline Bytes Chunk(const Bytes& data, const char* id = "MTrk") {
  Bytes b(id, id + 4);
  Append(&b, Be32(static_cast<uint32_t>(data.size())));
  Append(&b, data);
  return b;
}

// A variable-length quantity in the shortest form.
inline Bytes VarLen(uint32_t v) {
  // The low seven bits come last and without the top bit: 200 gives 0x81 0x48.
  Bytes b = {uint8_t(v & 0x7F)};
  while (v >>= 7) b.insert(b.begin(), uint8_t(0x80 | (v & 0x7F)));
  return b;
}

// Track data from (delta, event bytes) pairs.
struct Ev {
  uint32_t delta;
  Bytes bytes;
};
inline Bytes Track(const std::vector<Ev>& events) {
  Bytes b;
  for (const Ev& e : events) {
    Append(&b, VarLen(e.delta));
    Append(&b, e.bytes);
  }
  return b;
}
inline const Bytes kEndOfTrack = {0xFF, 0x2F, 0x00};
inline Bytes SetTempo(uint32_t tempo) {
  return {0xFF, 0x51, 0x03, uint8_t(tempo >> 16), uint8_t(tempo >> 8), uint8_t(tempo)};
}

inline Bytes Smf(int format, int division, const std::vector<Bytes>& tracks) {
  Bytes b = Header(format, static_cast<int>(tracks.size()), division);
  for (const Bytes& t : tracks) Append(&b, Chunk(t));
  return b;
}

// RMID: a RIFF container around the standard MIDI data.
inline Bytes Rmid(const Bytes& smf) {
  Bytes b = {'R', 'I', 'F', 'F'};
  // RIFF sizes are little-endian, unlike MIDI's; the 12 covers the form type, the inner chunk id
  // and its length.
  uint32_t size = static_cast<uint32_t>(smf.size() + 12);
  Append(&b, {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24)});
  Append(&b, {'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'});
  uint32_t n = static_cast<uint32_t>(smf.size());
  Append(&b, {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)});
  Append(&b, smf);
  return b;
}

using testcommon::WriteBytes;
