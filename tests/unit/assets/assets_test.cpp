// Runs the asset generator into fresh folders and checks what it wrote.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalog.h"
#include "common/csv_fields.h"
#include "common/work_folder.h"
#include "files.h"
#include "music/midi_file.h"
#include "page/page_colors.h"
#include "page/page_file.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// What the generator wrote for this process's tests, removed after them.
std::unique_ptr<testcommon::TempFolder> scratch;
// Valid only between SetUpTestSuite and TearDownTestSuite; outside them the pointer is null.
fs::path Scratch() { return scratch->Path(); }

// Empties the root first, so that files left from an earlier run cannot stand in for ones the
// generator failed to write. The tool takes two output folders, and only exit status 0 counts as
// success.
bool RunTool(const fs::path& root) {
  fs::remove_all(root);
  std::string cmd = std::string("'") + TINTALO_ASSETS_TOOL + "' '" + (root / "assets").string() +
                    "' '" + (root / "dist").string() + "'";
  return std::system(cmd.c_str()) == 0;
}

// The generator runs once for the whole suite, into folder "a", and the tests read its output from
// there. If that run failed, SetUp fails every test before its body can look for files.
class Generated : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch = std::make_unique<testcommon::TempFolder>("tintalo-assets-test");
    ran_ = RunTool(Scratch() / "a");
  }
  static void TearDownTestSuite() { scratch.reset(); }
  void SetUp() override { ASSERT_TRUE(ran_) << "the generator failed"; }

  static fs::path Assets() { return Scratch() / "a" / "assets"; }
  static fs::path Dist() { return Scratch() / "a" / "dist"; }
  // The check is not fatal, so a test that indexes into the bytes must assert their size first.
  static Bytes Load(const fs::path& p) {
    Bytes b;
    EXPECT_TRUE(ReadFile(p.string(), &b)) << p;
    return b;
  }
  static RgbImage Picture(const std::string& file) {
    RgbImage img;
    EXPECT_TRUE(DecodeBmp24(Load(Assets() / file), &img)) << file;
    return img;
  }

  static bool ran_;
};
bool Generated::ran_ = false;

// Keys are paths relative to the root, so that the files of two different roots can be matched by
// name.
std::map<std::string, Bytes> AllFiles(const fs::path& root) {
  std::map<std::string, Bytes> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    Bytes b;
    ReadFile(e.path().string(), &b);
    files[fs::relative(e.path(), root).string()] = b;
  }
  return files;
}

// Neither reader checks bounds: the caller must know that 2 or 4 bytes follow `at`. Le16 returns
// an unsigned 32-bit value, which lets Le32 shift the upper half by 16 without signed overflow.
uint32_t Le16(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t Le32(const Bytes& b, size_t at) { return Le16(b, at) | (Le16(b, at + 2) << 16); }

}  // namespace

TEST_F(Generated, SecondRunWritesTheSameBytes) {
  ASSERT_TRUE(RunTool(Scratch() / "b"));
  auto first = AllFiles(Scratch() / "a");
  auto second = AllFiles(Scratch() / "b");
  // This floor keeps two runs that both wrote little or nothing from passing as equal.
  ASSERT_GT(first.size(), 290u);
  // With equal counts, finding every name of the first run in the second proves that the second
  // has no extra files.
  ASSERT_EQ(first.size(), second.size());
  for (const auto& [name, bytes] : first) {
    auto it = second.find(name);
    ASSERT_NE(it, second.end()) << name;
    EXPECT_TRUE(bytes == it->second) << name << " differs between runs";
  }
}

TEST_F(Generated, EveryPictureIsA24BitBitmapOfItsSize) {
  for (const PictureInfo& info : AllPictures()) {
    Bytes f = Load(Assets() / info.file);
    // 54 bytes are the 14-byte file header and the 40-byte info header, which hold all the fields
    // read below.
    ASSERT_GE(f.size(), 54u) << info.file;
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(Le32(f, 2), f.size()) << info.file;
    EXPECT_EQ(Le16(f, 28), 24u) << info.file;
    EXPECT_EQ(static_cast<int>(Le32(f, 18)), info.width) << info.file;
    EXPECT_EQ(static_cast<int>(Le32(f, 22)), info.height) << info.file;
  }
}

TEST_F(Generated, SwatchHalvesShowTheirColourAndDiffer) {
  for (int c = 1; c <= kColourCount; ++c) {
    // The picture holds two looks side by side, each 64 pixels wide. Row 32 is sampled at x = 32
    // and x = 96, the middle of each half, and both must show the exact page colour.
    RgbImage img = Picture(SwatchFile(100 + c));
    ASSERT_EQ(img.width, 128);
    const Rgb want = PageColors[c];
    for (int x : {32, 96}) {
      const uint8_t* p = &img.rgb[(32 * 128 + x) * 3];
      EXPECT_EQ(p[0], want.r) << "colour " << c << " x " << x;
      EXPECT_EQ(p[1], want.g) << "colour " << c << " x " << x;
      EXPECT_EQ(p[2], want.b) << "colour " << c << " x " << x;
    }
    // Counts colour bytes, not pixels, that differ between a place in the left half and the same
    // place 64 pixels to the right; the halves have 64 * 64 * 3 = 12288 each.
    int differing = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        for (int k = 0; k < 3; ++k)
          differing += img.rgb[(y * 128 + x) * 3 + k] != img.rgb[(y * 128 + x + 64) * 3 + k];
    EXPECT_GT(differing, 300) << "selected look of colour " << c << " is not distinct";
  }
}

TEST_F(Generated, DotPatternIsFlatLightBlue) {
  RgbImage img = Picture("DotPattern.bmp");
  for (size_t i = 0; i < img.rgb.size(); i += 3) {
    EXPECT_EQ(img.rgb[i], 150);
    EXPECT_EQ(img.rgb[i + 1], 199);
    EXPECT_EQ(img.rgb[i + 2], 214);
  }
}

namespace {
struct Wave {
  int channels = 0, rate = 0, bits = 0, format = 0;
  std::vector<double> s;  // -1..1
};
// Walks the chunks that follow the 12-byte RIFF header, skipping those it does not know, and
// succeeds at the first data chunk. The format chunk must come before it, because the sample width
// decides how the data is read.
bool ParseWave(const Bytes& f, Wave* w) {
  if (f.size() < 44 || std::string(f.begin(), f.begin() + 4) != "RIFF" ||
      std::string(f.begin() + 8, f.begin() + 12) != "WAVE")
    return false;
  size_t at = 12;
  bool haveFmt = false;
  while (at + 8 <= f.size()) {
    std::string id(f.begin() + at, f.begin() + at + 4);
    uint32_t len = Le32(f, at + 4);
    at += 8;
    // The loop condition guarantees that `at` is not past the end here, so the subtraction cannot
    // wrap. Adding len to `at` instead could.
    if (len > f.size() - at) return false;
    if (id == "fmt ") {
      w->format = Le16(f, at);
      w->channels = Le16(f, at + 2);
      w->rate = Le32(f, at + 4);
      w->bits = Le16(f, at + 14);
      haveFmt = true;
    } else if (id == "data" && haveFmt) {
      // An incomplete sample at the end of the chunk is left out.
      for (size_t i = 0; i + w->bits / 8 <= len; i += w->bits / 8) {
        // 8-bit samples are unsigned with silence at 128, so 0 becomes -1 and 255 becomes 127 /
        // 128. 16-bit samples are signed, and the int16_t cast restores the sign: 0xFFFF becomes
        // -1 / 32768.
        if (w->bits == 8)
          w->s.push_back((f[at + i] - 128) / 128.0);
        else
          w->s.push_back(static_cast<int16_t>(Le16(f, at + i)) / 32768.0);
      }
      return true;
    }
    // Chunks are padded to an even length that the length field does not count: after 5 bytes of
    // content the next chunk starts 6 bytes on.
    at += len + (len & 1);
  }
  return false;
}
}  // namespace

TEST_F(Generated, SoundsHaveTheirFormatsLengthsAndLevels) {
  // One row covers the wave ids from first to last, both included.
  struct Want {
    int first, last, bits;
    double minLen, maxLen;
  };
  // Lengths in seconds; each may miss its figure by at most 0.01 s.
  const Want table[] = {{1, 4, 16, 0.44, 0.46},
                        {5, 34, 8, 0.41, 0.48},
                        {35, 36, 16, 0.04, 0.06},
                        {37, 37, 16, 0.40, 0.42},
                        {38, 38, 16, 0.095, 0.115}};
  for (const Want& want : table)
    for (int id = want.first; id <= want.last; ++id) {
      SCOPED_TRACE("wave " + std::to_string(id));
      Wave w;
      ASSERT_TRUE(ParseWave(Load(Assets() / WaveFile(id)), &w));
      EXPECT_EQ(w.format, 1);
      EXPECT_EQ(w.channels, 1);
      EXPECT_EQ(w.rate, 22050);
      EXPECT_EQ(w.bits, want.bits);
      double seconds = w.s.size() / 22050.0;
      EXPECT_GE(seconds, want.minLen);
      EXPECT_LE(seconds, want.maxLen);
      double peak = 0, sum = 0;
      for (double v : w.s) {
        peak = std::max(peak, std::fabs(v));
        sum += v;
      }
      // -1 dB is a peak of about 0.89 of full scale. Pure silence would pass this check, as its
      // logarithm is minus infinity, so the next line sets a floor.
      EXPECT_LT(20 * std::log10(peak), -1.0) << "peak";
      EXPECT_GT(peak, 0.1) << "too quiet";
      EXPECT_LT(std::fabs(sum / w.s.size()), 0.005) << "DC offset";
      // Loops join without a click: they start on a zero crossing and the
      // step from the last sample back to the first is as small as any step.
      const double tol = want.bits == 8 ? 1.5 / 128 : 0.002;
      if (id == 35 || id == 36) {
        EXPECT_LE(std::fabs(w.s.front()), tol);
        double maxStep = 0;
        for (size_t i = 1; i < w.s.size(); ++i)
          maxStep = std::max(maxStep, std::fabs(w.s[i] - w.s[i - 1]));
        EXPECT_LE(std::fabs(w.s.front() - w.s.back()), maxStep) << "loop seam";
        EXPECT_LE(std::fabs(w.s.back()), maxStep);
      } else {
        EXPECT_LE(std::fabs(w.s.front()), tol) << "starts with a click";
        EXPECT_LE(std::fabs(w.s.back()), tol) << "ends with a click";
      }
    }
}

TEST_F(Generated, FillSoundsAreAllDifferent) {
  // The set keeps one copy of equal contents, so any two identical waves bring the size below 34.
  std::set<Bytes> seen;
  for (int id = 1; id <= 34; ++id) seen.insert(Load(Assets() / WaveFile(id)));
  EXPECT_EQ(seen.size(), 34u);
}

TEST_F(Generated, PagesAreOneBitPagesWithTheTypeMark) {
  for (int page = 0; page < kPageCount; ++page) {
    const char* name = PageFileBaseName(page);
    Bytes f = Load(Dist() / "SaveTintalo14" / name);
    // 62 bytes are the two headers, 14 and 40, and a two-colour palette of 8.
    ASSERT_GE(f.size(), 62u) << name;
    EXPECT_EQ(f[0], 0x43) << name;
    EXPECT_EQ(f[1], 0x45) << name;
    EXPECT_EQ(Le32(f, 2), f.size()) << name;
    EXPECT_EQ(Le32(f, 14), 40u);
    EXPECT_EQ(Le32(f, 18), 844u);
    EXPECT_EQ(Le32(f, 22), 588u);
    EXPECT_EQ(Le16(f, 28), 1u);
    EXPECT_EQ(Le32(f, 10) + Le32(f, 34), f.size()) << "pixel data ends the file";
    // A line of 844 one-bit pixels needs 106 bytes, and bitmap lines are padded to a multiple of
    // 4, which makes 108.
    EXPECT_EQ(Le32(f, 34), 108u * 588u);
  }
}

// The resource script names every generated file under the resource's own
// name or id, and the right type.
TEST(ResourceScript, EmbedsEveryGeneratedFile) {
  std::ifstream in(TINTALO_RC_FILE);
  ASSERT_TRUE(in.good());
  std::map<std::string, std::pair<std::string, std::string>> entries;  // name -> type, file
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string name, type, file;
    // Only lines whose third word starts with a quote are taken as entries; statements of other
    // shapes are passed over. The quotes are then cut off, so "a.bmp" in quotes, 7 characters,
    // gives the 5 between them.
    if (!(words >> name >> type >> file) || file.size() < 2 || file.front() != '"') continue;
    entries[name] = {type, file.substr(1, file.size() - 2)};
  }
  for (const PictureInfo& info : AllPictures()) {
    auto it = entries.find(info.resource);
    ASSERT_NE(it, entries.end()) << info.resource;
    EXPECT_EQ(it->second.first, "BITMAP") << info.resource;
    EXPECT_EQ(it->second.second, info.file) << info.resource;
  }
  for (int id = 1; id <= kWaveCount; ++id) {
    auto it = entries.find(std::to_string(id));
    ASSERT_NE(it, entries.end()) << "wave " << id;
    EXPECT_EQ(it->second.first, "WAVE");
    EXPECT_EQ(it->second.second, WaveFile(id));
  }
  // operator[] adds an empty entry for a missing name, so the comparison fails cleanly instead of
  // reading through an end iterator.
  EXPECT_EQ(entries["EditCursor"].first, "CURSOR");
  EXPECT_EQ(entries["TINTALOIcon"].first, "ICON");
}

namespace {
// White areas of a page as the fill sees them (4-connected), by size.
std::vector<int> AreaSizes(const std::vector<uint8_t>& ink, int w, int h) {
  std::vector<int> label(ink.size(), -1), sizes, stack;
  for (size_t s = 0; s < ink.size(); ++s) {
    if (ink[s] || label[s] >= 0) continue;
    int id = static_cast<int>(sizes.size()), n = 0;
    stack.assign(1, static_cast<int>(s));
    label[s] = id;
    while (!stack.empty()) {
      int i = stack.back();
      stack.pop_back();
      ++n;
      int x = i % w, y = i / w;
      // -1 stands for a neighbour off the page. Without the tests on x, the left neighbour of a
      // row's first pixel would be the last pixel of the row above, joining areas across the
      // page's edges.
      int next[4] = {x > 0 ? i - 1 : -1, x < w - 1 ? i + 1 : -1, y > 0 ? i - w : -1,
                     y < h - 1 ? i + w : -1};
      for (int j : next)
        if (j >= 0 && !ink[j] && label[j] < 0) {
          label[j] = id;
          stack.push_back(j);
        }
    }
    sizes.push_back(n);
  }
  return sizes;
}
}  // namespace

TEST_F(Generated, PagesHaveManyClosedAreasAndFewSpecks) {
  for (int page = 0; page < kPageCount; ++page) {
    const char* name = PageFileBaseName(page);
    SCOPED_TRACE(name);
    std::vector<uint8_t> ink;
    ASSERT_TRUE(DecodeOneBitPage(Load(Dist() / "SaveTintalo14" / name), &ink));
    std::vector<int> sizes = AreaSizes(ink, kPageWidth, kPageHeight);
    int areas = 0, specks = 0;
    // An area of 50 pixels counts as real, one of 49 as a speck.
    for (int n : sizes) (n >= 50 ? areas : specks)++;
    std::printf("%s: %d areas, %d specks\n", name, areas, specks);
    EXPECT_GE(areas, 40);
    EXPECT_LT(specks, 10);
    // Outlines at least 3 px thick everywhere: thinning every line by one
    // pixel on each side (growing white by a 3x3 square) must join no two
    // areas, so the count of real areas stays the same. A gap or a
    // hair-thin stretch of outline would merge its neighbours.
    std::vector<uint8_t> thinned = ink;
    // Reads `ink` and writes `thinned`: changing one array in place would let new white spread
    // further in the same pass. A 3-pixel line keeps its middle pixel and still separates its
    // sides, while a 2-pixel line disappears.
    for (int y = 0; y < kPageHeight; ++y)
      for (int x = 0; x < kPageWidth; ++x) {
        if (!ink[y * kPageWidth + x]) continue;
        bool nearWhite = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            int xx = x + dx, yy = y + dy;
            if (xx >= 0 && yy >= 0 && xx < kPageWidth && yy < kPageHeight && !ink[yy * kPageWidth + xx])
              nearWhite = true;
          }
        if (nearWhite) thinned[y * kPageWidth + x] = 0;
      }
    int thinAreas = 0;
    for (int n : AreaSizes(thinned, kPageWidth, kPageHeight)) thinAreas += n >= 50;
    EXPECT_EQ(thinAreas, areas) << "an outline is thinner than 3 px or has a gap";
    // Enough paper to colour: the outline is not most of the page.
    size_t inked = 0;
    for (uint8_t v : ink) inked += v;
    EXPECT_LT(inked, ink.size() / 4);
  }
}

// The tune as an independent reader sees it.
TEST_F(Generated, MusicReadsCleanlyAndLoops) {
  const fs::path csv = Scratch() / "tune.csv";
  // The converter's error output goes to a file of its own, so that a complaint fails the test
  // even when the command exits with success.
  std::string cmd = "midicsv '" + (Dist() / "tintalo14.mid").string() + "' '" + csv.string() +
                    "' 2>'" + (Scratch() / "midicsv.err").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "midicsv refused the file";
  Bytes err = Load(Scratch() / "midicsv.err");
  EXPECT_TRUE(err.empty()) << std::string(err.begin(), err.end());

  std::ifstream in(csv);
  std::string line;
  int format = -1, tracks = -1, division = 0, tempoEvents = 0;
  std::map<int, long> endTick;
  std::map<int, std::set<int>> channelsOfTrack;
  std::vector<std::pair<long, long>> tempos;    // tick, microseconds per beat
  // Counts rather than flags, so that a note started twice must also end twice.
  std::map<std::pair<int, int>, int> sounding;  // (channel, key) -> count
  long firstNote = -1;
  bool noteOffOrder = true;
  while (std::getline(in, line)) {
    // Each row is track, tick and event type, followed by the values that belong to the type.
    const std::vector<std::string> f = testcommon::CsvFields(line);
    if (f.size() < 3) continue;
    const int track = std::stoi(f[0]);
    const long tick = std::stol(f[1]);
    const std::string& type = f[2];
    if (type == "Header") {
      format = std::stoi(f[3]);
      tracks = std::stoi(f[4]);
      division = std::stoi(f[5]);
    } else if (type == "Tempo") {
      ++tempoEvents;
      tempos.push_back({tick, std::stol(f[3])});
    } else if (type == "End_track") {
      endTick[track] = tick;
    } else if (type == "Note_on_c" || type == "Note_off_c") {
      const int ch = std::stoi(f[3]), key = std::stoi(f[4]), vel = std::stoi(f[5]);
      channelsOfTrack[track].insert(ch);
      // In MIDI a note-on with velocity 0 ends the note, so it goes to the branch below with the
      // real note-offs.
      if (type == "Note_on_c" && vel > 0) {
        if (firstNote < 0) firstNote = tick;
        ++sounding[{ch, key}];
      } else if (--sounding[{ch, key}] < 0) {
        noteOffOrder = false;
      }
    }
  }
  EXPECT_EQ(format, 1);
  ASSERT_GE(tracks, 4) << "a tempo track and at least three instrument tracks";
  ASSERT_GT(division, 0);
  EXPECT_GE(tempoEvents, 1);
  EXPECT_EQ(static_cast<int>(endTick.size()), tracks);

  // Instrument tracks: percussion on channel 10 and at least two others.
  int melodic = 0, percussion = 0;
  for (const auto& [track, chans] : channelsOfTrack) {
    // The converter numbers channels from 0, so 9 is channel 10.
    if (chans.count(9)) ++percussion;
    // True when the track uses any channel besides 9. A track that plays both kinds counts as
    // both.
    if (chans.size() > chans.count(9)) ++melodic;
  }
  EXPECT_GE(percussion, 1);
  EXPECT_GE(melodic, 2);

  // Clean loop: every track ends on the same tick, nothing still sounds
  // there, and the music starts on the first tick.
  long end = 0;
  for (const auto& [track, tick] : endTick) end = std::max(end, tick);
  for (const auto& [track, tick] : endTick) EXPECT_EQ(tick, end) << "track " << track;
  EXPECT_TRUE(noteOffOrder) << "a note ends that never started";
  for (const auto& [note, count] : sounding) EXPECT_EQ(count, 0) << "hanging note " << note.second;
  EXPECT_EQ(firstNote, 0);

  // Length from the tempo map.
  std::sort(tempos.begin(), tempos.end());
  // Adds up the stretches between tempo changes, each at the tempo in force before the change,
  // which is why the list must be sorted by tick. Until the first change MIDI assumes 500000
  // microseconds per beat: with a division of 480, 960 ticks last 1 second.
  double seconds = 0;
  long at = 0, usPerBeat = 500000;
  for (const auto& [tick, us] : tempos) {
    seconds += double(tick - at) / division * usPerBeat / 1e6;
    at = tick;
    usPerBeat = us;
  }
  // The last tempo holds to the end of the tune, a stretch the loop does not reach.
  seconds += double(end - at) / division * usPerBeat / 1e6;
  std::printf("tune: %.1f s, %d tracks\n", seconds, tracks);
  EXPECT_GE(seconds, 60.0);
  EXPECT_LE(seconds, 120.0);
}

// The program's own loader takes the tune too, every track ending together.
TEST_F(Generated, MusicLoadsWithTheProgramsLoader) {
  MidiSong song = {};
  // The loader returns null for success and otherwise a text naming the problem, which is streamed
  // only when the assertion fails.
  const char* problem = LoadMidiFile((Dist() / "tintalo14.mid").string().c_str(), &song);
  ASSERT_EQ(problem, nullptr) << problem;
  EXPECT_EQ(song.format, 1);
  EXPECT_GE(song.trackCount, 4);
  const int32_t end = MidiSongTicks(song);
  EXPECT_GT(end, 0);
  for (int i = 0; i < song.trackCount; ++i) EXPECT_EQ(song.tracks[i].endTick, end) << i;
  FreeMidiSong(&song);
}

namespace {
// Looks for one pixel of exactly this colour. The rectangle must lie inside the image, as nothing
// here checks it. A 1 by 1 rectangle tests a single pixel, as the button test does.
bool HasColour(const RgbImage& img, int x0, int y0, int w, int h, Rgb c) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const uint8_t* p = &img.rgb[(static_cast<size_t>(y) * img.width + x) * 3];
      if (p[0] == c.r && p[1] == c.g && p[2] == c.b) return true;
    }
  return false;
}
}  // namespace

TEST_F(Generated, TabsPreviewTheirGroupsColoursInBothLooks) {
  for (int g = 0; g < kGroupCount; ++g) {
    RgbImage tab = Picture(TabFile(kGroupTabResourceFirst + g));
    ASSERT_EQ(tab.height, 130);
    for (int s = 0; s < 28; ++s) {
      // Colour 0 is not part of any group: group 0 starts at colour 1 and group 1 at 29. Each
      // colour is sought in both 65-row halves of the 130-row tab.
      const Rgb c = PageColors[28 * g + s + 1];
      EXPECT_TRUE(HasColour(tab, 0, 0, 60, 65, c)) << "group " << g << " swatch " << s;
      EXPECT_TRUE(HasColour(tab, 0, 65, 60, 65, c)) << "group " << g << " swatch " << s;
    }
    int differing = 0;
    // Half the bytes are half the rows, so each byte is compared with the one at the same place 65
    // rows lower.
    for (size_t i = 0; i < tab.rgb.size() / 2; ++i)
      differing += tab.rgb[i] != tab.rgb[i + tab.rgb.size() / 2];
    EXPECT_GT(differing, 1000) << "selected look of tab " << g << " is not distinct";
  }
}

// Where a dialog button stands, the picture behind it is one plain colour,
// the same one the button's own corners show, so no seam appears.
TEST_F(Generated, ButtonPlacesAreKeptPlain) {
  struct Place {
    const char* picture;
    int x, y, w, h;
    const char* button;
  };
  const Place places[] = {{"IntroScr.bmp", 168, 388, 128, 50, "OKButtonUp.bmp"},
                          {"AboutTextFrame.bmp", 114, 296, 128, 50, "OKButtonUp.bmp"},
                          {"EndingScrn.bmp", 450, 696, 124, 52, "QuitBtnUpEnd.bmp"}};
  for (const Place& p : places) {
    RgbImage img = Picture(p.picture), button = Picture(p.button);
    ASSERT_EQ(button.width, p.w);
    const uint8_t* corner = &button.rgb[0];
    const Rgb plain{corner[0], corner[1], corner[2]};
    int off = 0;
    // The area checked reaches 2 pixels beyond the button on every side. For a 128 by 50 button
    // that is 132 by 54 pixels, and each must match the colour of the button's top-left pixel.
    for (int y = p.y - 2; y < p.y + p.h + 2; ++y)
      for (int x = p.x - 2; x < p.x + p.w + 2; ++x) off += !HasColour(img, x, y, 1, 1, plain);
    EXPECT_EQ(off, 0) << p.picture;
  }
}

TEST_F(Generated, CursorIsABucketWithItsHotSpotAtTheCorner) {
  std::vector<uint8_t> px;
  int hotX = -1, hotY = -1;
  ASSERT_TRUE(DecodeCursor(Load(Assets() / "EditCursor.cur"), &px, &hotX, &hotY));
  EXPECT_EQ(hotX, 0);
  EXPECT_EQ(hotY, 0);
  EXPECT_EQ(px[0], 1) << "the hot spot pixel is visible black";
  int black = 0, white = 0;
  for (uint8_t v : px) {
    black += v == 1;
    white += v == 2;
  }
  EXPECT_GT(white, 60) << "the bucket has a white body";
  EXPECT_GT(black, 60);
  // The bottom right, top right and bottom left pixels of the 32 by 32 image. The values are
  // unsigned, so the sum is 0 only if all three are clear.
  EXPECT_EQ(px[31 * 32 + 31] + px[31] + px[31 * 32], 0) << "other corners stay clear";
}

TEST_F(Generated, IconHasThreeSizesWithTransparentCorners) {
  std::vector<RgbaImage> icons;
  ASSERT_TRUE(DecodeIcon(Load(Assets() / "TINTALOIcon.ico"), &icons));
  ASSERT_EQ(icons.size(), 3u);
  const int sizes[3] = {16, 32, 48};
  for (int i = 0; i < 3; ++i) {
    const RgbaImage& icon = icons[i];
    EXPECT_EQ(icon.width, sizes[i]);
    EXPECT_EQ(icon.height, sizes[i]);
    EXPECT_EQ(icon.rgba[3], 0) << "top-left corner is transparent";
    // Byte offset of the middle pixel, four bytes each with alpha last: for the 16-pixel icon (8 *
    // 16 + 8) * 4 = 544, so its alpha is at 547.
    const size_t centre = (static_cast<size_t>(icon.height / 2) * icon.width + icon.width / 2) * 4;
    EXPECT_EQ(icon.rgba[centre + 3], 255) << "centre is opaque";
  }
}
