// The sequencer's period step when nothing falls due, for a 16-track song:
// the cost the timer pays every millisecond between events.
//   build/bin/tintalo-bench-music
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "music/midi_player.h"
#include "music/midi_sim.h"
#include "ratio_report.h"

namespace {

// Format 1, 16 tracks, each one note at tick 0 and then a delta so long that
// no event falls due while the benchmark runs.
std::vector<uint8_t> SixteenTrackSong() {
  std::vector<uint8_t> b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 16, 0x01, 0xE0};
  const uint8_t track[] = {0x00, 0x90, 0x3C, 0x40, 0x83, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x2F, 0x00};
  for (int i = 0; i < 16; ++i) {
    const uint8_t head[] = {'M', 'T', 'r', 'k', 0, 0, 0, sizeof track};
    b.insert(b.end(), head, head + sizeof head);
    b.insert(b.end(), track, track + sizeof track);
  }
  return b;
}

struct Playing {
  SimMidiPlatform platform;
  CMidiPlayer player{platform};
  std::string path = "/tmp/tintalo-bench-music.mid";
  Playing() {
    std::vector<uint8_t> song = SixteenTrackSong();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(song.data(), 1, song.size(), f);
    std::fclose(f);
    player.Play(path.c_str());
    platform.record = false;
    // The first periods load the deltas and send the notes at tick 0.
    platform.Tick();
    platform.Tick();
  }
  ~Playing() { std::remove(path.c_str()); }
};

void BM_StepNothingDue(benchmark::State& state) {
  Playing p;
  for (auto _ : state) benchmark::DoNotOptimize(p.player.StepPeriod());
  if (p.platform.Count(SimMidiPlatform::kShortMsg) != 0) state.SkipWithError("an event fell due");
}
BENCHMARK(BM_StepNothingDue);

// The whole timer tick: the lock, the stale-timer check and the step.
void BM_TimerTickNothingDue(benchmark::State& state) {
  Playing p;
  uint32_t id = p.platform.LiveTimer();
  for (auto _ : state) p.player.TimerTick(id);
  if (!p.player.TimerRunning()) state.SkipWithError("the song ended");
}
BENCHMARK(BM_TimerTickNothingDue);

// Reference in the same run: 16 plain double subtractions.
void BM_Reference16Subtractions(benchmark::State& state) {
  double waits[16];
  for (double& w : waits) w = 1e9;
  double step = 0.96;
  for (auto _ : state) {
    for (double& w : waits) w -= step;
    benchmark::DoNotOptimize(waits);
  }
}
BENCHMARK(BM_Reference16Subtractions);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunAndReport(argc, argv,
                             {{"music period step, nothing due / 16 subtractions",
                               "BM_StepNothingDue", "BM_Reference16Subtractions", ""},
                              {"music timer tick, nothing due / 16 subtractions",
                               "BM_TimerTickNothingDue", "BM_Reference16Subtractions", ""}});
}
