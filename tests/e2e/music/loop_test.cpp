// The music's end-of-song restart on Wine's real multimedia timer, with
// short tunes put in the play folder in place of the shipped one: every pass
// reads the file again and runs on a new timer, no earlier timer is left
// calling back,
// a removed file stops the music at the end of its pass, and the program
// closes the music when it ends. And the music from a folder whose name
// the ANSI code page cannot spell.
//
// Wine has no MIDI device here, so the sequencer is followed through the
// test build's log: every start of a timer with the timer periods played so
// far ("CMidiPlayer::Play : timer T period P after N periods").
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "harness.h"
#include "midi_bytes.h"
#include "process_cost.h"

namespace {

using e2e::Seconds;

constexpr char kExe[] = "tintalo14-test.exe";
constexpr char kMusicFile[] = "tintalo14.mid";
constexpr char kNoFile[] = "LoadMidiFile reports: File cannot be loaded for reading.";

// A format 0 tune of `ticks` ticks at 500 ticks per quarter note: at the
// default tempo one tick per millisecond. A note every 100 ticks.
Bytes Tune(int ticks) {
  std::vector<Ev> events = {{0, {0xC0, 0}}};
  for (int t = 0; t < ticks; t += 100) {
    events.push_back({t == 0 ? 0u : 50u, {0x90, uint8_t(60 + t / 100 % 12), 90}});
    events.push_back({50, {0x80, uint8_t(60 + t / 100 % 12), 0}});
  }
  events.push_back({50, kEndOfTrack});  // the end at tick `ticks`
  return Smf(0, 500, {Track(events)});
}

// Timer periods one pass of a tune takes: the first period reads the first
// delta, each later one moves the song on by one period's ticks, and the
// period in which the end falls due restarts it.
unsigned PeriodsPerPass(int ticks, unsigned period) { return 1 + (ticks + period - 1) / period; }

// Each line of `log` that matches `line`, whose three groups are numbers, as
// a T made of them.
template <typename T>
std::vector<T> LinesOfThree(const std::string& log, const std::regex& line) {
  std::vector<T> out;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator();
       ++it) {
    out.push_back({unsigned(std::stoul((*it)[1])), unsigned(std::stoul((*it)[2])),
                   unsigned(std::stoul((*it)[3]))});
  }
  return out;
}

struct TimerStart {
  unsigned timer, period, periods;
};

std::vector<TimerStart> Starts(const std::string& log) {
  static const std::regex line(
      "CMidiPlayer::Play : timer ([0-9]+) period ([0-9]+) after ([0-9]+) periods");
  return LinesOfThree<TimerStart>(log, line);
}

// The test build's count of a timer's callbacks when it was killed, and of
// the callbacks of timers other than the latest so far.
struct TimerKill {
  unsigned timer, callbacks, stale;
};

std::vector<TimerKill> Kills(const std::string& log) {
  static const std::regex line(
      "TestBuild : timer ([0-9]+) killed after ([0-9]+) callbacks, ([0-9]+) stale so far");
  return LinesOfThree<TimerKill>(log, line);
}

class MusicLoopTest : public e2e::ProgramTest {
 protected:
  // Writes the music file in one step, so a reload on the timer thread
  // reads either the old tune or the new one, never half of one.
  void PutTune(const std::string& dir, const Bytes& tune) {
    const std::string temp = dir + "/tune.tmp";
    ASSERT_TRUE(WriteBytes(temp, tune));
    std::filesystem::rename(temp, dir + "/" + kMusicFile);
  }
  size_t CountOf(const std::string& text) { return e2e::Occurrences(Log(), text); }
  // Alt+F4, then Quit on the ending screen; the program's exit code.
  std::optional<int> EndWithTheEndingScreen() {
    Key("F4", {"Alt_L"});
    if (!WaitForEndingScreen()) return std::nullopt;
    ClickEndingQuit();
    return WaitExit(Seconds(30));
  }
};

TEST_F(MusicLoopTest, EveryPassReadsTheFileAgainOnANewTimerAtTheSameCost) {
  constexpr int kShort = 1500, kLong = 3000;
  constexpr size_t kShortPasses = 6;
  PutTune(WorkDir(), Tune(kShort));
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StartProgram());
  ASSERT_TRUE(WaitForMainWindow());
  ASSERT_TRUE(e2e::WaitUntil([&] { return !Starts(Log()).empty(); }, Seconds(20)))
      << "the music never started\n"
      << Log();
  const pid_t pid = e2e::ExeProcess(program().pid());
  ASSERT_GT(pid, 0) << "no process of the program's exe";

  // At each restart: the process's thread count.
  std::vector<int> threads;
  auto waitForStarts = [&](size_t n) {
    bool seen = e2e::WaitUntil([&] { return Starts(Log()).size() >= n; }, Seconds(30),
                               std::chrono::milliseconds(5));
    threads.push_back(e2e_music::ThreadCount(pid));
    return seen;
  };
  for (size_t n = 2; n <= kShortPasses + 1; ++n)
    ASSERT_TRUE(waitForStarts(n)) << "the song did not restart\n" << Log();
  // A longer tune in its place: a pass that reads the file must play it.
  // The passes logged before the rename read the short tune, those logged
  // after the count that follows it the long one; one in between either.
  const size_t shortUntil = Starts(Log()).size();
  PutTune(WorkDir(), Tune(kLong));
  if (HasFatalFailure()) return;
  const size_t longFrom = Starts(Log()).size();
  for (size_t n = longFrom + 1; n <= longFrom + 3; ++n)
    ASSERT_TRUE(waitForStarts(n)) << "the song did not restart\n" << Log();
  // No file: the pass that ends next cannot reload, and the music stops.
  std::filesystem::remove(WorkPath(kMusicFile));
  ASSERT_TRUE(WaitForLog(kNoFile, Seconds(30))) << Log();
  const std::vector<TimerStart> starts = Starts(Log());
  ASSERT_TRUE(program().Running());
  std::optional<int> code = EndWithTheEndingScreen();
  ASSERT_TRUE(code) << "the program did not end";
  EXPECT_EQ(*code, 0);

  const std::string log = Log();
  const unsigned period = starts[0].period;
  const unsigned shortPass = PeriodsPerPass(kShort, period);
  const unsigned longPass = PeriodsPerPass(kLong, period);
  std::vector<unsigned> passes;
  for (size_t i = 1; i < starts.size(); ++i) {
    EXPECT_NE(starts[i].timer, starts[i - 1].timer) << "each pass has a timer of its own";
    EXPECT_EQ(starts[i].period, period);
    passes.push_back(starts[i].periods - starts[i - 1].periods);
  }
  // The short tune until the file changed, then the long one: the file is
  // read at every restart. passes[i] is the pass that starts[i] began.
  ASSERT_GE(passes.size(), longFrom + 2);
  for (size_t i = 0; i < passes.size(); ++i) {
    const unsigned want = i < shortUntil ? shortPass : i >= longFrom ? longPass : 0;
    if (want)
      EXPECT_EQ(passes[i], want) << "pass " << i << "\n" << log;
    else
      EXPECT_TRUE(passes[i] == shortPass || passes[i] == longPass) << passes[i];
  }
  EXPECT_EQ(passes.back(), longPass);
  // The timer stayed dead after the failed reload: the stop at the end
  // counts exactly the periods of the last pass.
  const std::string stopped = "CMidiPlayer::StopTimer : timer " +
                              std::to_string(starts.back().timer) + " stopped after " +
                              std::to_string(starts.back().periods + longPass) + " periods";
  EXPECT_NE(log.find(stopped, log.find(kNoFile)), std::string::npos)
      << "the music was not closed with the last pass's periods at the end\n"
      << log;

  // Nothing piles up at a restart: every pass's timer is called back once a
  // period, and no timer of an earlier pass is called back at all (one left
  // running would be, every period from then on). The test build counts the
  // callbacks. The first pass was started from the window thread, whose hold
  // on the player can make its first tick pass by without a period.
  const std::vector<TimerKill> kills = Kills(log);
  for (size_t i = 0; i + 1 < starts.size(); ++i) {
    const auto kill = std::find_if(kills.begin(), kills.end(),
                                   [&](const TimerKill& k) { return k.timer == starts[i].timer; });
    ASSERT_NE(kill, kills.end()) << "timer " << starts[i].timer << " was never killed\n" << log;
    if (i == 0)
      EXPECT_GE(kill->callbacks, passes[i]) << "pass 0";
    else
      EXPECT_EQ(kill->callbacks, passes[i]) << "pass " << i << ": callbacks of its timer";
  }
  ASSERT_FALSE(kills.empty());
  EXPECT_EQ(kills.back().stale, 0u) << "callbacks of a timer of an earlier pass\n" << log;
  static const std::regex set("TestBuild : timer [0-9]+ set, ([0-9]+) stale callbacks so far");
  size_t sets = 0;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), set); it != std::sregex_iterator();
       ++it, ++sets)
    EXPECT_EQ((*it)[1], "0") << "callbacks of a timer of an earlier pass when timer " << sets
                             << " was set";
  EXPECT_EQ(sets, starts.size());
  for (int n : threads) EXPECT_EQ(n, threads[0]) << "threads at each restart";
}

TEST_F(MusicLoopTest, TheMusicStopsWhenTheProgramEnds) {
  ASSERT_TRUE(StartProgram());
  ASSERT_TRUE(WaitForMainWindow());
  ASSERT_TRUE(e2e::WaitUntil([&] { return !Starts(Log()).empty(); }, Seconds(20)))
      << "the music never started\n"
      << Log();
  std::optional<int> code = EndWithTheEndingScreen();
  ASSERT_TRUE(code) << "the program did not end";
  EXPECT_EQ(*code, 0);
  const std::string log = Log();
  const TimerStart last = Starts(log).back();
  EXPECT_NE(log.find("CMidiPlayer::StopTimer : timer " + std::to_string(last.timer) + " stopped",
                     log.rfind("CMidiPlayer::Play : ")),
            std::string::npos)
      << "the music's timer was still running at the end\n"
      << log;
}

TEST_F(MusicLoopTest, PlaysFromAFolderWhoseNameTheCodePageCannotSpell) {
  // The play folder inside a folder named in three scripts.
  const std::string folder =
      WorkPath("\xC5\x81ukasz-\xCE\xA9mega-\xD0\xB4\xD0\xB5\xD1\x82\xD0\xB8");
  e2e::CopyTree(e2e::DistDir(), folder);
  std::filesystem::copy_file(WorkPath(kExe), folder + "/" + kExe);
  PutTune(folder, Tune(1500));
  if (HasFatalFailure()) return;
  ASSERT_TRUE(program().Start({"wine", kExe}, folder, e2e::WineEnv(x().name()), "", ""));
  ASSERT_TRUE(WaitForMainWindow());
  const std::string log = folder + "/log.txt";
  // The first start and the first restart: the file was found and read twice.
  ASSERT_TRUE(e2e::WaitUntil([&] { return Starts(e2e::ReadFile(log)).size() >= 2; }, Seconds(30)))
      << e2e::ReadFile(log);
  EXPECT_EQ(e2e::ReadFile(log).find("LoadMidiFile reports"), std::string::npos)
      << e2e::ReadFile(log);
  std::optional<int> code = EndWithTheEndingScreen();
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0);
}

}  // namespace
