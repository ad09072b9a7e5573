#pragma once
// A file's bytes, read whole and written whole.
#include <cstdint>
#include <string>
#include <vector>

namespace testcommon {

using Bytes = std::vector<uint8_t>;

// False when the file cannot be opened or read to its end.
bool ReadBytes(const std::string& path, Bytes* out);
// The file's bytes; none when it cannot be read.
Bytes ReadBytes(const std::string& path);
// Replaces the file with `bytes`; false when any of it could not be written.
bool WriteBytes(const std::string& path, const Bytes& bytes);

}  // namespace testcommon
