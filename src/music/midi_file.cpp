/*
 * Loads a Standard MIDI File into a song and checks each track before the song is handed over.
 * Disk and memory loads differ only in their MidiSource; both go through LoadMidiSource, which
 * checks the header, then copies each track's data and has ScanMidiTrack walk it. Errors come back
 * as message pointers, and once the track table exists each failure frees the whole song first.
 * The end ticks found by the scan later give the song its length.
 */
#include "music/midi_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/bytes.h"

namespace {

const char kOpenFailed[] = "File cannot be loaded for reading.";
const char kHeaderRead[] = "Error encountered when reading the MIDI file header.";
const char kHeaderChunk[] = "Error encountered when reading the MIDI header chunk.";
const char kSmpte[] = "The SMPTE time codes used in this file are not supported by this program.";
const char kInconsistent[] = "Error due to inconsistent information in MIDI header chunk.";
const char kFormat2[] = "The format of this MIDI file is not supported by this program.";
const char kNoMemory[] = "Error encountered when allocating memory for this file.";
const char kTrackRead[] = "Error encountered when reading track chunk.";

// Per thread, so the timer thread's reload and a window-thread load never
// overwrite each other's message.
thread_local char trackMessage[80];
// Kept apart from trackMessage because the scan's message is formatted into this one, and snprintf
// must not read from the buffer it writes.
thread_local char fileMessage[256];

// Owns the open file and closes it on destruction, so each return from the loader releases it.
class FileSource : public MidiSource {
 public:
  explicit FileSource(std::FILE* file) : file_(file) {}
  ~FileSource() override { std::fclose(file_); }
  // A short count means the end of the file; only a stream error gives -1.
  long Read(void* buffer, long n) override {
    size_t got = std::fread(buffer, 1, static_cast<size_t>(n), file_);
    if (std::ferror(file_)) return -1;
    return static_cast<long>(got);
  }
  bool Skip(long n) override { return std::fseek(file_, n, SEEK_CUR) == 0; }
  // Measures by seeking to the end and back, so on success the read position is unchanged. A
  // position past the end, which a seek may reach, counts as 0 bytes left.
  long Left() override {
    long at = std::ftell(file_);
    if (at < 0 || std::fseek(file_, 0, SEEK_END) != 0) return -1;
    long end = std::ftell(file_);
    if (std::fseek(file_, at, SEEK_SET) != 0 || end < 0) return -1;
    return end > at ? end - at : 0;
  }

 private:
  std::FILE* file_;
};

// Borrows the bytes, which must outlive the source. The position never passes the length, so the
// unsigned subtraction length_ - pos_ cannot wrap.
class MemorySource : public MidiSource {
 public:
  MemorySource(const uint8_t* bytes, size_t length) : bytes_(bytes), length_(length) {}
  long Read(void* buffer, long n) override {
    size_t want = static_cast<size_t>(n);
    size_t left = length_ - pos_;
    size_t got = want < left ? want : left;
    if (got) std::memcpy(buffer, bytes_ + pos_, got);
    pos_ += got;
    return static_cast<long>(got);
  }
  bool Skip(long n) override {
    size_t step = static_cast<size_t>(n);
    // Comparing with the remaining bytes avoids an overflow in pos_ + step; a skip that is too
    // long stops at the end.
    pos_ = step > length_ - pos_ ? length_ : pos_ + step;
    return true;
  }
  long Left() override { return static_cast<long>(length_ - pos_); }

 private:
  const uint8_t* bytes_;
  size_t length_;
  size_t pos_ = 0;
};

const char* Fail(MidiSong* song, const char* message) {
  FreeMidiSong(song);
  return message;
}

// Skips n bytes; on running out, the cursor stops at the end.
bool SkipBytes(const uint8_t** cursor, const uint8_t* end, int32_t n) {
  // Compares lengths instead of forming a pointer beyond the buffer, which would be undefined.
  if (n > end - *cursor) {
    *cursor = end;
    return false;
  }
  *cursor += n;
  return true;
}

}  // namespace

int ReadMidiByte(const uint8_t** cursor, const uint8_t* end) {
  if (*cursor == end) return -1;
  return *(*cursor)++;
}

// Gathers seven bits per byte, high group first, until a byte with its top bit clear. For example
// 81 48 gives (1 << 7) | 0x48 = 200. It fails if the data ends before that last byte.
int32_t ReadVarLen(const uint8_t** cursor, const uint8_t* end) {
  int32_t value = 0;
  for (;;) {
    int byte = ReadMidiByte(cursor, end);
    if (byte < 0) return -1;
    // Tested before the shift, so the value stays within 30 bits.
    if (value > 8388607) return -1;
    value = (value << 7) | (byte & 0x7F);
    if (!(byte & 0x80)) return value;
  }
}

// Walks delta and event pairs with the same byte rules the sequencer uses, storing nothing but the
// end tick. Success requires an End of Track event; running out of data before it is a failure.
const char* ScanMidiTrack(MidiTrack* track, int index) {
  const uint8_t* start = track->data;
  const uint8_t* end = start + track->dataLength;
  const uint8_t* p = start;
  int status = 0;
  // Held in 64 bits so the sum can be compared with the 32-bit limit before it is stored in
  // endTick.
  int64_t ticks = 0;
  auto fail = [&](const char* format) {
    // The offset counts from the start of the track's data and points just past the last byte
    // consumed, not at the start of the event.
    std::snprintf(trackMessage, sizeof trackMessage, format, index, static_cast<int>(p - start));
    return trackMessage;
  };
  for (;;) {
    int32_t delta = ReadVarLen(&p, end);
    if (delta < 0) return fail("Track %i Offset %i: Delta-time problem.");
    ticks += delta;
    if (ticks > 2147483647) return fail("Track %i Offset %i: Total ticks can't fit in integer.");
    int first = ReadMidiByte(&p, end);
    if (first < 0) return fail("Track %i Offset %i: First byte problem.");
    if (first == 0xFF) {
      int type = ReadMidiByte(&p, end);
      if (type < 0) return fail("Track %i Offset %i: Second byte problem on meta-event.");
      if (type == 0x2F) {
        track->endTick = static_cast<int32_t>(ticks);
        // Stops at the type byte, so the event's length byte and anything after it go unread.
        return nullptr;
      }
      // Chooses only the wording of the errors; both kinds are skipped alike.
      bool text = type <= 6 || type == 0x7F;
      int32_t length = ReadVarLen(&p, end);
      if (length < 0) {
        return fail(text ? "Track %i Offset %i: Variable-length problem on meta-event."
                         : "Track %i Offset %i: Length problem on meta-event.");
      }
      if (!SkipBytes(&p, end, length)) {
        return fail(text ? "Track %i Offset %i: Variable-length data on meta-event."
                         : "Track %i Offset %i: Data problem on meta-event.");
      }
      continue;
    }
    if (first == 0xF0 || first == 0xF7) {
      int32_t length = ReadVarLen(&p, end);
      if (length < 0) return fail("Track %i Offset %i: Variable-length problem on SysEx message.");
      if (!SkipBytes(&p, end, length)) {
        return fail("Track %i Offset %i Variable-Length data on SysEx message.");
      }
      continue;
    }
    // Of the bytes from F0 up, only FF, F0 and F7 may start an event in a file.
    if (first > 0xF0) return fail("Track %i Offset %i: Incorrect first byte.");
    // A byte below 80 is itself the first data byte under the previous status. After 90 3C 40, the
    // event 3E 40 is another message with status 90.
    if (first >= 0x80) {
      status = first;
      int data1 = ReadMidiByte(&p, end);
      if (data1 < 0 || data1 >= 0x80) {
        return fail("Track %i Offset %i: Message first data byte problem.");
      }
    }
    int kind = status >> 4;
    // Program change and channel pressure carry one data byte; reading a second would swallow the
    // next delta.
    if (kind == 0xC || kind == 0xD) continue;
    int data2 = ReadMidiByte(&p, end);
    if (data2 < 0 || data2 >= 0x80) {
      return fail("Track %i Offset %i: Message second data byte problem.");
    }
  }
}

void FreeMidiSong(MidiSong* song) {
  if (!song->tracks) return;
  // The table is zero-filled when allocated, so after a failure partway the unread tracks hold
  // null, which free accepts. trackCount is left as it was, so a null table is what marks a
  // released song.
  for (int i = 0; i < song->trackCount; ++i) {
    std::free(song->tracks[i].data);
    song->tracks[i].data = nullptr;
  }
  std::free(song->tracks);
  song->tracks = nullptr;
}

const char* LoadMidiSource(MidiSource& source, MidiSong* song) {
  uint8_t head[14];
  if (source.Read(head, 14) != 14) return kHeaderRead;
  if (std::memcmp(head, "RIFF", 4) == 0) {
    // RMID: the standard MIDI data starts at offset 20, after the RIFF header,
    // the form type and the data chunk's header.
    source.Skip(6);
    if (source.Read(head, 14) != 14) return kHeaderRead;
    if (std::memcmp(head, "RIFF", 4) == 0) source.Skip(6);
  }
  if (std::memcmp(head, "MThd", 4) != 0 || Get32BE(head + 4) != 6) return kHeaderChunk;
  song->format = static_cast<int16_t>(Get16BE(head + 8));
  song->trackCount = static_cast<int16_t>(Get16BE(head + 10));
  song->division = static_cast<int16_t>(Get16BE(head + 12));
  // A set top bit in the division marks SMPTE timing, and the signed 16-bit value is then
  // negative.
  if (song->division < 0) return kSmpte;
  // The standard's default of 120 beats per minute, used until a Set Tempo event.
  song->tempo = 500000;
  // Format 0 means exactly one track.
  if (song->format < 0 || song->format > 2 || (song->format == 0 && song->trackCount != 1)) {
    return kInconsistent;
  }
  if (song->format == 2) return kFormat2;
  // With no ticks per quarter note the song would never move on.
  if (song->division == 0) return kInconsistent;
  if (song->trackCount < 0) return kNoMemory;
  if (song->trackCount > 0) {
    song->tracks = static_cast<MidiTrack*>(
        std::calloc(static_cast<size_t>(song->trackCount), sizeof(MidiTrack)));
    if (!song->tracks) return kNoMemory;
  }
  for (int j = 0; j < song->trackCount; ++j) {
    uint8_t chunk[8];
    if (source.Read(chunk, 8) != 8) return Fail(song, kTrackRead);
    if (std::memcmp(chunk, "MTrk", 4) != 0) return Fail(song, kTrackRead);
    MidiTrack& track = song->tracks[j];
    // The declared length is checked against what the file still holds
    // before anything is allocated for it: a damaged length must not ask for
    // gigabytes.
    const uint32_t declared = Get32BE(chunk + 4);
    const long left = source.Left();
    // When the source cannot tell what is left, this check is skipped and the short read below
    // catches the damage.
    if (left >= 0 && declared > static_cast<unsigned long>(left)) return Fail(song, kTrackRead);
    // The length is kept in a signed 32-bit field, so a larger value would turn negative.
    if (declared > 0x7FFFFFFFu) return Fail(song, kNoMemory);
    track.dataLength = static_cast<int32_t>(declared);
    // At least one byte, so an empty chunk is not mistaken for a failed allocation.
    size_t bytes = track.dataLength > 0 ? static_cast<size_t>(track.dataLength) : 1;
    track.data = static_cast<uint8_t*>(std::calloc(bytes, 1));
    if (!track.data) return Fail(song, kNoMemory);
    if (source.Read(track.data, track.dataLength) != track.dataLength)
      return Fail(song, kTrackRead);
    if (const char* problem = ScanMidiTrack(&track, j)) {
      // The scan's text is copied before Fail runs; Fail frees the song but leaves the message
      // buffers alone.
      std::snprintf(fileMessage, sizeof fileMessage, "Error encountered in file: %s", problem);
      return Fail(song, fileMessage);
    }
  }
  return nullptr;
}

const char* LoadMidiFile(const char* path, MidiSong* song) {
  std::FILE* file = OpenMidiFileForReading(path);
  if (!file) return kOpenFailed;
  FileSource source(file);
  return LoadMidiSource(source, song);
}

const char* LoadMidiMemory(const uint8_t* bytes, size_t length, MidiSong* song) {
  MemorySource source(bytes, length);
  return LoadMidiSource(source, song);
}

int32_t MidiSongTicks(const MidiSong& song) {
  int32_t ticks = 0;
  // The table is tested too, because a released song keeps its trackCount.
  for (int i = 0; i < song.trackCount && song.tracks; ++i) {
    if (song.tracks[i].endTick > ticks) ticks = song.tracks[i].endTick;
  }
  return ticks;
}
