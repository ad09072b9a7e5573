// The one translation unit that holds the picture decoder.
// Only the formats parents bring are compiled in, and nothing that reads
// files by itself: the tool reads the bytes and hands them over.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>
