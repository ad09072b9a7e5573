// The activation rules: music only while the program is active, and only once
// the program entry has made its first start.
#include "music/music_control.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "midi_bytes.h"
#include "music/midi_player.h"
#include "music/midi_sim.h"

namespace {

using Sim = SimMidiPlatform;

std::string directory;  // what the fake current directory answers

bool FakeCurrentDirectory(char* buffer, unsigned size) {
  if (directory.size() + 1 > size) return false;
  std::memcpy(buffer, directory.c_str(), directory.size() + 1);
  return true;
}

const char* const kNames[] = {"tintalo14.mid", nullptr};

struct Activation : ::testing::Test {
  Sim sim;
  CMidiPlayer player{sim};
  MusicControl control{player, FakeCurrentDirectory};
  std::string file;

  void SetUp() override {
    char name[] = "/tmp/tintalo-music-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    directory = name;
    // The path is built with a backslash; on this system that is part of the name.
    file = directory + "\\tintalo14.mid";
    Bytes track = Track({{0, {0x90, 60, 1}}, {50, {0x80, 60, 0}}, {0, kEndOfTrack}});
    ASSERT_TRUE(WriteFile(file, Smf(0, 500, {track})));
  }
  void TearDown() override {
    player.Close();  // the player has no destructor of its own
    std::remove(file.c_str());
    rmdir(directory.c_str());
  }
  // The note-ons sent so far: each is the song's first event.
  int SongStarts() const {
    int n = 0;
    for (uint32_t m : sim.Messages()) n += m == 0x013C90u;
    return n;
  }
};

TEST_F(Activation, AnActivationBeforeSetStartedOnlyRecordsTheFlag) {
  control.OnActivateApp(1, nullptr, kNames);
  EXPECT_EQ(control.Active(), 1);
  EXPECT_EQ(sim.calls.size(), 0u);
  control.Start(kNames, nullptr);  // the program entry's first start
  control.SetStarted();
  EXPECT_EQ(control.File(0).GetPath(), file);
  EXPECT_EQ(sim.Count(Sim::kOpen), 1);
  EXPECT_TRUE(player.TimerRunning());
  sim.Tick();
  EXPECT_EQ(SongStarts(), 1);
}

TEST_F(Activation, AStartWhileInactiveOpensButDoesNotPlay) {
  control.Start(kNames, nullptr);
  control.SetStarted();
  EXPECT_EQ(sim.Count(Sim::kOpen), 1);
  EXPECT_FALSE(player.TimerRunning());
  control.OnActivateApp(1, nullptr, kNames);
  EXPECT_TRUE(player.TimerRunning());
  EXPECT_EQ(sim.Count(Sim::kOpen), 1) << "the open device is kept";
}

TEST_F(Activation, DeactivateStopsAndActivatePlaysFromTheBeginningOnAFreshDevice) {
  control.OnActivateApp(1, nullptr, kNames);
  control.Start(kNames, nullptr);
  control.SetStarted();
  for (int i = 0; i < 20; ++i) sim.Tick();  // part-way into the song
  control.OnActivateApp(0, nullptr, kNames);
  EXPECT_FALSE(player.TimerRunning());
  EXPECT_EQ(sim.Count(Sim::kClose), 1);
  uint32_t periods = player.PeriodsPlayed();
  EXPECT_GE(periods, 20u);
  EXPECT_FALSE(sim.Tick()) << "no timer runs while inactive";
  sim.devices = {"Synth"};
  control.OnActivateApp(1, nullptr, kNames);
  EXPECT_EQ(sim.Count(Sim::kOpen), 2);
  EXPECT_EQ(player.Device(), 0) << "the device is chosen again";
  EXPECT_EQ(player.PeriodsPlayed(), periods);
  sim.Tick();
  EXPECT_EQ(SongStarts(), 2) << "the song starts again from tick 0";
}

TEST_F(Activation, StopEndsTheMusicUntilTheNextActivation) {
  control.OnActivateApp(1, nullptr, kNames);
  control.Start(kNames, nullptr);
  control.SetStarted();
  control.Stop();
  EXPECT_FALSE(player.TimerRunning());
  EXPECT_EQ(player.Output(), 0u);
  control.OnActivateApp(1, nullptr, kNames);
  EXPECT_TRUE(player.TimerRunning());
}

TEST_F(Activation, APathThatDoesNotFitIsNotPlayed) {
  directory = "/" + std::string(300, 'x');
  control.OnActivateApp(1, nullptr, kNames);
  control.Start(kNames, nullptr);
  EXPECT_STREQ(control.File(0).GetPath(), "");
  EXPECT_FALSE(player.TimerRunning());
  CMusicFile exact;
  std::string dir(260 - 1 - 1 - 13, 'd');  // directory, backslash, name and the end
  exact.SetName("tintalo14.mid", dir.c_str());
  EXPECT_EQ(std::string(exact.GetPath()), dir + "\\tintalo14.mid");
  exact.SetName("tintalo14.mid", (dir + "d").c_str());
  EXPECT_STREQ(exact.GetPath(), "");
}

}  // namespace
