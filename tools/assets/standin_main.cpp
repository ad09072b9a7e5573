// Stand-in for the asset generator: six plain one-bit pages (rings and
// boxes) and a short tune, so the program has something to show.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Low byte first, the order BMP fields use: 844 is 0x034C and goes out as 4C 03.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

bool WritePage(const std::string& path, int seed) {
  // A row of 844 bits needs 106 bytes, and BMP rows are padded to a multiple of four, hence 108.
  const int W = 844, H = 588, stride = 108;
  std::vector<uint8_t> bits(static_cast<size_t>(stride) * H, 0xFF);
  auto ink = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= W || y >= H) return;
    // The positive height in the header means the bottom row is stored first, so y = 0 lands in
    // row 587.
    int row = H - 1 - y;
    // The leftmost pixel is the high bit of its byte: x = 10 clears 0x20 in byte 1. A cleared bit
    // selects colour 0, black.
    bits[row * stride + x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
  };
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      bool border = x < 4 || y < 4 || x >= W - 4 || y >= H - 4;
      // Each seed step moves the first centre 20 pixels right and the second 10 up, so seed 5
      // gives (400, 294) and (600, 200).
      double d1 = std::hypot(x - 300.0 - seed * 20, y - 294.0);
      double d2 = std::hypot(x - 600.0, y - 250.0 + seed * 10);
      bool ring = std::fabs(d1 - 150) < 2.5 || std::fabs(d1 - 80) < 2.5 || std::fabs(d2 - 120) < 2.5;
      bool bar = (x > 90 && x < 94) || (y > 500 && y < 504);
      if (border || ring || bar) ink(x, y);
    }
  std::vector<uint8_t> f;
  f.push_back('C');
  f.push_back('E');
  // 62 is the 14-byte file header, the 40-byte info header and two 4-byte colours; the pixel
  // offset below must agree.
  Put32(f, 62 + static_cast<uint32_t>(bits.size()));
  Put16(f, 0);
  Put16(f, 0);
  Put32(f, 62);
  Put32(f, 40);
  Put32(f, W);
  Put32(f, H);
  Put16(f, 1);
  Put16(f, 1);
  Put32(f, 0);
  Put32(f, static_cast<uint32_t>(bits.size()));
  Put32(f, 2835);
  Put32(f, 2835);
  Put32(f, 2);
  Put32(f, 2);
  Put32(f, 0);
  Put32(f, 0x00FFFFFF);
  f.insert(f.end(), bits.begin(), bits.end());
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  bool ok = std::fwrite(f.data(), 1, f.size(), out) == f.size();
  // fclose comes first so that the file is closed even after a short write, and a failed final
  // flush counts as failure.
  return std::fclose(out) == 0 && ok;
}

bool WriteMidi(const std::string& path) {
  std::vector<uint8_t> track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
  const uint8_t notes[] = {60, 62, 64, 65, 67, 65, 64, 62};
  for (uint8_t n : notes) {
    // 0x83 0x60 is a variable-length delta, 3 * 128 + 96 = 480 ticks. That is one quarter note at
    // the header's division of 0x01E0.
    const uint8_t on[] = {0x00, 0x90, n, 0x50, 0x83, 0x60, 0x80, n, 0x40};
    track.insert(track.end(), on, on + sizeof on);
  }
  const uint8_t end[] = {0x00, 0xFF, 0x2F, 0x00};
  track.insert(track.end(), end, end + sizeof end);
  std::vector<uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,
                            'M', 'T', 'r', 'k'};
  uint32_t n = static_cast<uint32_t>(track.size());
  f.push_back(n >> 24);
  f.push_back((n >> 16) & 0xFF);
  f.push_back((n >> 8) & 0xFF);
  f.push_back(n & 0xFF);
  f.insert(f.end(), track.begin(), track.end());
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  bool ok = std::fwrite(f.data(), 1, f.size(), out) == f.size();
  return std::fclose(out) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ASSETS_DIR DIST_DIR\n", argv[0]);
    return 2;
  }
  std::string assets = argv[1], dist = argv[2];
  std::filesystem::create_directories(assets);
  std::filesystem::create_directories(dist + "/SaveTintalo14");
  const char* names[] = {"p0003", "p0013", "p0016", "p0021", "p0048", "p0000"};
  bool ok = WriteMidi(dist + "/tintalo14.mid");
  // WritePage stands left of && so that a failed file doesn't stop the later pages from being
  // written.
  for (int i = 0; i < 6; ++i)
    ok = WritePage(dist + "/SaveTintalo14/" + names[i] + ".t14", i) && ok;
  return ok ? 0 : 1;
}
