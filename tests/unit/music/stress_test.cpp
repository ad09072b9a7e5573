// Under ThreadSanitizer: a window thread plays, stops, closes and reopens a
// song while timer threads tick it as fast as they can and the song ends and
// restarts itself every few periods. A timer kill waits for a running tick,
// as the platform's may, so a lock taken the wrong way round would hang here.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/work_folder.h"
#include "midi_bytes.h"
#include "music/midi_player.h"

namespace {

class ThreadedPlatform : public MidiPlatform {
 public:
  ~ThreadedPlatform() override { JoinAll(); }

  int OutDeviceCount() override { return 1; }
  bool OutDeviceName(int, std::string* name) override {
    *name = "Synth";
    return true;
  }
  MidiOut OutOpen(int) override {
    std::lock_guard<std::mutex> hold(lock_);
    MidiOut out = nextOut_++;
    open_.insert(out);
    return out;
  }
  void OutReset(MidiOut out) override { Use(out); }
  void OutShortMsg(MidiOut out, uint32_t) override {
    // The song may be silent (no output) but never sends to a closed one.
    if (out) Use(out);
    messages_++;
  }
  void OutClose(MidiOut out) override {
    std::lock_guard<std::mutex> hold(lock_);
    if (!open_.erase(out)) misuse_++;
  }
  void Sleep(uint32_t) override { std::this_thread::yield(); }
  uint32_t TimerPeriodMin() override { return 1; }
  void TimerBeginPeriod(uint32_t) override { periods_++; }
  void TimerEndPeriod(uint32_t) override { periods_--; }

  uint32_t TimerStart(uint32_t, CMidiPlayer* player) override {
    std::lock_guard<std::mutex> hold(lock_);
    auto timer = std::make_shared<Timer>();
    timer->id = nextId_++;
    timer->thread = std::thread([timer, player] {
      while (!timer->stop.load()) {
        player->TimerTick(timer->id);
        std::this_thread::sleep_for(std::chrono::microseconds(20));
      }
    });
    timers_.push_back(timer);
    starts_++;
    return timer->id;
  }

  void TimerKill(uint32_t id) override {
    std::shared_ptr<Timer> timer;
    {
      std::lock_guard<std::mutex> hold(lock_);
      for (auto& t : timers_) {
        if (t->id == id && !t->stop.load()) timer = t;
      }
    }
    if (!timer) return;
    timer->stop = true;
    kills_++;
    // Like a kill that waits for the running callback, unless called from it.
    if (timer->thread.get_id() != std::this_thread::get_id()) {
      std::lock_guard<std::mutex> join(timer->joinLock);
      if (timer->thread.joinable()) timer->thread.join();
    }
  }

  void JoinAll() {
    std::vector<std::shared_ptr<Timer>> all;
    {
      std::lock_guard<std::mutex> hold(lock_);
      all.swap(timers_);
    }
    for (auto& t : all) {
      t->stop = true;
      std::lock_guard<std::mutex> join(t->joinLock);
      if (t->thread.joinable()) t->thread.join();
    }
  }

  int LiveTimers() {
    std::lock_guard<std::mutex> hold(lock_);
    int n = 0;
    for (auto& t : timers_) n += !t->stop.load();
    return n;
  }

  std::atomic<int> misuse_{0};
  std::atomic<long> messages_{0};
  std::atomic<int> periods_{0};
  std::atomic<int> starts_{0};
  std::atomic<int> kills_{0};

 private:
  struct Timer {
    uint32_t id = 0;
    std::atomic<bool> stop{false};
    std::mutex joinLock;
    std::thread thread;
  };
  void Use(MidiOut out) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!open_.count(out)) misuse_++;
  }

  std::mutex lock_;
  std::set<MidiOut> open_;
  MidiOut nextOut_ = 1;
  uint32_t nextId_ = 1;
  std::vector<std::shared_ptr<Timer>> timers_;
};

TEST(MusicStress, WindowThreadAgainstTheEndOfSongRestart) {
  testcommon::TempFolder dir("tintalo-stress");
  // Two tracks that end after two ticks: the song restarts every few periods.
  std::string path = dir.File("song.mid");
  Bytes track = Track({{0, {0x90, 60, 1}}, {1, {0x80, 60, 0}}, {1, kEndOfTrack}});
  ASSERT_TRUE(WriteBytes(path, Smf(1, 1000, {track, track})));

  ThreadedPlatform platform;
  {
    CMidiPlayer player(platform);
    std::mt19937 random(14);
    // Run until the window thread has done enough work and the song has
    // restarted itself often enough; a busy machine only makes it take longer.
    // The deadline is a safety net, not a measurement.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int rounds = 0;
    while ((rounds < 1000 || platform.starts_.load() < 500) &&
           std::chrono::steady_clock::now() < deadline) {
      switch (random() % 6) {
        case 0:
          player.Open(nullptr);
          break;
        case 1:
        case 2:
          player.Play(path.c_str());
          break;
        case 3:
          player.Play(nullptr);
          break;
        case 4:
          player.StopTimer();
          break;
        case 5:
          player.Close();
          break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 400));
      ++rounds;
    }
    player.Close();
    EXPECT_FALSE(player.TimerRunning());
    EXPECT_EQ(platform.LiveTimers(), 0) << "Close leaves no timer running";
    EXPECT_EQ(platform.periods_.load(), 0) << "every timeBeginPeriod has its timeEndPeriod";
    EXPECT_GE(rounds, 1000);
    // The song really restarted itself many times meanwhile.
    EXPECT_GE(platform.starts_.load(), 500);
    EXPECT_GT(platform.messages_.load(), 1000);
    platform.JoinAll();
  }
  EXPECT_EQ(platform.misuse_.load(), 0) << "nothing sent to or reset on a closed output";
}

}  // namespace
