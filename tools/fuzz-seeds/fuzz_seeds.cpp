// tintalo-fuzz-seeds: writes the seed inputs of the fuzzers, page files into
// DIR/page, MIDI files into DIR/midi and pictures into DIR/picture. Each seed
// is a well-formed file with one thing wrong in the way that has broken other
// readers: impossible header fields, lengths past the end, files cut short.
//   tintalo-fuzz-seeds DIR
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/page_format.h"
#include "page/page_colors.h"
#include "page/page_file.h"
#include "picture_seeds.h"

namespace {

using Bytes = std::vector<uint8_t>;

int g_written = 0;
bool g_failed = false;

void WriteSeed(const std::string& dir, const std::string& name, const Bytes& bytes) {
  std::string path = dir + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f) ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    std::fprintf(stderr, "tintalo-fuzz-seeds: cannot write %s\n", path.c_str());
    g_failed = true;
    return;
  }
  ++g_written;
}

void Append(Bytes* out, const Bytes& more) { out->insert(out->end(), more.begin(), more.end()); }

Bytes operator+(Bytes a, const Bytes& b) {
  Append(&a, b);
  return a;
}

// ---------------------------------------------------------------- pages

// Outline where a colouring page has it: a frame round the edge, boxes of
// several sizes, one of them open, and a diagonal, so fills of every size
// and a leak through a gap are all reachable.
bool Ink(int x, int y) {
  if (x < 2 || y < 2 || x >= kPageWidth - 2 || y >= kPageHeight - 2) return true;
  auto box = [&](int x0, int y0, int x1, int y1) {
    return ((x == x0 || x == x1) && y >= y0 && y <= y1) ||
           ((y == y0 || y == y1) && x >= x0 && x <= x1);
  };
  if (box(40, 40, 300, 250) || box(60, 60, 62, 62) || box(400, 300, 800, 560)) return true;
  if (box(500, 50, 700, 200) && !(y == 50 && x > 590 && x < 600)) return true;  // a gap
  return x == y + 200 && x < 380;
}

struct PageParts {
  PageFileHeader head;
  MYBITMAPINFO info;
  size_t infoBytes;  // how much of the info record the file holds
  Bytes pixels;
};

PageParts OneBitParts() {
  Bytes ink(kPagePixels);
  for (int y = 0; y < kPageHeight; ++y)
    for (int x = 0; x < kPageWidth; ++x) ink[static_cast<size_t>(y) * kPageWidth + x] = Ink(x, y);
  // The page as supplied, taken apart. The file runs on into the pixels
  // past the info record's size, so the record decodes whole; only its
  // first infoBytes are written back.
  const Bytes file = EncodeOneBitPage(ink);
  PageParts p = {};
  p.head = DecodeFileHeader(file.data());
  p.info = DecodeInfoRecord(file.data() + kFileHeaderSize);
  p.infoBytes = kOneBitPixelOffset - kFileHeaderSize;  // two colour entries
  p.info.bmiHeader.biXPelsPerMeter = p.info.bmiHeader.biYPelsPerMeter = 3780;
  p.pixels.assign(file.begin() + kOneBitPixelOffset, file.end());
  return p;
}

// As the program saves a page: coloured areas, one coloured black (85),
// values the program never writes (226 to 255) in a corner, and a colour
// table of its own.
PageParts EightBitParts() {
  PageParts p = {};
  p.infoBytes = kInfoRecordSize;
  p.head.bfType = BFTYPE;
  p.head.bfOffBits = kPixelOffset;
  p.head.bfSize = kSavedPageSize;
  p.info.bmiHeader = SavedPageInfoHeader();
  for (int i = 0; i < 256; ++i) {
    p.info.bmiColors[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                           static_cast<uint8_t>(i / 2), static_cast<uint8_t>(i & 1)};
  }
  p.pixels.assign(kPagePixels, kEmptyValue);
  for (int y = 0; y < kPageHeight; ++y) {
    for (int x = 0; x < kPageWidth; ++x) {
      uint8_t v = kEmptyValue;
      if (Ink(x, y)) {
        v = kOutlineValue;
      } else if (x > 40 && x < 300 && y > 40 && y < 250) {
        v = 17;
      } else if (x > 400 && x < 800 && y > 300 && y < 560) {
        v = 85;
      } else if (x < 40 && y < 40) {
        v = static_cast<uint8_t>(226 + (x + y) % 30);
      }
      p.pixels[static_cast<size_t>(kPageHeight - 1 - y) * kPageWidth + x] = v;
    }
  }
  return p;
}

Bytes Encode(const PageParts& p) {
  uint8_t head[kFileHeaderSize];
  uint8_t info[kInfoRecordSize];
  EncodeFileHeader(p.head, head);
  EncodeInfoRecord(p.info, info);
  Bytes out(kFileHeaderSize + p.infoBytes + p.pixels.size());
  std::memcpy(out.data(), head, kFileHeaderSize);
  std::memcpy(out.data() + kFileHeaderSize, info, p.infoBytes);
  std::memcpy(out.data() + kFileHeaderSize + p.infoBytes, p.pixels.data(), p.pixels.size());
  return out;
}

void WritePageSeeds(const std::string& dir) {
  struct Variant {
    const char* name;
    std::function<void(PageParts&)> change;
  };
  const std::vector<Variant> variants = {
      {"valid", [](PageParts&) {}},
      {"cleared-flag", [](PageParts& p) { p.head.bfReserved1 = 1; }},
      {"mark-bm", [](PageParts& p) { p.head.bfType = 0x4D42; }},
      {"offbits-past-end", [](PageParts& p) { p.head.bfOffBits = 0xFFFFFFF0u; }},
      {"offbits-one-past-end",
       [](PageParts& p) { p.head.bfOffBits = static_cast<uint32_t>(Encode(p).size() + 1); }},
      {"offbits-zero", [](PageParts& p) { p.head.bfOffBits = 0; }},
      {"offbits-in-info-header", [](PageParts& p) { p.head.bfOffBits = 20; }},
      {"offbits-in-colour-table", [](PageParts& p) { p.head.bfOffBits = 100; }},
      {"bisize-12", [](PageParts& p) { p.info.bmiHeader.biSize = 12; }},
      {"bisize-108", [](PageParts& p) { p.info.bmiHeader.biSize = 108; }},
      {"bisize-0", [](PageParts& p) { p.info.bmiHeader.biSize = 0; }},
      {"width-0", [](PageParts& p) { p.info.bmiHeader.biWidth = 0; }},
      {"width-negative", [](PageParts& p) { p.info.bmiHeader.biWidth = -kPageWidth; }},
      {"width-huge", [](PageParts& p) { p.info.bmiHeader.biWidth = INT_MAX; }},
      {"width-843", [](PageParts& p) { p.info.bmiHeader.biWidth = kPageWidth - 1; }},
      {"height-0", [](PageParts& p) { p.info.bmiHeader.biHeight = 0; }},
      {"height-negative", [](PageParts& p) { p.info.bmiHeader.biHeight = -kPageHeight; }},
      {"height-int-min", [](PageParts& p) { p.info.bmiHeader.biHeight = INT_MIN; }},
      {"height-589", [](PageParts& p) { p.info.bmiHeader.biHeight = kPageHeight + 1; }},
      {"area-overflows-32-bits",
       [](PageParts& p) {
         p.info.bmiHeader.biWidth = 65536;
         p.info.bmiHeader.biHeight = 65537;
       }},
      {"area-overflows-int",
       [](PageParts& p) {
         p.info.bmiHeader.biWidth = 46341;
         p.info.bmiHeader.biHeight = 46341;
       }},
      {"planes-0", [](PageParts& p) { p.info.bmiHeader.biPlanes = 0; }},
      {"planes-2", [](PageParts& p) { p.info.bmiHeader.biPlanes = 2; }},
      {"bitcount-0", [](PageParts& p) { p.info.bmiHeader.biBitCount = 0; }},
      {"bitcount-4", [](PageParts& p) { p.info.bmiHeader.biBitCount = 4; }},
      {"bitcount-24", [](PageParts& p) { p.info.bmiHeader.biBitCount = 24; }},
      {"bitcount-32", [](PageParts& p) { p.info.bmiHeader.biBitCount = 32; }},
      {"rle8", [](PageParts& p) { p.info.bmiHeader.biCompression = 1; }},
      {"rle4", [](PageParts& p) { p.info.bmiHeader.biCompression = 2; }},
      {"bitfields", [](PageParts& p) { p.info.bmiHeader.biCompression = 3; }},
      {"clrused-257", [](PageParts& p) { p.info.bmiHeader.biClrUsed = 257; }},
      {"clrused-max", [](PageParts& p) { p.info.bmiHeader.biClrUsed = 0xFFFFFFFFu; }},
      {"sizeimage-0", [](PageParts& p) { p.info.bmiHeader.biSizeImage = 0; }},
      {"sizeimage-short", [](PageParts& p) { p.info.bmiHeader.biSizeImage = kPagePixels - 1; }},
      {"sizeimage-long", [](PageParts& p) { p.info.bmiHeader.biSizeImage = kPagePixels + 1; }},
      {"sizeimage-max", [](PageParts& p) { p.info.bmiHeader.biSizeImage = 0xFFFFFFFFu; }},
      {"bfsize-wrong", [](PageParts& p) { p.head.bfSize = 3; }},
  };
  const struct {
    const char* name;
    PageParts (*make)();
  } bases[] = {{"1bit", OneBitParts}, {"8bit", EightBitParts}};
  for (const auto& base : bases) {
    const PageParts original = base.make();
    for (const Variant& v : variants) {
      PageParts p = original;
      v.change(p);
      WriteSeed(dir, std::string("page-") + base.name + "-" + v.name + ".t14", Encode(p));
    }
    // Cut off: inside the file header, inside the info header, inside the
    // colour table, inside the first row, half way through the pixels, one
    // byte short.
    const Bytes whole = Encode(original);
    const size_t cuts[] = {0,
                           1,
                           2,
                           13,
                           14,
                           30,
                           53,
                           54,
                           60,
                           100,
                           1000,
                           static_cast<size_t>(original.head.bfOffBits) + 50,
                           whole.size() / 2,
                           whole.size() - 1};
    for (size_t cut : cuts) {
      if (cut >= whole.size()) continue;
      WriteSeed(dir, std::string("page-") + base.name + "-cut-" + std::to_string(cut) + ".t14",
                Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
    }
    Bytes longer = whole;
    longer.resize(whole.size() + 4096, 0xAB);
    WriteSeed(dir, std::string("page-") + base.name + "-trailing-bytes.t14", longer);
  }
}

// ---------------------------------------------------------------- MIDI

Bytes MThd(int format, int tracks, int division, uint32_t length = 6) {
  Bytes b = {'M', 'T', 'h', 'd'};
  Put32BE(b, length);
  Append(&b, {uint8_t(format >> 8), uint8_t(format), uint8_t(tracks >> 8), uint8_t(tracks),
              uint8_t(division >> 8), uint8_t(division)});
  return b;
}

Bytes MTrk(const Bytes& data) {
  Bytes b = {'M', 'T', 'r', 'k'};
  Put32BE(b, static_cast<uint32_t>(data.size()));
  Append(&b, data);
  return b;
}

Bytes MTrkLength(const Bytes& data, uint32_t length) {
  Bytes b = {'M', 'T', 'r', 'k'};
  Put32BE(b, length);
  Append(&b, data);
  return b;
}

Bytes VarLen(uint32_t v) {
  Bytes b = {uint8_t(v & 0x7F)};
  while (v >>= 7) b.insert(b.begin(), uint8_t(0x80 | (v & 0x7F)));
  return b;
}

const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};

Bytes Smf(int format, int division, const std::vector<Bytes>& tracks) {
  Bytes b = MThd(format, static_cast<int>(tracks.size()), division);
  for (const Bytes& t : tracks) Append(&b, MTrk(t));
  return b;
}

Bytes Rmid(const Bytes& smf, uint32_t riffSize, uint32_t dataSize) {
  Bytes b = {'R', 'I', 'F', 'F'};
  Put32LE(b, riffSize);
  Append(&b, {'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'});
  Put32LE(b, dataSize);
  Append(&b, smf);
  return b;
}

// A short tune: tempo, program change, notes with running status, a text
// event and a system exclusive message in the middle.
Bytes TuneTrack(int channel, int base) {
  const uint8_t on = static_cast<uint8_t>(0x90 | channel);
  const uint8_t off = static_cast<uint8_t>(0x80 | channel);
  Bytes t = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
  Append(&t, {0x00, static_cast<uint8_t>(0xC0 | channel), 0x05});
  Append(&t, {0x00, 0xFF, 0x01, 0x04, 't', 'u', 'n', 'e'});
  for (int i = 0; i < 8; ++i) {
    Append(&t, {0x00, on, uint8_t(base + i), 0x60});
    Append(&t, VarLen(120));
    Append(&t, {off, uint8_t(base + i), 0x00});
    Append(&t, {0x00, uint8_t(base + i + 4), 0x00});  // running status: a second note-off
  }
  Append(&t, {0x10, 0xF0, 0x03, 0x7E, 0x7F, 0xF7});
  Append(&t, {0x00, static_cast<uint8_t>(0xE0 | channel), 0x00, 0x40});
  Append(&t, {0x00, static_cast<uint8_t>(0xD0 | channel), 0x30});
  Append(&t, {0x00, static_cast<uint8_t>(0xB0 | channel), 0x07, 0x64});
  Append(&t, {0x60, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90});  // tempo change half way
  Append(&t, {0x00, on, uint8_t(base), 0x50, 0x60, off, uint8_t(base), 0x00});
  Append(&t, kEnd);
  return t;
}

void WriteMidiSeeds(const std::string& dir) {
  auto seed = [&](const std::string& name, const Bytes& b) {
    WriteSeed(dir, "midi-" + name + ".mid", b);
  };
  const Bytes t0 = TuneTrack(0, 60);
  const Bytes t1 = TuneTrack(1, 48);
  const Bytes format0 = Smf(0, 96, {t0});
  const Bytes format1 =
      Smf(1, 480, {t0, t1, {0x00, 0xFF, 0x03, 0x02, 'h', 'i', 0x00, 0xFF, 0x2F, 0x00}});
  seed("format0", format0);
  seed("format1", format1);
  seed("format1-no-tracks", MThd(1, 0, 96));
  seed("rmid", Rmid(format0, static_cast<uint32_t>(format0.size() + 12),
                    static_cast<uint32_t>(format0.size())));

  // Files too short for a header.
  seed("empty", {});
  seed("one-byte", {'M'});
  seed("thirteen-bytes", Bytes(format0.begin(), format0.begin() + 13));

  // Header chunk lengths.
  for (uint32_t length : {0u, 5u, 7u, 0xFFFFFFFFu}) {
    seed("mthd-length-" + std::to_string(length), MThd(0, 1, 96, length) + MTrk(t0));
  }

  // Track counts that do not match the chunks.
  for (int count : {0, 2, 3, 257, 32767, 32768, 65535}) {
    Bytes b = MThd(1, count, 96);
    Append(&b, MTrk(t0));
    Append(&b, MTrk(t1));
    seed("track-count-" + std::to_string(count), b);
  }
  seed("format0-two-tracks", MThd(0, 2, 96) + MTrk(t0) + MTrk(t1));
  seed("format0-no-tracks", MThd(0, 0, 96));
  for (int format : {2, 3, 0xFFFF}) {
    seed("format-" + std::to_string(format), MThd(format, 1, 96) + MTrk(t0));
  }
  seed("chunk-not-mtrk", MThd(1, 2, 96) + MTrk(t0) + Bytes{'X', 'F', 'I', 'H', 0, 0, 0, 0});

  // Track chunk lengths past the end of the file.
  for (uint32_t length :
       {static_cast<uint32_t>(t0.size() + 1), 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
    seed("mtrk-length-" + std::to_string(length), MThd(0, 1, 96) + MTrkLength(t0, length));
  }
  seed("mtrk-empty", MThd(1, 2, 96) + MTrk(t0) + MTrk({}));
  seed("mtrk-shorter-than-events", MThd(0, 1, 96) + MTrkLength(t0, 10) + Bytes(4, 0));

  // Every prefix of a small two-track file.
  const Bytes small = Smf(1, 96,
                          {{0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00},
                           {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00}});
  for (size_t cut = 0; cut < small.size(); ++cut) {
    seed("cut-" + std::to_string(cut),
         Bytes(small.begin(), small.begin() + static_cast<long>(cut)));
  }

  // Variable-length numbers of five bytes and more, as delta and as lengths.
  seed("varlen-five-bytes-one",
       Smf(0, 96, {Bytes{0x80, 0x80, 0x80, 0x80, 0x01, 0x90, 60, 64} + kEnd}));
  seed("varlen-five-bytes-max",
       Smf(0, 96, {Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 64} + kEnd}));
  seed("varlen-unterminated", Smf(0, 96, {Bytes{0x00, 0x90, 60, 64, 0xFF, 0xFF, 0xFF, 0xFF}}));
  seed("varlen-meta-length",
       Smf(0, 96, {Bytes{0x00, 0xFF, 0x01, 0x80, 0x80, 0x80, 0x80, 0x00} + kEnd}));
  seed("varlen-sysex-length", Smf(0, 96, {Bytes{0x00, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F} + kEnd}));

  // Running status with nothing to run on, and after meta and system exclusive events.
  seed("data-before-status", Smf(0, 96, {Bytes{0x00, 0x3C, 0x40, 0x10, 0x3C, 0x00} + kEnd}));
  seed("running-status-after-meta",
       Smf(0, 96, {Bytes{0x00, 0x90, 60, 64, 0x00, 0xFF, 0x01, 0x01, 'x', 0x10, 62, 64} + kEnd}));
  seed("running-status-after-sysex",
       Smf(0, 96, {Bytes{0x00, 0x90, 60, 64, 0x00, 0xF0, 0x01, 0xF7, 0x10, 62, 64} + kEnd}));
  seed("running-status-program-change",
       Smf(0, 96, {Bytes{0x00, 0xC0, 0x05, 0x10, 0x06, 0x10, 0x07} + kEnd}));

  // Meta and system exclusive lengths past the end of the track.
  seed("meta-length-past-track", Smf(0, 96, {Bytes{0x00, 0xFF, 0x01, 0x40, 'a', 'b'}}));
  seed("meta-tempo-length-past-track", Smf(0, 96, {Bytes{0x00, 0xFF, 0x51, 0x7F, 0x07}}));
  seed("sysex-length-past-track", Smf(0, 96, {Bytes{0x00, 0xF0, 0x40, 0x01, 0x02}}));
  seed("sysex-f7-length-past-track", Smf(0, 96, {Bytes{0x00, 0xF7, 0x81, 0x00, 0x01}}));

  // Tempo events of every short length, and a tempo of 0.
  for (int length : {0, 1, 2, 4}) {
    Bytes t = {0x00, 0xFF, 0x51, static_cast<uint8_t>(length)};
    for (int i = 0; i < length; ++i) t.push_back(static_cast<uint8_t>(0x10 + i));
    Append(&t, {0x00, 0x90, 60, 64, 0x60, 0x80, 60, 0});
    seed("tempo-length-" + std::to_string(length), Smf(0, 96, {t + kEnd}));
  }
  seed("tempo-zero",
       Smf(0, 96,
           {Bytes{0x00, 0xFF, 0x51, 0x03, 0, 0, 0, 0x00, 0x90, 60, 64, 0x60, 0x80, 60, 0} + kEnd}));
  seed("tempo-max",
       Smf(0, 96, {Bytes{0x00, 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 64} + kEnd}));

  // Division 0, 1, the largest, and SMPTE timing.
  seed("division-0", Smf(0, 0, {t0}));
  seed("division-1", Smf(0, 1, {t0}));
  seed("division-max", Smf(0, 0x7FFF, {t0}));
  seed("division-smpte", Smf(0, 0xE728, {t0}));
  seed("division-smpte-format2", Smf(2, 0xE250, {t0}));

  // System common and real-time status bytes as the first byte of an event.
  for (int status : {0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF8, 0xF9, 0xFA, 0xFD, 0xFE}) {
    char name[32];
    std::snprintf(name, sizeof name, "status-%02X", status);
    seed(name,
         Smf(0, 96,
             {Bytes{0x00, 0x90, 60, 64, 0x00, static_cast<uint8_t>(status), 0x00, 0x00} + kEnd}));
  }
  seed("data-byte-over-7f", Smf(0, 96, {Bytes{0x00, 0x90, 0x80, 64} + kEnd}));
  seed("second-data-byte-over-7f", Smf(0, 96, {Bytes{0x00, 0x90, 60, 0xC0} + kEnd}));

  // No End of Track, End of Track at once, bytes after it.
  seed("no-end-of-track", Smf(0, 96, {Bytes{0x00, 0x90, 60, 64, 0x60, 0x80, 60, 0}}));
  seed("end-of-track-only", Smf(0, 96, {kEnd}));
  seed("end-of-track-at-tick-0", Smf(1, 96, {kEnd, kEnd, kEnd}));
  seed("end-of-track-without-length", Smf(0, 96, {Bytes{0x60, 0xFF, 0x2F}}));
  seed("after-end-of-track", Smf(0, 96, {kEnd + Bytes{0xF4, 0xFF, 0xFF, 0x01}}));

  // Deltas that add up past a signed 32-bit tick count.
  {
    Bytes t;
    for (int i = 0; i < 3; ++i) Append(&t, VarLen(0x0FFFFFFF) + Bytes{0x90, 60, 64});
    for (int i = 0; i < 6; ++i) Append(&t, VarLen(0x3FFFFFFF) + Bytes{0x80, 60, 0});
    seed("ticks-overflow", Smf(0, 96, {t + kEnd}));
  }
  // One long note: many periods between events.
  seed("long-delta",
       Smf(0, 96, {Bytes{0x00, 0x90, 60, 64} + VarLen(0x0FFFFFFF) + Bytes{0x80, 60, 0} + kEnd}));

  // RIFF containers with sizes too large and too small, nested, cut short.
  const uint32_t n = static_cast<uint32_t>(format0.size());
  seed("rmid-riff-size-huge", Rmid(format0, 0xFFFFFFFFu, n));
  seed("rmid-riff-size-small", Rmid(format0, 4, n));
  seed("rmid-data-size-huge", Rmid(format0, n + 12, 0xFFFFFFFFu));
  seed("rmid-data-size-zero", Rmid(format0, n + 12, 0));
  seed("rmid-nested", Rmid(Rmid(format0, n + 12, n), n + 32, n + 20));
  seed("rmid-header-only", Rmid({}, 12, 0));
  const Bytes rmid = Rmid(format0, n + 12, n);
  seed("rmid-cut", Bytes(rmid.begin(), rmid.begin() + 26));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tintalo-fuzz-seeds DIR\n");
    return 2;
  }
  const std::string root = argv[1];
  const std::string pageDir = root + "/page", midiDir = root + "/midi";
  const std::string pictureDir = root + "/picture";
  for (const std::string& d : {root, pageDir, midiDir, pictureDir}) {
    if (mkdir(d.c_str(), 0777) != 0 && errno != EEXIST) {
      std::fprintf(stderr, "tintalo-fuzz-seeds: cannot make %s\n", d.c_str());
      return 1;
    }
  }
  WritePageSeeds(pageDir);
  WriteMidiSeeds(midiDir);
  WritePictureSeeds(
      [&](const std::string& name, const Bytes& bytes) { WriteSeed(pictureDir, name, bytes); });
  if (g_failed) return 1;
  std::printf("tintalo-fuzz-seeds: %d seeds in %s\n", g_written, root.c_str());
  return 0;
}
