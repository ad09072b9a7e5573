// Background music under Wine: it follows the program's activation, and its
// timer stops while the program is inactive.
// Wine has no MIDI device here, so the music is followed through the log the
// test build writes: every start and stop of the timer with the number of
// timer periods played so far.
#include <regex>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using e2e::Seconds;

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
    // Without a window manager nothing hands the activation back when that
    // window closes; a click on the program's window does, as a child's
    // would (on the intro's pattern, where it does nothing else).
    Click(8, 8);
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

}  // namespace
