// The sequencer against a simulated timer: when events sound, tempo, the
// end-of-song restart, device choice and opening, and what Play, StopTimer and
// Close leave behind.
#include "music/midi_player.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/work_folder.h"
#include "diag/log.h"
#include "midi_bytes.h"
#include "music/midi_sim.h"

namespace {

using Sim = SimMidiPlatform;

// A folder of the test's own, with the songs it writes there.
class TempDir : public testcommon::TempFolder {
 public:
  TempDir() : TempFolder("tintalo-player") {}
  std::string Write(const std::string& name, const Bytes& bytes) {
    std::string full = File(name);
    EXPECT_TRUE(WriteBytes(full, bytes)) << full;
    return full;
  }
};

uint32_t Msg(int status, int d1, int d2 = 0) {
  return static_cast<uint32_t>(status | (d1 << 8) | (d2 << 16));
}

// Messages sent since the first period of the timer running now, as (ms, message).
std::vector<std::pair<uint64_t, uint32_t>> Sent(const Sim& sim, uint64_t start, size_t from = 0) {
  std::vector<std::pair<uint64_t, uint32_t>> out;
  for (size_t i = from; i < sim.calls.size(); ++i) {
    if (sim.calls[i].kind == Sim::kShortMsg)
      out.push_back({sim.calls[i].timeMs - start, sim.calls[i].value});
  }
  return out;
}

// Division 500 at the default tempo: one tick per millisecond.
const int kTickPerMs = 500;

struct Fixture : ::testing::Test {
  TempDir dir;
  Sim sim;
  CMidiPlayer player{sim};
  // The player has no destructor of its own; whatever a test left playing goes here.
  ~Fixture() override { player.Close(); }

  // Plays the song and answers the time of the first period.
  uint64_t PlaySong(const Bytes& song, uint32_t period = 1) {
    sim.periodMin = period;
    std::string path = dir.Write("song.mid", song);
    player.Play(path.c_str());
    EXPECT_TRUE(player.TimerRunning());
    return sim.Now() + period;
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) sim.Tick();
  }
  // Ticks until the end-of-song restart has replaced the running timer.
  void RunPass() {
    uint32_t timer = sim.LiveTimer();
    while (sim.LiveTimer() == timer && sim.Tick()) {
    }
  }
};

using Sequencer = Fixture;

TEST_F(Sequencer, EventsFallDueAtTheirTicksQuantisedToThePeriod) {
  Bytes track = Track({{0, {0x90, 60, 100}},
                       {10, {0x90, 62, 100}},
                       {0, {0x80, 60, 0}},
                       {15, {0xC3, 7}},
                       {5, kEndOfTrack}});
  for (uint32_t period : {1u, 4u}) {
    Sim sim;
    sim.periodMin = period;
    CMidiPlayer player(sim);
    std::string path = dir.Write("q.mid", Smf(0, kTickPerMs, {track}));
    player.Play(path.c_str());
    uint64_t start = sim.Now() + period;
    uint32_t first = sim.LiveTimer();
    while (sim.LiveTimer() == first) sim.Tick();
    // Ticks 0, 10, 10 and 25, each at the first period that covers it.
    auto up = [period](uint64_t ms) { return (ms + period - 1) / period * period; };
    std::vector<std::pair<uint64_t, uint32_t>> want = {{0, Msg(0x90, 60, 100)},
                                                       {up(10), Msg(0x90, 62, 100)},
                                                       {up(10), Msg(0x80, 60)},
                                                       {up(25), Msg(0xC3, 7)}};
    EXPECT_EQ(Sent(sim, start), want) << "period " << period;
    player.Close();
  }
}

TEST_F(Sequencer, ASetTempoChangesEveryTrackAtOnce) {
  // The tempo is in the last track, so the first track has already counted
  // the period in which the change falls at the old tempo.
  Bytes notes =
      Track({{100, {0x90, 60, 1}}, {100, {0x90, 61, 1}}, {100, {0x90, 62, 1}}, {0, kEndOfTrack}});
  Bytes tempo = Track({{100, SetTempo(250000)}, {200, kEndOfTrack}});
  Bytes more = Track({{300, {0x91, 70, 1}}, {0, kEndOfTrack}});
  uint64_t start = PlaySong(Smf(1, kTickPerMs, {notes, tempo, more}));
  RunPass();
  // From tick 100 on, two ticks per millisecond in every track.
  std::vector<std::pair<uint64_t, uint32_t>> want = {{100, Msg(0x90, 60, 1)},
                                                     {150, Msg(0x90, 61, 1)},
                                                     {200, Msg(0x90, 62, 1)},
                                                     {200, Msg(0x91, 70, 1)}};
  EXPECT_EQ(Sent(sim, start), want);
}

TEST_F(Sequencer, RestartsInTheSameStepWithTheDefaultTempo) {
  Bytes track = Track({{0, {0x90, 60, 1}}, {10, SetTempo(1000000)}, {10, kEndOfTrack}});
  uint64_t start = PlaySong(Smf(0, kTickPerMs, {track}));
  uint32_t first = sim.LiveTimer();
  // Ticks 0..10 at one per ms, 10..20 at half that: the end falls at 30 ms.
  size_t before = 0;
  uint64_t now = 0;
  while (sim.LiveTimer() == first) {
    before = sim.calls.size();
    ASSERT_TRUE(sim.Tick());
    now = sim.Now();
  }
  EXPECT_EQ(now - start, 30u);
  std::vector<Sim::Kind> restart;
  for (size_t i = before; i < sim.calls.size(); ++i) {
    EXPECT_EQ(sim.calls[i].timeMs, now) << "all in the same period";
    restart.push_back(sim.calls[i].kind);
  }
  std::vector<Sim::Kind> want = {Sim::kKill, Sim::kEndPeriod, Sim::kSleep, Sim::kBeginPeriod,
                                 Sim::kStart};
  EXPECT_EQ(restart, want);
  EXPECT_EQ(player.Song().tempo, 500000);
  EXPECT_NE(sim.LiveTimer(), first);
  // The next period plays the song from its beginning.
  size_t from = sim.calls.size();
  sim.Tick();
  EXPECT_EQ(Sent(sim, 0, from),
            (std::vector<std::pair<uint64_t, uint32_t>>{{now + 1, Msg(0x90, 60, 1)}}));
}

TEST_F(Sequencer, TheRestartSilencesTheOpenOutputBetweenThePasses) {
  // The note is still sounding when the song ends.
  Bytes track = Track({{0, {0x90, 60, 1}}, {10, kEndOfTrack}});
  player.Open(nullptr);
  const MidiOut out = player.Output();
  ASSERT_NE(out, 0u);
  PlaySong(Smf(0, kTickPerMs, {track}));
  const uint32_t first = sim.LiveTimer();
  size_t before = 0;
  while (sim.LiveTimer() == first) {
    before = sim.calls.size();
    ASSERT_TRUE(sim.Tick());
  }
  std::vector<Sim::Call> restart(sim.calls.begin() + static_cast<long>(before), sim.calls.end());
  ASSERT_EQ(restart.size(), 6u);
  const Sim::Kind kinds[] = {Sim::kKill,  Sim::kEndPeriod,   Sim::kReset,
                             Sim::kSleep, Sim::kBeginPeriod, Sim::kStart};
  for (size_t i = 0; i < restart.size(); ++i) EXPECT_EQ(restart[i].kind, kinds[i]) << i;
  EXPECT_EQ(restart[0].value, first) << "the tick kills its own timer";
  EXPECT_EQ(restart[2].out, out) << "every note of the open output goes off";
  EXPECT_EQ(restart[3].value, 10u);
  // The next pass starts with the song's first note, after the reset.
  sim.Tick();
  ASSERT_EQ(sim.calls.back().kind, Sim::kShortMsg);
  EXPECT_EQ(sim.calls.back().value, Msg(0x90, 60, 1));
  EXPECT_EQ(sim.calls.back().out, out);
}

TEST_F(Sequencer, ShortSetTempoAndStatuslessDataChangeNothing) {
  Bytes track =
      Track({{0, {0x3C, 0x40}},                    // data before any status byte: nothing to send
             {0, {0xFF, 0x51, 0x02, 0x03, 0x0D}},  // too short to be a tempo
             {0, {0xFF, 0x51, 0x04, 0x03, 0xD0, 0x90, 0x55}},  // longer: first three bytes
             {0, {0x90, 60, 1}},
             {0, {0xFF, 0x51, 0x03, 0x00, 0x00, 0x00}},  // tempo 0 would stall
             {50, {0x3D, 0x01}},                         // running status now 0x90
             {0, kEndOfTrack}});
  uint64_t start = PlaySong(Smf(0, kTickPerMs, {track}));
  Ticks(1);
  EXPECT_EQ(player.Song().tempo, 250000);
  RunPass();
  std::vector<std::pair<uint64_t, uint32_t>> want = {{0, Msg(0x90, 60, 1)}, {25, Msg(0x90, 61, 1)}};
  EXPECT_EQ(Sent(sim, start), want);
}

TEST_F(Sequencer, SysExAndMetaEventsSendNothing) {
  Bytes track = Track({{0, {0xF0, 0x03, 0x7E, 0x7F, 0xF7}},
                       {0, {0xFF, 0x03, 0x02, 'h', 'i'}},
                       {0, {0xF7, 0x01, 0x42}},
                       {1, {0xE2, 0x00, 0x40}},
                       {0, {0xD2, 0x33}},
                       {0, kEndOfTrack}});
  uint64_t start = PlaySong(Smf(0, kTickPerMs, {track}));
  Ticks(3);
  std::vector<std::pair<uint64_t, uint32_t>> want = {{1, Msg(0xE2, 0x00, 0x40)},
                                                     {1, Msg(0xD2, 0x33)}};
  EXPECT_EQ(Sent(sim, start), want);
}

TEST(MidiDevices, ChoiceRule) {
  using Names = std::vector<std::optional<std::string>>;
  const std::pair<Names, int> cases[] = {
      {{}, -1},
      {{"Synth"}, 0},
      {{"MPU-401", "Synth"}, 1},
      {{"MPU-401", "X401Y"}, -1},
      {{std::nullopt, "Synth"}, 1},
      {{std::nullopt, std::nullopt}, -1},
      {{"40 1", "4O1"}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ChooseMidiDevice(c.first), c.second);
}

TEST(MidiDevices, OpeningResetsAndSetsProgramZeroOnEveryChannel) {
  Sim sim;
  sim.devices = {std::nullopt, "Roland MPU-401", "Wavetable"};
  CMidiPlayer player(sim);
  player.Open(nullptr);
  EXPECT_EQ(player.Device(), 2);
  ASSERT_EQ(sim.calls.size(), 2u + 32u);
  EXPECT_EQ(sim.calls[0].kind, Sim::kOpen);
  EXPECT_EQ(sim.calls[0].value, 2u);
  EXPECT_EQ(sim.calls[1].kind, Sim::kReset);
  for (int ch = 0; ch < 16; ++ch) {
    EXPECT_EQ(sim.calls[2 + 2 * ch].kind, Sim::kShortMsg);
    EXPECT_EQ(sim.calls[2 + 2 * ch].value, static_cast<uint32_t>(0xC0 | ch));
    EXPECT_EQ(sim.calls[2 + 2 * ch].out, player.Output());
    EXPECT_EQ(sim.calls[3 + 2 * ch].kind, Sim::kSleep);
    EXPECT_EQ(sim.calls[3 + 2 * ch].value, 10u);
  }
  player.Open(nullptr);  // already open: nothing happens
  EXPECT_EQ(sim.Count(Sim::kOpen), 1);
}

TEST(MidiDevices, FailedOpenIsRetriedByTheNextOpen) {
  Sim sim;
  sim.openFails = true;
  CMidiPlayer player(sim);
  player.Open(nullptr);
  EXPECT_EQ(player.Device(), -2);
  EXPECT_EQ(player.Output(), 0u);
  EXPECT_EQ(sim.calls[0].value, static_cast<uint32_t>(-1)) << "no devices: the mapper";
  EXPECT_EQ(sim.Count(Sim::kShortMsg), 0);
  sim.openFails = false;
  player.Open(nullptr);
  EXPECT_EQ(sim.Count(Sim::kOpen), 2);
  EXPECT_EQ(player.Device(), -1);
  EXPECT_NE(player.Output(), 0u);
}

using Lifecycle = Fixture;

const Bytes kSong =
    Smf(0, kTickPerMs, {Track({{0, {0x90, 60, 1}}, {20, {0x80, 60, 0}}, {0, kEndOfTrack}})});

TEST_F(Lifecycle, CloseStopsTheTimerThenClosesAndReleases) {
  player.Open(nullptr);
  PlaySong(kSong);
  Ticks(3);
  size_t from = sim.calls.size();
  player.Close();
  std::vector<Sim::Kind> kinds;
  for (size_t i = from; i < sim.calls.size(); ++i) kinds.push_back(sim.calls[i].kind);
  EXPECT_EQ(kinds, (std::vector<Sim::Kind>{Sim::kKill, Sim::kEndPeriod, Sim::kReset, Sim::kSleep,
                                           Sim::kClose}));
  EXPECT_FALSE(player.TimerRunning());
  EXPECT_EQ(player.Output(), 0u);
  EXPECT_EQ(player.Song().tracks, nullptr);
  player.Close();  // nothing left to do
  EXPECT_EQ(sim.calls.size(), from + kinds.size());
}

TEST_F(Lifecycle, CloseStopsASilentSongToo) {
  sim.openFails = true;
  player.Open(nullptr);
  PlaySong(kSong);
  Ticks(2);
  EXPECT_GT(sim.Count(Sim::kShortMsg), 0) << "the silent song is timed";
  player.Close();
  EXPECT_FALSE(player.TimerRunning());
  EXPECT_EQ(sim.Count(Sim::kKill), 1);
  EXPECT_EQ(sim.Count(Sim::kReset), 0) << "no output to reset";
  EXPECT_EQ(player.Song().tracks, nullptr);
}

TEST_F(Lifecycle, AFailedOrEmptyLoadLeavesThePlayingSongAlone) {
  PlaySong(kSong);
  uint32_t timer = sim.LiveTimer();
  std::string broken = dir.Write("broken.mid", Smf(0, 96, {{0x00, 0xF3}}));
  std::string silent =
      dir.Write("silent.mid", Smf(1, 96, {Track({{0, kEndOfTrack}}), Track({{0, kEndOfTrack}})}));
  std::string empty = dir.Write("empty.mid", Header(1, 0, 96));
  for (const std::string& path : {broken, silent, empty, dir.File("missing.mid")}) {
    player.Play(path.c_str());
    EXPECT_EQ(sim.LiveTimer(), timer) << path;
    EXPECT_EQ(player.TimerId(), timer) << path;
  }
  EXPECT_EQ(sim.Count(Sim::kKill), 0);
  EXPECT_EQ(player.Song().trackCount, 1);
  // Nor does a song that cannot play start from nothing.
  Sim other;
  CMidiPlayer idle(other);
  idle.Play(silent.c_str());
  EXPECT_EQ(other.TimersStarted(), 0);
}

TEST_F(Lifecycle, PlayReplacesTheSongAndRestartsTheTimer) {
  PlaySong(kSong);
  Ticks(5);
  uint32_t timer = sim.LiveTimer();
  std::string other = dir.Write(
      "other.mid",
      Smf(1, 96, {Track({{0, {0x91, 1, 1}}, {9, kEndOfTrack}}), Track({{3, kEndOfTrack}})}));
  player.Play(other.c_str());
  EXPECT_NE(sim.LiveTimer(), timer);
  EXPECT_EQ(player.Song().trackCount, 2);
  EXPECT_EQ(sim.Count(Sim::kKill), 1);
  EXPECT_EQ(sim.Count(Sim::kBeginPeriod), 2);
  EXPECT_EQ(sim.Count(Sim::kEndPeriod), 1);
  // Play with null reloads the remembered path.
  player.Play(nullptr);
  EXPECT_EQ(player.Song().trackCount, 2);
  EXPECT_EQ(sim.TimersStarted(), 3);
}

TEST_F(Lifecycle, RemovedFileStopsTheMusicAtTheEndOfThePass) {
  uint64_t start = PlaySong(kSong);
  std::remove(dir.File("song.mid").c_str());
  Ticks(25);
  EXPECT_EQ(sim.LiveTimer(), 0u) << "the timer killed itself and none replaced it";
  EXPECT_FALSE(player.TimerRunning());
  EXPECT_EQ(player.Song().trackCount, 1) << "the old song is kept";
  EXPECT_EQ(Sent(sim, start).size(), 2u);
  // Closing the stalled player ends the period without killing the dead timer again.
  player.Close();
  EXPECT_EQ(sim.Count(Sim::kKill), 1);
  EXPECT_EQ(sim.Count(Sim::kEndPeriod), sim.Count(Sim::kBeginPeriod));
}

TEST_F(Lifecycle, ALateTickOfAKilledTimerDoesNothing) {
  PlaySong(kSong);
  uint32_t old = sim.LiveTimer();
  player.StopTimer();
  size_t from = sim.calls.size();
  player.TimerTick(old);
  PlaySong(kSong);
  player.TimerTick(old);
  EXPECT_EQ(Sent(sim, 0, from).size(), 0u);
}

// In a child process: once started, the log stays on for the whole process.
TEST_F(Lifecycle, ALoadFailureIsLogged) {
  std::string missing = dir.File("missing.mid");
  EXPECT_EXIT(
      {
        if (chdir(dir.Path().c_str()) != 0 || LogStart() != 1) std::exit(2);
        player.Play(missing.c_str());
        std::ifstream log("log.txt");
        std::stringstream text;
        text << log.rdbuf();
        std::remove("log.txt");
        bool found = text.str().find("LoadMidiFile reports: File cannot be loaded for reading.") !=
                     std::string::npos;
        std::exit(found ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
