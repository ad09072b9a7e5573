// The activation rules: music only while the program is active, and only once
// the program entry has made its first start.
#include "music/music_control.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/work_folder.h"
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
  testcommon::TempFolder folder{"tintalo-music"};
  Sim sim;
  CMidiPlayer player{sim};
  MusicControl control{player, FakeCurrentDirectory};
  std::string file;

  void SetUp() override {
    directory = folder.Path().string();
    // The path is built with a backslash; on this system that is part of the name.
    file = directory + "\\tintalo14.mid";
    Bytes track = Track({{0, {0x90, 60, 1}}, {50, {0x80, 60, 0}}, {0, kEndOfTrack}});
    ASSERT_TRUE(WriteBytes(file, Smf(0, 500, {track})));
  }
  void TearDown() override {
    player.Close();  // the player has no destructor of its own
    // The backslash makes the file a neighbour of the folder, not part of it.
    std::remove(file.c_str());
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

TEST(MusicPath, TheRuleCountsCharactersAsWindowsDoesNotBytes) {
  // 245 units of directory, a backslash and 13 of name leave one for the end.
  struct Case {
    const char* name;
    std::string unit;  // one character
    int unitsEach;     // how many UTF-16 units it takes
  };
  const Case cases[] = {
      {"ASCII", "d", 1},
      {"Cyrillic, two bytes", "\xD0\xB4", 1},
      {"Euro sign, three bytes", "\xE2\x82\xAC", 1},
      {"beyond the first plane, four bytes", "\xF0\x9F\x8E\xA8", 2},
  };
  for (const Case& c : cases) {
    std::string fits;
    for (int units = 0; units + c.unitsEach <= 245; units += c.unitsEach) fits += c.unit;
    if (c.unitsEach == 2) fits += "d";  // 244 + 1
    CMusicFile file;
    file.SetName("tintalo14.mid", fits.c_str());
    EXPECT_EQ(std::string(file.GetPath()), fits + "\\tintalo14.mid") << c.name;
    EXPECT_EQ(Utf16Units(file.GetPath()), 259u) << c.name;
    file.SetName("tintalo14.mid", (fits + c.unit).c_str());
    EXPECT_STREQ(file.GetPath(), "") << c.name;
  }
  EXPECT_EQ(Utf16Units("\xC5\x81ukasz-\xCE\xA9mega-\xD0\xB4\xD0\xB5\xD1\x82\xD0\xB8"), 17u);
}

}  // namespace
