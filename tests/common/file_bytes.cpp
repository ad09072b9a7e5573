/*
 * Moves whole files through binary streams, so no line-end translation changes the bytes.
 */
#include "common/file_bytes.h"

#include <fstream>
#include <iterator>

namespace testcommon {

bool ReadBytes(const std::string& path, Bytes* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

Bytes ReadBytes(const std::string& path) {
  Bytes bytes;
  if (!ReadBytes(path, &bytes)) bytes.clear();
  return bytes;
}

bool WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // After a failed open this writes nothing and the result is false.
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late write error still shows in the state returned.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace testcommon
