// The one translation unit that holds the picture encoder: PNG for the
// render command, JPEG and the others for the tests and the fuzzer's seeds.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
