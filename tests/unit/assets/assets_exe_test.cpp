// Reads the resource section of the built program and checks that every
// generated picture and sound is inside it, byte for byte where it can be.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "catalog.h"
#include "files.h"
#include "pe_image.h"

using namespace assetgen;

namespace {

using pe::Le16;
using pe::Le32;
using pe::Resources;

// The lookups below use upper-case keys and need an exact match, so a catalog name in mixed case
// has to be raised first. The cast to unsigned char keeps toupper defined for negative chars.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Each test gets its own fresh read of the program. Resources are found by a key made of type,
// slash and name or id, such as "2/" for a bitmap or "WAVE/1". A failed assertion in SetUp keeps
// the test body from running.
class BuiltProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ReadFile(TINTALO_EXE_FILE, &exe_)) << TINTALO_EXE_FILE;
    ASSERT_TRUE(pe::ReadResources(exe_, &res_)) << "resource section unreadable";
  }
  // A failed read marks the test as failed but still returns, so callers must not count on a
  // minimum length.
  Bytes Asset(const std::string& file) {
    Bytes b;
    EXPECT_TRUE(ReadFile(std::string(TINTALO_ASSETS_FOLDER) + "/" + file, &b)) << file;
    return b;
  }
  Bytes exe_;
  Resources res_;
};

}  // namespace

TEST_F(BuiltProgram, CarriesEveryBitmapUnderItsName) {
  for (const PictureInfo& info : AllPictures()) {
    auto it = res_.find("2/" + Upper(info.resource));  // RT_BITMAP
    ASSERT_NE(it, res_.end()) << info.resource;
    Bytes file = Asset(info.file);
    // Without this, begin() + 14 below could point past the end of a short file.
    ASSERT_GT(file.size(), 14u);
    // A bitmap resource is the file without its 14-byte file header.
    EXPECT_TRUE(Bytes(file.begin() + 14, file.end()) == it->second) << info.resource;
  }
}

TEST_F(BuiltProgram, CarriesEveryWaveById) {
  for (int id = 1; id <= kWaveCount; ++id) {
    auto it = res_.find("WAVE/" + std::to_string(id));
    ASSERT_NE(it, res_.end()) << id;
    // Unlike a bitmap, a wave is embedded whole, its RIFF header included.
    EXPECT_TRUE(Asset(WaveFile(id)) == it->second) << id;
  }
}

TEST_F(BuiltProgram, CursorHasItsHotSpotAtTopLeft) {
  auto group = res_.find("12/EDITCURSOR");  // RT_GROUP_CURSOR
  ASSERT_NE(group, res_.end());
  // 20 bytes are the 6-byte group header and one 14-byte entry, whose last two bytes, at 6 + 12 =
  // 18, hold the cursor's id.
  ASSERT_GE(group->second.size(), 20u);
  EXPECT_EQ(Le16(group->second, 4), 1u);
  uint32_t cursorId = Le16(group->second, 6 + 12);
  auto cursor = res_.find("1/" + std::to_string(cursorId));  // RT_CURSOR
  ASSERT_NE(cursor, res_.end());
  EXPECT_EQ(Le16(cursor->second, 0), 0u);       // hot spot x
  EXPECT_EQ(Le16(cursor->second, 2), 0u);       // hot spot y
  // The two hot spot words take 4 bytes, so the bitmap header's fields are all read 4 bytes
  // further on.
  EXPECT_EQ(Le32(cursor->second, 4 + 4), 32u);  // width
  EXPECT_EQ(Le32(cursor->second, 4 + 8), 64u);  // height of both masks
  EXPECT_EQ(Le16(cursor->second, 4 + 14), 1u);  // monochrome
}

TEST_F(BuiltProgram, IconHasThreeSizes) {
  auto group = res_.find("14/TINTALOICON");  // RT_GROUP_ICON
  ASSERT_NE(group, res_.end());
  const Bytes& g = group->second;
  ASSERT_EQ(Le16(g, 4), 3u);
  std::vector<int> sizes;
  for (int i = 0; i < 3; ++i) {
    // Entries are 14 bytes apart: the width bytes lie at 6, 20 and 34, the ids at 18, 32 and 46.
    sizes.push_back(g[6 + 14 * i]);
    uint32_t id = Le16(g, 6 + 14 * i + 12);
    EXPECT_NE(res_.find("3/" + std::to_string(id)), res_.end());  // RT_ICON
  }
  EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48}));
}

TEST_F(BuiltProgram, StringTableHoldsTheTexts) {
  auto block = res_.find("6/1");  // RT_STRING block of ids 0..15
  ASSERT_NE(block, res_.end());
  std::map<int, std::string> texts;
  size_t at = 0;
  // Each slot is a 16-bit length and that many 16-bit characters, with no terminator. An empty
  // slot still takes its 2 length bytes, so the id must advance over it too.
  for (int id = 0; id < 16 && at + 2 <= block->second.size(); ++id) {
    size_t n = Le16(block->second, at);
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>(Le16(block->second, at + 2 + 2 * i));
    texts[id] = s;
    at += 2 + 2 * n;
  }
  EXPECT_EQ(texts[1], "Start Up");
  EXPECT_EQ(texts[2], "Could not start timer.");
  EXPECT_EQ(texts[5], "Tintalo");
  EXPECT_EQ(texts[9], "All of the tintalo pages are missing or damaged. The program is unusable.");
}
