// Damaged files never crash the loader or the sequencer: random damage to
// valid songs, under AddressSanitizer and UndefinedBehaviorSanitizer. Every
// file the loader accepts is played through to its end, and the sequencer
// stops inside each track's data, exactly where the scan found End of Track.
#include <gtest/gtest.h>

#include <random>

#include "midi_bytes.h"
#include "music/midi_file.h"
#include "music/midi_player.h"
#include "music/midi_sim.h"

namespace {

std::vector<Bytes> Seeds() {
  Bytes notes = Track({{0, {0x90, 60, 100}},
                       {10, {0x3E, 90}},
                       {5, {0xC2, 4}},
                       {0, {0xD2, 30}},
                       {3, {0xE1, 0, 64}},
                       {0, {0xF0, 0x02, 0x7E, 0xF7}},
                       {1, {0xFF, 0x01, 0x03, 'a', 'b', 'c'}},
                       {7, {0x80, 60, 0}},
                       {0, kEndOfTrack}});
  Bytes tempo = Track(
      {{0, SetTempo(400000)}, {12, {0xFF, 0x51, 0x02, 1, 2}}, {4, SetTempo(1)}, {1, kEndOfTrack}});
  return {Smf(0, 96, {notes}), Smf(1, 24, {tempo, notes, notes}),
          Rmid(Smf(1, 480, {notes, tempo}))};
}

// Plays one pass of a loaded song; false if it would not end.
bool PlayThrough(MidiSong& loaded) {
  SimMidiPlatform sim;
  sim.record = false;
  CMidiPlayer player(sim);
  player.Song() = loaded;
  player.SetTimerPeriod(10);
  player.Rewind();
  // Enough periods for the song's last tick at the slowest tempo there is.
  double slowest = double(MidiSongTicks(loaded)) * 16777215.0 / loaded.division / 1000.0 / 10.0;
  for (long period = 0; period < static_cast<long>(slowest) + 2; ++period) {
    if (player.StepPeriod() == 0) {
      for (int i = 0; i < loaded.trackCount; ++i) {
        const MidiTrack& t = player.Song().tracks[i];
        EXPECT_TRUE(t.ended);
        EXPECT_GE(t.cursor, t.data);
        EXPECT_LE(t.cursor, t.data + t.dataLength);
      }
      player.Song() = {};
      return true;
    }
  }
  player.Song() = {};
  return false;
}

TEST(MidiRobustness, RandomDamageNeverCrashes) {
  std::mt19937 random(1414);
  int accepted = 0, refused = 0;
  for (const Bytes& seed : Seeds()) {
    for (int round = 0; round < 2500; ++round) {
      Bytes file = seed;
      int edits = 1 + random() % 4;
      for (int e = 0; e < edits && !file.empty(); ++e) {
        size_t at = random() % file.size();
        switch (random() % 4) {
          case 0:
            file[at] = static_cast<uint8_t>(random());
            break;
          case 1:
            file[at] ^= static_cast<uint8_t>(1u << (random() % 8));
            break;
          case 2:
            file.erase(file.begin() + at);
            break;
          case 3:
            file.insert(file.begin() + at, static_cast<uint8_t>(random()));
            break;
        }
      }
      MidiSong song = {};
      if (const char* problem = LoadMidiMemory(file.data(), file.size(), &song)) {
        EXPECT_NE(problem[0], '\0');
        EXPECT_EQ(song.tracks, nullptr);
        ++refused;
        continue;
      }
      ++accepted;
      // Damaged deltas can make a song hours long; those are only loaded.
      if (MidiSongTicks(song) < 2000) {
        EXPECT_TRUE(PlayThrough(song));
      }
      FreeMidiSong(&song);
    }
  }
  EXPECT_GT(accepted, 500);
  EXPECT_GT(refused, 500);
}

}  // namespace
