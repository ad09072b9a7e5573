// Fuzzes the MIDI loader with the input as the music file, then plays what
// loads for a few thousand timer periods into a sink that checks every
// message, both by stepping the sequencer and through the timer with its
// end-of-song reload from the file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "music/midi_file.h"
#include "music/midi_player.h"
#include "music/midi_sim.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "midi fuzzer: %s\n", what);
    std::abort();
  }
}

// Records nothing; only channel messages with data bytes below 0x80 may
// reach the output.
class Sink : public SimMidiPlatform {
 public:
  Sink() { record = false; }
  void OutShortMsg(MidiOut, uint32_t m) override {
    const uint32_t status = m & 0xFF;
    Check(status >= 0x80 && status < 0xF0, "a message without a channel status was sent");
    Check(((m >> 8) & 0x80) == 0 && ((m >> 16) & 0x80) == 0 && (m >> 24) == 0,
          "a message with a bad data byte was sent");
    ++sent;
  }
  long sent = 0;
};

// The input as a file the loader can open by name, without touching disk.
const std::string& InputPath(const uint8_t* data, size_t size) {
  static int fd = memfd_create("tintalo14.mid", 0);
  static std::string path = "/proc/self/fd/" + std::to_string(fd);
  Check(fd >= 0, "no memory file");
  Check(ftruncate(fd, 0) == 0, "cannot empty the memory file");
  Check(size == 0 || pwrite(fd, data, size, 0) == static_cast<ssize_t>(size),
        "cannot write the memory file");
  return path;
}

// Every track has ended: the song starts again from a fresh load, as the
// timer's end-of-song restart does (a rewind alone would keep the running
// status of the last pass, which a fresh song never has).
void Step(CMidiPlayer& player, const uint8_t* data, size_t size, uint32_t period, int periods) {
  player.SetTimerPeriod(period);
  for (int i = 0; i < periods; ++i) {
    if (player.StepPeriod() > 0) continue;
    FreeMidiSong(&player.Song());
    player.Song() = {};
    Check(LoadMidiMemory(data, size, &player.Song()) == nullptr, "a song loaded only once");
    player.Rewind();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MidiSong song = {};
  const char* problem = LoadMidiMemory(data, size, &song);

  // The file route must agree with the memory route.
  const std::string& path = InputPath(data, size);
  MidiSong fromFile = {};
  const char* fileProblem = LoadMidiFile(path.c_str(), &fromFile);
  Check((problem == nullptr) == (fileProblem == nullptr), "file and memory loads disagree");
  FreeMidiSong(&fromFile);

  if (problem) {
    Check(*problem != '\0', "an empty message");
    Check(song.tracks == nullptr, "a failed load left a track table");
    return 0;
  }
  Check(song.format == 0 || song.format == 1, "a song of another format loaded");
  Check(song.division > 0, "a song without ticks per quarter note loaded");
  Check(song.trackCount >= 0 && (song.trackCount == 0) == (song.tracks == nullptr),
        "track count and table disagree");
  for (int i = 0; i < song.trackCount; ++i) {
    Check(song.tracks[i].data != nullptr && song.tracks[i].dataLength >= 0, "a track without data");
  }

  {
    Sink sink;
    CMidiPlayer player(sink);
    player.Song() = song;
    player.Rewind();
    Step(player, data, size, 1, 3000);
    Step(player, data, size, 97, 1000);
    FreeMidiSong(&player.Song());
  }
  {
    Sink sink;
    sink.periodMin = 10;
    CMidiPlayer player(sink);
    player.Open(nullptr);
    player.Play(path.c_str());
    for (int i = 0; i < 500 && sink.Tick(); ++i) {
    }
    player.Close();
    Check(player.Song().tracks == nullptr && !player.TimerRunning(), "Close left the song playing");
  }
  return 0;
}
