#pragma once
// Reads what the tests need from a built 32-bit Windows program: its
// resources by type and name. Every read is bounds-checked; a damaged file
// reads as "no resources".
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pe {

using Bytes = std::vector<uint8_t>;

// Little-endian reads that answer 0 past the end.
uint32_t Le16(const Bytes& b, size_t at);
uint32_t Le32(const Bytes& b, size_t at);

// Resource key "type/name": each a decimal id or the name in upper case
// ("2/QUITBTN", "24/1", "WAVE/3"). The language level is not part of the key.
using Resources = std::map<std::string, Bytes>;

// Fills `out` from the resource section of a PE32 image; false when the
// image or its resource directory is damaged.
bool ReadResources(const Bytes& image, Resources* out);

}  // namespace pe
