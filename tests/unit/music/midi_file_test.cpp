// The loader: what it accepts, and the exact message for each kind of damage.
#include "music/midi_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/work_folder.h"
#include "midi_bytes.h"

namespace {

const Bytes kNote = {0x90, 0x3C, 0x40};
// Twelve bytes, ending at tick 96; the cuts and end ticks in the tests below count on both.
const Bytes kGoodTrack = Track({{0, kNote}, {96, {0x80, 0x3C, 0x00}}, {0, kEndOfTrack}});

// For files that must fail: a song that did load would trip the null check on its tracks.
std::string Load(const Bytes& bytes) {
  MidiSong song = {};
  const char* problem = LoadMidiMemory(bytes.data(), bytes.size(), &song);
  EXPECT_EQ(song.tracks, nullptr) << "a failed load leaves nothing allocated";
  FreeMidiSong(&song);
  return problem ? problem : "ok";
}

// Messages from the scan of track data carry this prefix; those about the header or a chunk do
// not.
std::string InFile(const std::string& scan) { return "Error encountered in file: " + scan; }

Bytes Cut(Bytes b, size_t n) {
  b.resize(n);
  return b;
}

// A 5-byte delta of 2^30 - 1, the largest a delta can be.
const Bytes kHugeDelta = {0x83, 0xFF, 0xFF, 0xFF, 0x7F};
// Each round is eight bytes, a delta and an empty text event. Two rounds reach tick 2^31 - 2, so
// one more tick still fits a signed 32-bit count and a third round does not.
Bytes HugeDeltas(int n) {
  Bytes b;
  for (int i = 0; i < n; ++i) {
    Append(&b, kHugeDelta);
    Append(&b, {0xFF, 0x01, 0x00});
  }
  return b;
}

// The file field holds a whole file in the first test, but only the data of a single track in
// those that go through OneTrack.
struct Case {
  const char* name;
  Bytes file;
  std::string message;
};

// Wraps the data as the only track of a format 0 file, so scan messages name track 0. It may
// succeed or fail, so unlike Load it makes no claim about the tracks.
std::string OneTrack(const Bytes& data) {
  MidiSong song = {};
  Bytes file = Smf(0, 96, {data});
  const char* problem = LoadMidiMemory(file.data(), file.size(), &song);
  std::string text = problem ? problem : "ok";
  FreeMidiSong(&song);
  return text;
}

TEST(MidiLoader, RefusesDamagedFilesWithTheirMessage) {
  // 54 bytes: a 14-byte header and two chunks of 8 + 12. Cutting 20 bytes drops the second chunk,
  // cutting 14 leaves six bytes of its header, and cutting one leaves its data a byte short. Rmid
  // adds 20 bytes in front, so a cut at 25 leaves five bytes of the inner header.
  Bytes good = Smf(1, 96, {kGoodTrack, kGoodTrack});
  // The cases also pin the order of the checks: a format 2 file with an SMPTE division gets the
  // SMPTE message, not the one for its format. The zero-length track passes as a chunk and fails
  // only in the scan, at its first delta.
  const Case cases[] = {
      {"empty file", {}, "Error encountered when reading the MIDI file header."},
      {"13 header bytes", Cut(good, 13), "Error encountered when reading the MIDI file header."},
      {"RIFF with nothing inside", Cut(Rmid(good), 25),
       "Error encountered when reading the MIDI file header."},
      {"wrong header id",
       [] {
         Bytes b = Smf(0, 96, {kGoodTrack});
         b[3] = 'x';
         return b;
       }(),
       "Error encountered when reading the MIDI header chunk."},
      {"header length 8",
       [] {
         // The two extra bytes are really there, so the refusal comes from the declared length and
         // not from a file that ends early.
         Bytes b = Header(0, 1, 96, 8);
         Append(&b, {0, 0});
         Append(&b, Chunk(kGoodTrack));
         return b;
       }(),
       "Error encountered when reading the MIDI header chunk."},
      {"RIFF inside RIFF", Rmid(Rmid(good)),
       "Error encountered when reading the MIDI header chunk."},
      {"SMPTE division", Smf(1, 0xE728, {kGoodTrack}),
       "The SMPTE time codes used in this file are not supported by this program."},
      {"SMPTE division in format 2", Smf(2, 0xE728, {kGoodTrack}),
       "The SMPTE time codes used in this file are not supported by this program."},
      {"format 3", Smf(3, 96, {kGoodTrack}),
       "Error due to inconsistent information in MIDI header chunk."},
      {"negative format", Smf(0x8001, 96, {kGoodTrack}),
       "Error due to inconsistent information in MIDI header chunk."},
      {"format 0 with two tracks", Smf(0, 96, {kGoodTrack, kGoodTrack}),
       "Error due to inconsistent information in MIDI header chunk."},
      {"format 0 with no track", Smf(0, 96, {}),
       "Error due to inconsistent information in MIDI header chunk."},
      {"format 2", Smf(2, 96, {kGoodTrack, kGoodTrack}),
       "The format of this MIDI file is not supported by this program."},
      {"division 0", Smf(1, 0, {kGoodTrack}),
       "Error due to inconsistent information in MIDI header chunk."},
      {"track count 32768", Header(1, 0x8000, 96),
       "Error encountered when allocating memory for this file."},
      {"track length with bit 31",
       [] {
         Bytes b = Header(0, 1, 96);
         // Without its top bit the length would be 4, which the 12 bytes that follow could
         // satisfy, so only the high bit makes this chunk bad.
         Append(&b, {'M', 'T', 'r', 'k', 0x80, 0, 0, 4});
         Append(&b, kGoodTrack);
         return b;
       }(),
       "Error encountered when reading track chunk."},
      {"fewer chunks than announced", Cut(good, good.size() - kGoodTrack.size() - 8),
       "Error encountered when reading track chunk."},
      {"short chunk header", Cut(good, good.size() - kGoodTrack.size() - 2),
       "Error encountered when reading track chunk."},
      {"other chunk before the track",
       [] {
         Bytes b = Header(0, 1, 96);
         // A good track follows, so a loader that skipped unknown chunks would accept this file;
         // the refusal shows that it does not.
         Append(&b, Chunk({1, 2}, "XFIH"));
         Append(&b, Chunk(kGoodTrack));
         return b;
       }(),
       "Error encountered when reading track chunk."},
      {"short chunk data", Cut(good, good.size() - 1),
       "Error encountered when reading track chunk."},
      {"zero-length second track", Smf(1, 96, {kGoodTrack, {}}),
       InFile("Track 1 Offset 0: Delta-time problem.")},
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.file), c.message) << c.name;
}

// Bytes in memory that remember the largest read the loader asked for.
class RecordingSource : public MidiSource {
 public:
  // Keeps a reference, so the bytes must outlive the source.
  explicit RecordingSource(const Bytes& bytes) : bytes_(bytes) {}
  long Read(void* buffer, long n) override {
    // Records the request before it is clamped; the count returned would hide an oversized one.
    if (n > largest) largest = n;
    long got = std::min<long>(n, static_cast<long>(bytes_.size() - pos_));
    std::copy_n(bytes_.begin() + static_cast<long>(pos_), got, static_cast<uint8_t*>(buffer));
    pos_ += static_cast<size_t>(got);
    return got;
  }
  // Stops at the end and still reports success, so a skip that is too long shows up only in what
  // Left and later reads give.
  bool Skip(long n) override {
    pos_ = std::min(bytes_.size(), pos_ + static_cast<size_t>(n));
    return true;
  }
  long Left() override { return static_cast<long>(bytes_.size() - pos_); }
  long largest = 0;

 private:
  const Bytes& bytes_;
  size_t pos_ = 0;
};

TEST(MidiLoader, ATrackLongerThanTheFileIsRefusedBeforeItIsReadOrAllocated) {
  testcommon::TempFolder dir("tintalo-midi");
  const std::string path = dir.File("song.mid");
  // The first track is whole; the second declares more than the file holds.
  const Bytes head = Smf(1, 96, {kGoodTrack}) + Bytes{'M', 'T', 'r', 'k'};
  // One byte too many is the smallest excess. 0x7FFFFFF0 fits a signed 32-bit integer but passes
  // its limit once the 42 bytes before the data are added, and 0xFFFFFFFF is -1 when read as
  // signed.
  for (uint32_t declared :
       {uint32_t(kGoodTrack.size() + 1), 0x40000000u, 0x7FFFFFF0u, 0xFFFFFFFFu}) {
    Bytes file = head + Be32(declared) + kGoodTrack;
    // Smf counted one track; offset 11 is the low byte of the big-endian track count, after the
    // 8-byte chunk header and the two format bytes.
    file[11] = 2;  // two tracks announced
    RecordingSource source(file);
    MidiSong song = {};
    EXPECT_STREQ(LoadMidiSource(source, &song), "Error encountered when reading track chunk.")
        << declared;
    EXPECT_EQ(song.tracks, nullptr);
    // A loader that handed a declared length such as 0x40000000 straight to Read would exceed the
    // file's 54 bytes here, even though the read itself came back short.
    EXPECT_LE(source.largest, static_cast<long>(file.size())) << declared;
    // The same bytes go through the disk loader, which must give the same refusal.
    ASSERT_TRUE(WriteBytes(path, file));
    EXPECT_STREQ(LoadMidiFile(path.c_str(), &song), "Error encountered when reading track chunk.")
        << declared;
    EXPECT_EQ(song.tracks, nullptr);
  }
}

// The offset counts the bytes of track data consumed when the scan gives up, including the
// offending one: in 00 F3 01 the delta and the status are consumed, giving 2. Where a declared
// length runs past the data, it is the end of the data: 00 F0 05 7E 7F gives 5. HugeDeltas(3)
// fails after two rounds of eight bytes and a 5-byte delta, at 21.
TEST(MidiLoader, ScanMessagesNameTrackAndOffset) {
  const Case cases[] = {
      {"no End of Track", {0x00, 0x90, 0x3C, 0x40}, "Track 0 Offset 4: Delta-time problem."},
      {"delta too long", {0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, "Track 0 Offset 5: Delta-time problem."},
      {"ticks past 2^31 - 1", HugeDeltas(3),
       "Track 0 Offset 21: Total ticks can't fit in integer."},
      {"no event after delta", {0x00}, "Track 0 Offset 1: First byte problem."},
      {"meta without type", {0x00, 0xFF}, "Track 0 Offset 2: Second byte problem on meta-event."},
      {"text meta without length",
       {0x00, 0xFF, 0x01},
       "Track 0 Offset 3: Variable-length problem on meta-event."},
      {"text meta cut short",
       {0x00, 0xFF, 0x01, 0x05, 'a'},
       "Track 0 Offset 5: Variable-length data on meta-event."},
      {"sequencer meta cut short",
       {0x00, 0xFF, 0x7F, 0x04, 1},
       "Track 0 Offset 5: Variable-length data on meta-event."},
      {"tempo without length",
       {0x00, 0xFF, 0x51},
       "Track 0 Offset 3: Length problem on meta-event."},
      {"tempo cut short",
       {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1},
       "Track 0 Offset 6: Data problem on meta-event."},
      {"SysEx without length",
       {0x00, 0xF0},
       "Track 0 Offset 2: Variable-length problem on SysEx message."},
      {"SysEx past the chunk",
       {0x00, 0xF0, 0x05, 0x7E, 0x7F},
       "Track 0 Offset 5 Variable-Length data on SysEx message."},
      {"escape past the chunk",
       {0x00, 0xF7, 0x81},
       "Track 0 Offset 3: Variable-length problem on SysEx message."},
      {"system common byte", {0x00, 0xF3, 0x01}, "Track 0 Offset 2: Incorrect first byte."},
      {"status without data", {0x00, 0x90}, "Track 0 Offset 2: Message first data byte problem."},
      {"status then status",
       {0x00, 0x90, 0x80},
       "Track 0 Offset 3: Message first data byte problem."},
      {"note without velocity",
       {0x00, 0x90, 0x3C},
       "Track 0 Offset 3: Message second data byte problem."},
      {"velocity with top bit",
       {0x00, 0x90, 0x3C, 0xC0},
       "Track 0 Offset 4: Message second data byte problem."},
      {"data before any status needs two bytes",
       {0x00, 0x3C},
       "Track 0 Offset 2: Message second data byte problem."},
  };
  for (const Case& c : cases) EXPECT_EQ(OneTrack(c.file), InFile(c.message)) << c.name;
}

// Running status means a data byte where a status is due: the last channel status is used again
// with its own data count, so 0x22 after 0xD3 0x40 is a whole message. Meta and SysEx events in
// between do not clear it. Before any status, data bytes are taken in twos. The scan ends at the
// End of Track type byte, so neither its length nor what follows matters.
TEST(MidiLoader, AcceptsWhatTheGrammarAllows) {
  const Case cases[] = {
      {"five-byte delta of 1",
       Track({{0, kNote}}) + [] { return Bytes{0x80, 0x80, 0x80, 0x80, 0x01, 0xFF, 0x2F, 0x00}; }(),
       "ok"},
      {"running status after a note",
       {0x00, 0x90, 0x3C, 0x40, 0x10, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00},
       "ok"},
      {"program change and pressure take one byte",
       {0x00, 0xC0, 0x05, 0x00, 0xD3, 0x40, 0x00, 0x22, 0x00, 0xFF, 0x2F, 0x00},
       "ok"},
      {"meta and SysEx keep the running status",
       {0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x01, 0x01, 'x',  0x00,
        0xF0, 0x01, 0xF7, 0x00, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00},
       "ok"},
      {"End of Track without its length", {0x00, 0xFF, 0x2F}, "ok"},
      {"garbage after End of Track", {0x00, 0xFF, 0x2F, 0x00, 0xF3, 0xFF, 0x90}, "ok"},
      {"data before any status, two bytes", {0x00, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00}, "ok"},
      {"ticks up to 2^31 - 1", HugeDeltas(2) + Bytes{0x01, 0xFF, 0x2F, 0x00}, "ok"},
  };
  for (const Case& c : cases) EXPECT_EQ(OneTrack(c.file), c.message) << c.name;
}

TEST(MidiLoader, FillsTheSongAndKeepsTrackDataByteForByte) {
  Bytes second = Track({{0, SetTempo(400000)}, {7, {0xC1, 0x10}}, {0, kEndOfTrack}});
  Bytes file = Smf(1, 480, {kGoodTrack, second});
  Append(&file, {0xDE, 0xAD});  // after the last announced chunk: never read
  MidiSong song = {};
  ASSERT_EQ(LoadMidiMemory(file.data(), file.size(), &song), nullptr);
  EXPECT_EQ(song.format, 1);
  EXPECT_EQ(song.trackCount, 2);
  EXPECT_EQ(song.division, 480);
  // Microseconds per quarter note, the MIDI default. The set-tempo event of 400000 in the second
  // track is not applied by loading; it stays in the track data.
  EXPECT_EQ(song.tempo, 500000);
  ASSERT_NE(song.tracks, nullptr);
  EXPECT_EQ(Bytes(song.tracks[1].data, song.tracks[1].data + song.tracks[1].dataLength), second);
  EXPECT_EQ(song.tracks[0].endTick, 96);
  EXPECT_EQ(song.tracks[1].endTick, 7);
  // The song lasts as long as its longest track, 96 ticks here, not the sum of 96 and 7.
  EXPECT_EQ(MidiSongTicks(song), 96);
  // The sequencer's fields start clear.
  EXPECT_EQ(song.tracks[0].cursor, nullptr);
  EXPECT_EQ(song.tracks[0].runningStatus, 0);
  EXPECT_EQ(song.tracks[0].deltaLoaded | song.tracks[0].ended, 0);
  EXPECT_EQ(song.tracks[0].wait, 0.0);
  FreeMidiSong(&song);
  EXPECT_EQ(song.tracks, nullptr);
  FreeMidiSong(&song);  // twice is harmless
}

TEST(MidiLoader, FormatOneWithNoTracksLoadsEmpty) {
  // Format 0 with no track is refused above, but format 1 is not. Null tracks therefore do not
  // mean failure; only the returned message does.
  Bytes file = Header(1, 0, 96);
  MidiSong song = {};
  ASSERT_EQ(LoadMidiMemory(file.data(), file.size(), &song), nullptr);
  EXPECT_EQ(song.trackCount, 0);
  EXPECT_EQ(song.tracks, nullptr);
  EXPECT_EQ(MidiSongTicks(song), 0);
}

TEST(MidiLoader, RmidLoadsLikeTheFileInside) {
  Bytes bare = Smf(1, 192, {kGoodTrack, Track({{5, {0xB0, 7, 100}}, {0, kEndOfTrack}})});
  Bytes wrapped = Rmid(bare);
  MidiSong a = {}, b = {};
  ASSERT_EQ(LoadMidiMemory(bare.data(), bare.size(), &a), nullptr);
  ASSERT_EQ(LoadMidiMemory(wrapped.data(), wrapped.size(), &b), nullptr);
  EXPECT_EQ(a.format, b.format);
  EXPECT_EQ(a.trackCount, b.trackCount);
  EXPECT_EQ(a.division, b.division);
  for (int i = 0; i < a.trackCount; ++i) {
    // Compares contents, since each song was loaded from its own buffer.
    EXPECT_EQ(Bytes(a.tracks[i].data, a.tracks[i].data + a.tracks[i].dataLength),
              Bytes(b.tracks[i].data, b.tracks[i].data + b.tracks[i].dataLength));
  }
  FreeMidiSong(&a);
  FreeMidiSong(&b);
}

TEST(MidiLoader, ReadsFromDisk) {
  testcommon::TempFolder dir("tintalo-midi");
  std::string path = dir.File("song.mid");
  MidiSong song = {};
  // Nothing has been written at this path yet, so opening it fails.
  EXPECT_STREQ(LoadMidiFile(path.c_str(), &song), "File cannot be loaded for reading.");
  // Wrapped as RMID, so the disk route is shown to unwrap the container as well.
  ASSERT_TRUE(WriteBytes(path, Rmid(Smf(0, 96, {kGoodTrack}))));
  EXPECT_EQ(LoadMidiFile(path.c_str(), &song), nullptr);
  EXPECT_EQ(song.trackCount, 1);
  FreeMidiSong(&song);
  ASSERT_TRUE(WriteBytes(path, Smf(0, 96, {{0x00, 0xF3}})));
  EXPECT_STREQ(LoadMidiFile(path.c_str(), &song),
               "Error encountered in file: Track 0 Offset 2: Incorrect first byte.");
  EXPECT_EQ(song.tracks, nullptr);
}

// Failure is -1, which no valid quantity can be, and the pointer still moves past the bytes
// consumed; the scan's offsets depend on that. 0x81 0x00 is 1 * 128 + 0. A leading 0x83 with all
// lower bits set gives 2^30 - 1, and 0x84 followed by zeros would give 2^30 itself, one too many.
TEST(MidiReaders, VariableLengthQuantities) {
  struct VarCase {
    Bytes bytes;
    int32_t value;
    int consumed;
  };
  const VarCase cases[] = {
      {{}, -1, 0},
      {{0x00}, 0, 1},
      {{0x7F, 0x55}, 127, 1},
      {{0x81, 0x00}, 128, 2},
      {{0xFF, 0xFF, 0xFF, 0x7F}, 0x0FFFFFFF, 4},
      {{0x80, 0x80, 0x80, 0x80, 0x01}, 1, 5},
      {{0x83, 0xFF, 0xFF, 0xFF, 0x7F}, 1073741823, 5},
      {{0x84, 0x80, 0x80, 0x80, 0x00}, -1, 5},  // would pass 2^30
      {{0x81, 0x80}, -1, 2},                    // runs out of data
  };
  for (const VarCase& c : cases) {
    const uint8_t* p = c.bytes.data();
    // In the empty case start and end are equal, so the reader must answer -1 without touching the
    // data.
    EXPECT_EQ(ReadVarLen(&p, c.bytes.data() + c.bytes.size()), c.value);
    EXPECT_EQ(p - c.bytes.data(), c.consumed);
  }
  const uint8_t one[] = {0xFE};
  const uint8_t* p = one;
  // Bytes come back unsigned, so 0xFE is 254 and cannot be mistaken for the -1 that marks the end.
  // A read at the end leaves the pointer where it was.
  EXPECT_EQ(ReadMidiByte(&p, one + 1), 0xFE);
  EXPECT_EQ(ReadMidiByte(&p, one + 1), -1);
  EXPECT_EQ(p, one + 1);
}

}  // namespace
