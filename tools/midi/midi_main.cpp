// tintalo-midi: checks a MIDI file with the program's own loader, or lists what
// the program's sequencer sends for one pass through it.
//   tintalo-midi check FILE
//   tintalo-midi events FILE [--period MS]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "music/midi_file.h"
#include "music/midi_player.h"
#include "music/midi_sim.h"

namespace {

// A song longer than this is cut off rather than simulated for ever.
const uint64_t kLimitMs = 24ull * 3600 * 1000;

int Usage() {
  std::fprintf(stderr,
               "usage: tintalo-midi check FILE\n"
               "       tintalo-midi events FILE [--period MS]\n");
  return 2;
}

int Check(const char* path) {
  MidiSong song = {};
  if (const char* problem = LoadMidiFile(path, &song)) {
    std::printf("%s\n", problem);
    return 1;
  }
  std::printf("ok format %d tracks %d division %d\n", song.format, song.trackCount, song.division);
  FreeMidiSong(&song);
  return 0;
}

int Events(const char* path, uint32_t period) {
  MidiSong song = {};
  if (const char* problem = LoadMidiFile(path, &song)) {
    std::printf("%s\n", problem);
    return 1;
  }
  bool empty = MidiSongTicks(song) == 0;
  FreeMidiSong(&song);
  if (empty) {
    std::fprintf(stderr, "tintalo-midi: %s ends at tick 0; the program does not play it\n", path);
    return 0;
  }
  SimMidiPlatform platform;
  platform.periodMin = period;
  CMidiPlayer player(platform);
  player.Play(path);
  uint32_t first = platform.LiveTimer();
  if (!first) {
    std::fprintf(stderr, "tintalo-midi: the player did not start %s\n", path);
    return 1;
  }
  // Times count from the first period, where the song's tick 0 sounds; the pass
  // ends in the period whose end-of-song restart kills the first timer.
  uint64_t start = platform.Now() + period;
  size_t from = platform.calls.size();
  while (platform.LiveTimer() == first) {
    if (platform.Now() > start + kLimitMs) {
      std::fprintf(stderr, "tintalo-midi: stopped after 24 hours of song time\n");
      return 1;
    }
    platform.Tick();
    for (; from < platform.calls.size(); ++from) {
      const SimMidiPlatform::Call& call = platform.calls[from];
      if (call.kind != SimMidiPlatform::kShortMsg) continue;
      uint32_t m = call.value;
      int status = m & 0xFF;
      int kind = status >> 4;
      if (kind == 0xC || kind == 0xD) {
        std::printf("%llu %02X %02X\n", static_cast<unsigned long long>(call.timeMs - start),
                    status, (m >> 8) & 0xFF);
      } else {
        std::printf("%llu %02X %02X %02X\n", static_cast<unsigned long long>(call.timeMs - start),
                    status, (m >> 8) & 0xFF, (m >> 16) & 0xFF);
      }
    }
    // Calls are not needed once printed; a long song would otherwise pile them up.
    if (platform.calls.size() > 4096) {
      platform.calls.clear();
      from = 0;
    }
  }
  player.Close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string command = argv[1];
  if (command == "check" && argc == 3) return Check(argv[2]);
  if (command == "events") {
    uint32_t period = 1;
    if (argc == 5 && std::strcmp(argv[3], "--period") == 0) {
      char* end = nullptr;
      long value = std::strtol(argv[4], &end, 10);
      if (!end || *end || value < 1 || value > 1000) return Usage();
      period = static_cast<uint32_t>(value);
    } else if (argc != 3) {
      return Usage();
    }
    return Events(argv[2], period);
  }
  return Usage();
}
