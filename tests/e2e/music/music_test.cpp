// Background music under Wine: it follows the program's activation, its timer
// stops while the program is inactive, and what it costs while it plays.
// Wine has no MIDI device here, so the music is followed through the log the
// test build writes: every start and stop of the timer with the number of
// timer periods played so far.
#include <dirent.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"

namespace {

using e2e::Seconds;

constexpr char kColouringLine[] = "WM_PAINT : pageCounter.GetPageNumber() 0";
constexpr int kWmActivateApp = 0x001C;

struct TimerEvent {
  bool start;
  unsigned timer;
  unsigned periods;
};

// "CMidiPlayer::Play : timer T period P after N periods" and
// "CMidiPlayer::StopTimer : timer T stopped after N periods", in log order.
std::vector<TimerEvent> TimerEvents(const std::string& log) {
  static const std::regex line(
      "CMidiPlayer::(Play|StopTimer) : timer ([0-9]+) (?:period [0-9]+|stopped) after ([0-9]+) "
      "periods");
  std::vector<TimerEvent> out;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator();
       ++it) {
    out.push_back({(*it)[1] == "Play", static_cast<unsigned>(std::stoul((*it)[2])),
                   static_cast<unsigned>(std::stoul((*it)[3]))});
  }
  return out;
}

// The Linux process that runs the program's exe.
pid_t ExeProcess(pid_t launched) {
  auto cmdline = [](pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  if (cmdline(launched).find("tintalo14-test.exe") != std::string::npos) return launched;
  DIR* proc = opendir("/proc");
  pid_t found = -1;
  while (dirent* entry = proc ? readdir(proc) : nullptr) {
    pid_t pid = std::atoi(entry->d_name);
    if (pid > 0 && cmdline(pid).find("tintalo14-test.exe") != std::string::npos) found = pid;
  }
  if (proc) closedir(proc);
  return found;
}

// User plus system CPU time of a process, in seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) {
      stime = std::stoull(field);
      break;
    }
  }
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// CPU use of one core over a window of wall time; the window is the
// measurement itself, not a wait for something to happen.
double CpuPercentOver(pid_t pid, Seconds window) {
  auto start = std::chrono::steady_clock::now();
  double before = CpuSeconds(pid);
  std::this_thread::sleep_for(window);
  double after = CpuSeconds(pid);
  Seconds wall = std::chrono::steady_clock::now() - start;
  return 100.0 * (after - before) / wall.count();
}

class MusicTest : public e2e::ProgramTest {
 protected:
  size_t Count(bool start) {
    size_t n = 0;
    for (const TimerEvent& e : TimerEvents(Log())) n += e.start == start;
    return n;
  }
  bool WaitForCount(bool start, size_t n) {
    return e2e::WaitUntil([&] { return Count(start) >= n; }, Seconds(20));
  }
  void Activate(bool active) {
    Probe({"message", std::to_string(kWmActivateApp), active ? "1" : "0", "0"});
  }
};

TEST_F(MusicTest, DeactivationStopsTheTimerAndActivationRestartsIt) {
  ASSERT_TRUE(StartProgram());
  ASSERT_TRUE(WaitForMainWindow());
  ASSERT_TRUE(WaitForCount(true, 1)) << "the music never started\n" << Log();
  for (size_t round = 1; round <= 3; ++round) {
    // Another window takes the foreground for a second, then closes: a real
    // deactivation and reactivation through Wine.
    e2e::ProbeResult away = Probe({"foreground", "1000"});
    ASSERT_EQ(away.exit_code, 0);
    EXPECT_EQ(away.out.rfind("foreground=0", 0), 0u) << away.out;
    ASSERT_TRUE(WaitForCount(false, round)) << "no stop while another window was active\n" << Log();
    if (!e2e::WaitUntil([&] { return Count(true) >= round + 1; }, Seconds(5))) {
      Activate(true);  // without a window manager the activation may not come back by itself
    }
    ASSERT_TRUE(WaitForCount(true, round + 1)) << "no restart after activating\n" << Log();
    ASSERT_TRUE(program().Running()) << "the program ended";
  }
  std::vector<TimerEvent> events = TimerEvents(Log());
  // Every stop is followed by a start with the same period count: no period
  // ran while the program was inactive. Each start uses a new timer.
  for (size_t i = 1; i < events.size(); ++i) {
    if (!events[i - 1].start && events[i].start) {
      EXPECT_EQ(events[i].periods, events[i - 1].periods) << Log();
      EXPECT_NE(events[i].timer, events[i - 1].timer);
    }
    if (events[i - 1].start && !events[i].start) {
      EXPECT_GT(events[i].periods, events[i - 1].periods) << "the timer ran while active";
    }
  }
  // A burst of deactivations and activations, as fast as messages go.
  for (int i = 0; i < 10; ++i) {
    Activate(false);
    Activate(true);
  }
  ASSERT_TRUE(WaitForCount(true, 4 + 10));
  EXPECT_TRUE(program().Running());
}

TEST_F(MusicTest, CpuUseOnTheColouringScreenWhileMusicPlays) {
  ASSERT_TRUE(StartProgram());
  ASSERT_TRUE(WaitForMainWindow());
  Key("Return");
  ASSERT_TRUE(WaitForLog(kColouringLine)) << Log();
  ASSERT_TRUE(WaitForCount(true, 1)) << "the music never started\n" << Log();
  pid_t pid = ExeProcess(program().pid());
  ASSERT_GT(pid, 0);
  double playing = CpuPercentOver(pid, Seconds(20));
  Activate(false);
  ASSERT_TRUE(WaitForCount(false, 1));
  unsigned periods = TimerEvents(Log()).back().periods;
  // The reference in the same run: the same screen with the music stopped.
  double silent = CpuPercentOver(pid, Seconds(20));
  EXPECT_GE(periods, 15000u) << "the music did not play through the measurement";
  std::printf(
      "CPU of one core over 20 s on the colouring screen: %.2f%% with music playing "
      "(%u timer periods so far), %.2f%% with the music stopped\n",
      playing, periods, silent);
  RecordProperty("cpu_percent_music", std::to_string(playing));
  RecordProperty("cpu_percent_silent", std::to_string(silent));
}

}  // namespace
