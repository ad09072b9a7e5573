// tintalo-midi: checks a MIDI file with the program's own loader, or lists what
// the program's sequencer sends for one pass through it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "music/midi_file.h"
#include "music/midi_player.h"
#include "music/midi_sim.h"
#include "tintalo_version.h"

namespace {

// A song longer than this is cut off rather than simulated for ever.
const uint64_t kLimitMs = 24ull * 3600 * 1000;

const char kUsage[] =
    "usage: tintalo-midi check FILE                 whether Tintalo 14 plays FILE, and how long\n"
    "       tintalo-midi events FILE [--period MS]  what it sends for one pass, one message a\n"
    "                                               line: milliseconds, then the bytes in hex\n"
    "       tintalo-midi --help | --version\n"
    "Exit status: 0 the program plays the file, 1 it does not (the reason is on standard\n"
    "error), 2 wrong use.\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// Loads the song as the program does; false (the reason told) when the
// program would not play it.
bool Playable(const char* path, MidiSong* song) {
  if (const char* problem = LoadMidiFile(path, song)) {
    std::fprintf(stderr, "tintalo-midi: %s: %s\n", path, problem);
    return false;
  }
  if (MidiSongTicks(*song) == 0) {
    FreeMidiSong(song);
    std::fprintf(stderr, "tintalo-midi: %s ends at tick 0, so the program does not play it\n",
                 path);
    return false;
  }
  return true;
}

// Runs the program's player over one pass of the song; prints what it sends
// when `print`. Answers the pass's length in milliseconds, or -1 (told) when
// the player does not get through it.
int64_t OnePass(const char* path, uint32_t period, bool print) {
  SimMidiPlatform platform;
  platform.periodMin = period;
  CMidiPlayer player(platform);
  player.Play(path);
  uint32_t first = platform.LiveTimer();
  if (!first) {
    std::fprintf(stderr, "tintalo-midi: %s: the player did not start it\n", path);
    return -1;
  }
  // Times count from the first period, where the song's tick 0 sounds; the pass
  // ends in the period whose end-of-song restart kills the first timer.
  uint64_t start = platform.Now() + period;
  size_t from = platform.calls.size();
  while (platform.LiveTimer() == first) {
    if (platform.Now() > start + kLimitMs) {
      std::fprintf(stderr, "tintalo-midi: %s: stopped after 24 hours of song time\n", path);
      return -1;
    }
    platform.Tick();
    for (; print && from < platform.calls.size(); ++from) {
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
  const uint64_t end = platform.Now();
  player.Close();
  return end > start ? static_cast<int64_t>(end - start) : 0;
}

int Check(const char* path) {
  MidiSong song = {};
  if (!Playable(path, &song)) return 1;
  const int format = song.format, tracks = song.trackCount, division = song.division;
  FreeMidiSong(&song);
  const int64_t ms = OnePass(path, 1, false);
  if (ms < 0) return 1;
  std::printf("ok format %d tracks %d division %d\n", format, tracks, division);
  std::printf("length %lld:%02lld.%03lld (%lld ms), then it starts again\n",
              static_cast<long long>(ms / 60000), static_cast<long long>(ms / 1000 % 60),
              static_cast<long long>(ms % 1000), static_cast<long long>(ms));
  return 0;
}

int Events(const char* path, uint32_t period) {
  MidiSong song = {};
  if (!Playable(path, &song)) return 1;
  FreeMidiSong(&song);
  return OnePass(path, period, true) < 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("tintalo-midi %s\n", TINTALO_VERSION);
    return 0;
  }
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
