/*
 * Finds the resource directory of a PE32 image held in memory and copies out the bytes of its
 * resources. ReadResources makes a ResourceWalker, whose Read checks the headers, turns the
 * directory's RVA into a file offset and then calls Walk to descend the type, name and language
 * levels. Header fields and directory entries go through Le16 and Le32, so a truncated file gives
 * zeros, which the checks in Read mostly turn into false.
 */
#include "pe_image.h"

namespace pe {

uint32_t Le16(const Bytes& b, size_t at) {
  return at < b.size() && b.size() - at >= 2 ? b[at] | (b[at + 1] << 8) : 0;
}
uint32_t Le32(const Bytes& b, size_t at) { return Le16(b, at) | (Le16(b, at + 2) << 16); }

namespace {

class ResourceWalker {
 public:
  explicit ResourceWalker(const Bytes& pe) : pe_(pe) {}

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
      // Testing rsrcRva >= va first keeps the unsigned subtraction from wrapping. With va 0x3000,
      // raw 0x1200 and rsrcRva 0x3000, base_ becomes 0x1200 and delta_ -0x1E00, hence the signed
      // type.
      if (rsrcRva >= va && rsrcRva - va < size) {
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
      // The language level keeps the path "type/name", so when a resource has several languages
      // the last one walked replaces the others.
      std::string here = level == 0 ? name : level == 1 ? path + "/" + name : path;
      if (target & 0x80000000) {
        // The level limit ends the recursion when a directory points back to itself.
        if (level > 2 || !Walk(target & 0x7FFFFFFF, level + 1, here, out)) return false;
      } else {
        size_t data = base_ + target;
        int64_t at = static_cast<int64_t>(Le32(pe_, data)) + delta_;
        uint32_t size = Le32(pe_, data + 4);
        // The size is compared with what remains after at, so a huge size cannot overflow a sum.
        if (at < 0 || static_cast<size_t>(at) > pe_.size() || size > pe_.size() - at) return false;
        (*out)[here] = Bytes(pe_.begin() + at, pe_.begin() + at + size);
      }
    }
    return true;
  }

  const Bytes& pe_;
  size_t base_ = 0;
  int64_t delta_ = 0;
};

}  // namespace

bool ReadResources(const Bytes& image, Resources* out) { return ResourceWalker(image).Read(out); }

}  // namespace pe
