#pragma once
// Standard MIDI File loader. Every track is validated event by event up to its
// End of Track, so the sequencer can later walk the raw bytes without fear of
// running off a buffer. Failures are one line of text; success is null.
#include <cstddef>
#include <cstdint>
#include <cstdio>

struct MidiTrack {
  int32_t dataLength;     // bytes of the track chunk's data
  uint8_t* data;          // the chunk's data exactly as in the file, owned
  const uint8_t* cursor;  // the sequencer's read position
  uint8_t runningStatus;  // last channel status byte the sequencer read; 0: none yet
  int32_t deltaLoaded;    // the delta before the next event has been read
  int32_t ended;          // End of Track has been executed
  double wait;            // ticks still to go before the next event
  int32_t endTick;        // tick of the End of Track event, found by the scan
};

struct MidiSong {
  int16_t format;
  int16_t trackCount;
  int16_t division;   // ticks per quarter note
  int32_t tempo;      // microseconds per quarter note
  MidiTrack* tracks;  // trackCount entries, owned (null when there are none)
};

// Where the loader reads from: a file on disk, or bytes in memory.
class MidiSource {
 public:
  virtual ~MidiSource() = default;
  // Reads up to n bytes; answers the count read, or -1 on a read error.
  virtual long Read(void* buffer, long n) = 0;
  // Moves the read position n bytes on from where it stands.
  virtual bool Skip(long n) = 0;
  // The bytes from the read position to the end; -1 when unknown.
  virtual long Left() = 0;
};

// Opens a file for reading, sharing read access, only if it exists; null on
// failure. The path is UTF-8, so on Windows it opens from a folder whose name
// the ANSI code page cannot spell. Each platform defines it.
std::FILE* OpenMidiFileForReading(const char* path);

// Loads into a fresh, zero-filled song. Null on success; otherwise the message,
// valid until this thread's next load, with nothing of this call left allocated.
const char* LoadMidiFile(const char* path, MidiSong* song);
const char* LoadMidiSource(MidiSource& source, MidiSong* song);
const char* LoadMidiMemory(const uint8_t* bytes, size_t length, MidiSong* song);

// Releases every track buffer and the table; harmless on a released song.
void FreeMidiSong(MidiSong* song);

// Validates one track's data; index counts from 0 in file order. Null on success.
const char* ScanMidiTrack(MidiTrack* track, int index);

// The byte at the cursor (0..255), advancing it; -1 without moving at end.
int ReadMidiByte(const uint8_t** cursor, const uint8_t* end);
// A variable-length quantity (0..1073741823), or -1.
int32_t ReadVarLen(const uint8_t** cursor, const uint8_t* end);

// The last End of Track tick over all tracks; 0 for a song with no length.
int32_t MidiSongTicks(const MidiSong& song);
