// Reads the resource section of the built program and checks that every
// generated picture and sound is inside it, byte for byte where it can be.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "catalog.h"
#include "files.h"

using namespace assetgen;

namespace {

uint32_t Le16(const Bytes& b, size_t at) {
  return at + 2 <= b.size() ? b[at] | (b[at + 1] << 8) : 0;
}
uint32_t Le32(const Bytes& b, size_t at) { return Le16(b, at) | (Le16(b, at + 2) << 16); }

// Resource key: type/name, each a decimal id or an upper-case name.
using Resources = std::map<std::string, Bytes>;

class PeResources {
 public:
  explicit PeResources(const Bytes& pe) : pe_(pe) {}

  bool Read(Resources* out) {
    if (pe_.size() < 0x40 || pe_[0] != 'M' || pe_[1] != 'Z') return false;
    size_t nt = Le32(pe_, 0x3C);
    if (Le32(pe_, nt) != 0x4550) return false;
    size_t sections = Le16(pe_, nt + 6);
    size_t optSize = Le16(pe_, nt + 20);
    size_t opt = nt + 24;
    if (Le16(pe_, opt) != 0x10B) return false;  // PE32
    uint32_t rsrcRva = Le32(pe_, opt + 96 + 2 * 8);
    size_t sec = opt + optSize;
    for (size_t i = 0; i < sections; ++i, sec += 40) {
      uint32_t va = Le32(pe_, sec + 12), size = Le32(pe_, sec + 16), raw = Le32(pe_, sec + 20);
      if (rsrcRva >= va && rsrcRva < va + size) {
        base_ = raw + (rsrcRva - va);
        delta_ = static_cast<int64_t>(raw) - va;
      }
    }
    if (!base_) return false;
    return Walk(0, 0, "", out);
  }

 private:
  std::string Name(uint32_t field) {
    if (!(field & 0x80000000)) return std::to_string(field);
    size_t at = base_ + (field & 0x7FFFFFFF);
    size_t n = Le16(pe_, at);
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>(Le16(pe_, at + 2 + 2 * i));
    return s;
  }
  bool Walk(uint32_t dirOffset, int level, const std::string& path, Resources* out) {
    size_t dir = base_ + dirOffset;
    size_t count = Le16(pe_, dir + 12) + Le16(pe_, dir + 14);
    for (size_t i = 0; i < count; ++i) {
      size_t e = dir + 16 + 8 * i;
      std::string name = Name(Le32(pe_, e));
      uint32_t target = Le32(pe_, e + 4);
      std::string here = level == 0 ? name : level == 1 ? path + "/" + name : path;
      if (target & 0x80000000) {
        if (level > 2 || !Walk(target & 0x7FFFFFFF, level + 1, here, out)) return false;
      } else {
        size_t data = base_ + target;
        int64_t at = static_cast<int64_t>(Le32(pe_, data)) + delta_;
        uint32_t size = Le32(pe_, data + 4);
        if (at < 0 || static_cast<size_t>(at) + size > pe_.size()) return false;
        (*out)[here] = Bytes(pe_.begin() + at, pe_.begin() + at + size);
      }
    }
    return true;
  }

  const Bytes& pe_;
  size_t base_ = 0;
  int64_t delta_ = 0;
};

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

class BuiltProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ReadFile(TINTALO_EXE_FILE, &exe_)) << TINTALO_EXE_FILE;
    ASSERT_TRUE(PeResources(exe_).Read(&res_)) << "resource section unreadable";
  }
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
    ASSERT_GT(file.size(), 14u);
    // A bitmap resource is the file without its 14-byte file header.
    EXPECT_TRUE(Bytes(file.begin() + 14, file.end()) == it->second) << info.resource;
  }
}

TEST_F(BuiltProgram, CarriesEveryWaveById) {
  for (int id = 1; id <= kWaveCount; ++id) {
    auto it = res_.find("WAVE/" + std::to_string(id));
    ASSERT_NE(it, res_.end()) << id;
    EXPECT_TRUE(Asset(WaveFile(id)) == it->second) << id;
  }
}

TEST_F(BuiltProgram, CursorHasItsHotSpotAtTopLeft) {
  auto group = res_.find("12/EDITCURSOR");  // RT_GROUP_CURSOR
  ASSERT_NE(group, res_.end());
  ASSERT_GE(group->second.size(), 20u);
  EXPECT_EQ(Le16(group->second, 4), 1u);
  uint32_t cursorId = Le16(group->second, 6 + 12);
  auto cursor = res_.find("1/" + std::to_string(cursorId));  // RT_CURSOR
  ASSERT_NE(cursor, res_.end());
  EXPECT_EQ(Le16(cursor->second, 0), 0u);       // hot spot x
  EXPECT_EQ(Le16(cursor->second, 2), 0u);       // hot spot y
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
