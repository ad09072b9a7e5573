// The one translation unit that holds the picture decoder.
// Only the formats parents bring are compiled in, and nothing that reads
// files by itself: the tool reads the bytes and hands them over.
#include <cstdlib>
#include <cstring>

namespace {

// Every buffer the decoder gets starts as zeros: on some damaged PNGs it
// reads bytes it never wrote, and those must be the same on every decoding
// (a picture that imports once must import again, the same way).
void* ZeroedRealloc(void* old, size_t oldSize, size_t newSize) {
  void* grown = std::calloc(1, newSize ? newSize : 1);
  if (!grown) return nullptr;  // the decoder frees `old` itself
  if (old) std::memcpy(grown, old, oldSize < newSize ? oldSize : newSize);
  std::free(old);
  return grown;
}

}  // namespace

#define STBI_MALLOC(size) std::calloc(1, (size) ? (size) : 1)
#define STBI_REALLOC_SIZED(old, oldSize, newSize) ZeroedRealloc(old, oldSize, newSize)
#define STBI_FREE(p) std::free(p)
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>
