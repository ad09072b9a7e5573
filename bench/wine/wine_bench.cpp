// The program under Wine against the least a Windows program can do for the
// same job, each pair measured in the same repetition:
//   WineStartToIntro  start to the first paint of the intro, against a window
//                     that paints itself (t14benchref window)
//   WineFill          the fill of a whole empty page, and
//   WineClear         the clearing of a whole coloured page, with the music
//                     playing, against their designed animation: the frames
//                     the engine draws for that page, 1/64 s each
//   WineMusicCpu      CPU of the shipped program on the colouring screen while
//                     the music plays, once the screen is built, against an
//                     empty 1 ms multimedia timer (t14benchref timer), both
//                     read from /proc/<pid>/stat; also from the first paint,
//                     and the same two for the test build
// Every repetition starts afresh: its own Xvfb and working folder, in a Wine
// prefix of this run's own. Only the measured part is timed.
//   build/bin/tintalo-bench-wine --benchmark_repetitions=5
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"
#include "page/animation.h"
#include "page/load_pages.h"
#include "page/page_colors.h"
#include "page/page_list.h"
#include "page_screen.h"
#include "ratio_report.h"
#include "base/app_ids.h"
#include "base/layout.h"
#include "ui/controls.h"

namespace {

using e2e::Clock;
using e2e::Seconds;
using std::chrono::milliseconds;

constexpr char kReleaseExe[] = "tintalo14.exe";
constexpr char kTestExe[] = "tintalo14-test.exe";
constexpr char kMusicStarted[] = "CMidiPlayer::Play : timer";
constexpr char kMusicStopped[] = "CMidiPlayer::StopTimer";
constexpr Seconds kCpuWindow{10};
// The colour a click paints with before any swatch is chosen.
constexpr int kFirstColour = ColourNumberOf(1, 0);

// One repetition's program, screen and working folder: the end-to-end
// fixture, driven from a benchmark instead of a test.
class Session : public e2e::ProgramTest {
 public:
  ~Session() override { TearDown(); }
  // Whether the fixture is ready: read from what it made, since a failure
  // outside a test stays recorded for every later session.
  // When it is not, the benchmark is told why.
  bool Begin(benchmark::State& state) {
    SetUp();
    if (!WorkDir().empty() && x().display() && e2e::FileExists(WorkPath(kTestExe))) return true;
    state.SkipWithError("cannot set up Xvfb, the Wine prefix and the working folder");
    return false;
  }
  void TestBody() override {}

  using ProgramTest::Click;
  using ProgramTest::Grab;
  using ProgramTest::Key;
  using ProgramTest::Log;
  using ProgramTest::program;
  using ProgramTest::StartProgram;
  using ProgramTest::WaitForLog;
  using ProgramTest::WaitForMainWindow;
  using ProgramTest::WorkDir;
  using ProgramTest::WorkPath;
  using ProgramTest::x;

  // A Windows program from the cross build, run in the working folder.
  bool Start(e2e::Process& p, const std::vector<std::string>& args, const std::string& out) {
    std::vector<std::string> argv = {"wine", e2e::CrossBinDir() + "/" + args[0]};
    argv.insert(argv.end(), args.begin() + 1, args.end());
    return p.Start(argv, WorkDir(), e2e::WineEnv(x().name()), out,
                   WorkPath("../" + args[0] + ".err"));
  }
  // Output of a helper run to its end.
  std::string Run(const std::vector<std::string>& args) {
    const std::string out = WorkPath("../" + args[0] + ".out");
    std::remove(out.c_str());
    e2e::Process p;
    if (!Start(p, args, out) || p.Wait(Seconds(60)) != 0) return "";
    return e2e::ReadFile(out);
  }

  // Whether anything is drawn on the middle row of the screen, which is
  // black until a window paints.
  bool Painted() {
    const e2e::Image row = Grab(0, ScreenHeight() / 2, ScreenWidth(), 1);
    for (const e2e::Rgb8& p : row.pixels)
      if (p != e2e::Rgb8{0, 0, 0}) return true;
    return false;
  }
  // The whole page area shows `page`. The corners, which both animations
  // reach last, are looked at first: a grab of four pixels loads the screen
  // far less while the animation runs than one of the whole page.
  bool PageShown(const LoadPages& page) {
    for (int y : {0, kPageHeight - 1})
      for (int x : {0, kPageWidth - 1}) {
        const PageRgbQuad& q = page.m_bmp.bmiColors[page.m_lpDib[page.PixelIndex(x, y)]];
        const e2e::Image corner = Grab(kPageLeft + x, kPageTop + y, 1, 1);
        if (corner.Empty() || corner.pixels[0] != e2e::Rgb8{q.rgbRed, q.rgbGreen, q.rgbBlue})
          return false;
      }
    return e2e::PageMismatches(Grab(kPageLeft, kPageTop, kPageWidth, kPageHeight), page) == 0;
  }
  // The program from its start to the colouring screen showing `page`.
  bool StartColouring(const std::string& exe, const LoadPages& page) {
    if (!StartProgram(exe) || !WaitForMainWindow()) return false;
    Key("Return");
    return e2e::WaitUntil([&] { return PageShown(page); }, Seconds(30));
  }
};

// Where the first page lives in the working folder.
std::string FirstPagePath(Session& s) {
  return s.WorkPath(std::string(kPageFolder) + "/" + PageFileBaseName(0));
}

// Rewrites the page file with every pixel `value`: one area of the whole page.
bool WriteUniformPage(const std::string& path, int value) {
  LoadPages page;
  if (!page.LoadCOL(path.c_str())) return false;
  std::fill(page.m_lpDib, page.m_lpDib + kPagePixels, static_cast<uint8_t>(value));
  return page.SaveBMP(path.c_str()) == 1;
}

// The engine without a window, counting the frames it draws; its clock moves
// at every reading, so only the count matters.
class FrameCounter : public HeadlessAnimationHost {
 public:
  void Repaint() override { ++m_repaints; }
  // The last repaint ends the animation and is no frame.
  int Frames() const { return m_repaints - 1; }

 private:
  int m_repaints = 0;
};

// One animation of the whole first page, from `before` (every pixel that
// value) to what `engine` makes of it, started by `input`: timed from the
// input to the screen showing the end, against the frames the engine draws
// for the same page times the frame step.
void TimeAnimation(benchmark::State& state, int before,
                   const std::function<void(LoadPages&, AnimationHost&)>& engine,
                   const std::function<void(Session&)>& input) {
  for (auto _ : state) {
    Session s;
    if (!s.Begin(state)) break;
    const std::string path = FirstPagePath(s);
    LoadPages start, end;
    FrameCounter frames;
    if (!WriteUniformPage(path, before) || !start.LoadCOL(path.c_str()) ||
        !end.LoadCOL(path.c_str())) {
      state.SkipWithError("cannot write the first page");
      break;
    }
    engine(end, frames);
    if (!s.StartColouring(kReleaseExe, start)) {
      state.SkipWithError("the colouring screen never showed the page");
      break;
    }
    const auto t0 = Clock::now();
    input(s);
    if (!e2e::WaitUntil([&] { return s.PageShown(end); }, Seconds(240), milliseconds(1))) {
      state.SkipWithError("the animation never ended on the screen");
      break;
    }
    const Seconds took = Clock::now() - t0;
    state.SetIterationTime(took.count());
    const double designed = frames.Frames() * (kFrameMicros / 1e6);
    state.counters["frames"] = frames.Frames();
    state.counters["designed_s"] = designed;
    state.counters["ratio"] = took.count() / designed;
  }
}

constexpr int kSeedX = kPageWidth / 2, kSeedY = kPageHeight / 2;

void WineFill(benchmark::State& state) {
  TimeAnimation(
      state, kEmptyValue,
      [](LoadPages& page, AnimationHost& host) { page.FillAt(host, kSeedX, kSeedY, kFirstColour); },
      [](Session& s) { s.Click(kPageLeft + kSeedX, kPageTop + kSeedY); });
}

void WineClear(benchmark::State& state) {
  TimeAnimation(
      state, kFirstColour, [](LoadPages& page, AnimationHost& host) { page.ClearPage(host); },
      [](Session& s) { s.Key("c"); });
}

// User plus system CPU time of a process (all its threads), or of one of its
// threads, in seconds.
double CpuSeconds(const std::string& statPath) {
  const std::string stat = e2e::ReadFile(statPath);
  const size_t close = stat.rfind(')');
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
double CpuSeconds(pid_t pid) { return CpuSeconds("/proc/" + std::to_string(pid) + "/stat"); }
// The window thread's: under Wine the process's first thread.
double MainThreadCpuSeconds(pid_t pid) {
  const std::string id = std::to_string(pid);
  return CpuSeconds("/proc/" + id + "/task/" + id + "/stat");
}

// Percent of one core over `window` of wall time; -1 when the process is gone.
double CpuPercentOver(pid_t pid, Seconds window) {
  const auto start = Clock::now();
  const double before = CpuSeconds(pid);
  std::this_thread::sleep_for(window);
  const double after = CpuSeconds(pid);
  const Seconds wall = Clock::now() - start;
  if (pid <= 0 || before < 0 || after < 0) return -1;
  return 100.0 * (after - before) / wall.count();
}

bool Contains(const std::string& path, const std::string& text) {
  return e2e::ReadFile(path).find(text) != std::string::npos;
}

// The program's CPU on the colouring screen, two ways from one run:
//   fromPaint  over kCpuWindow from the moment the page shows, which takes in
//              the one-off work of building the colouring screen (its 43
//              controls, their 246 bitmaps and their first paint);
//   settled    over kCpuWindow once the window thread has gone quiet (under
//              10 ms of CPU in half a second; it takes well over 100 ms while
//              it builds the screen), which is what the music costs as the
//              child colours.
// `music` is what shows that the music's timer runs: the test build's log, or
// for the shipped exe, which logs nothing, the CPU of its other threads (the
// multimedia timer's).
struct MusicCpu {
  double fromPaint = -1, settled = -1, otherThreads = -1;
  std::string error;
};
MusicCpu MeasureMusicCpu(Session& s, const std::string& exe, const LoadPages& page) {
  MusicCpu m;
  if (!s.StartColouring(exe, page)) {
    m.error = exe + ": the colouring screen never showed the page";
    return m;
  }
  const pid_t pid = e2e::ExeProcess(s.program().pid(), exe);
  const auto painted = Clock::now();
  const double atPaint = CpuSeconds(pid);
  double lastMain = MainThreadCpuSeconds(pid);
  bool quiet = false;
  while (!quiet && Clock::now() - painted < Seconds(30)) {
    std::this_thread::sleep_for(milliseconds(500));
    const double main = MainThreadCpuSeconds(pid);
    quiet = main >= 0 && main - lastMain < 0.010;
    lastMain = main;
  }
  const auto settledAt = Clock::now();
  const double atSettled = CpuSeconds(pid), mainAtSettled = MainThreadCpuSeconds(pid);
  if (!quiet || atPaint < 0 || atSettled < 0 || settledAt - painted > kCpuWindow) {
    m.error = exe + ": the window thread never went quiet on the colouring screen";
    return m;
  }
  std::this_thread::sleep_until(painted + kCpuWindow);
  const double atPaintEnd = CpuSeconds(pid);
  const auto paintEnd = Clock::now();
  std::this_thread::sleep_until(settledAt + kCpuWindow);
  const double atSettledEnd = CpuSeconds(pid), mainAtSettledEnd = MainThreadCpuSeconds(pid);
  const auto settledEnd = Clock::now();
  if (atPaintEnd < 0 || atSettledEnd < 0 || mainAtSettledEnd < 0) {
    m.error = exe + ": the program ended during the measurement";
    return m;
  }
  m.fromPaint = 100.0 * (atPaintEnd - atPaint) / Seconds(paintEnd - painted).count();
  const double wall = Seconds(settledEnd - settledAt).count();
  m.settled = 100.0 * (atSettledEnd - atSettled) / wall;
  m.otherThreads = 100.0 * ((atSettledEnd - mainAtSettledEnd) - (atSettled - mainAtSettled)) / wall;
  return m;
}

void WineMusicCpu(benchmark::State& state) {
  for (auto _ : state) {
    Session s;
    if (!s.Begin(state)) break;
    LoadPages page;
    if (!page.LoadCOL(FirstPagePath(s).c_str())) {
      state.SkipWithError("cannot read the first page");
      break;
    }
    // The shipped exe, what a child runs.
    const MusicCpu shipped = MeasureMusicCpu(s, kReleaseExe, page);
    s.program().Kill();
    if (!shipped.error.empty()) {
      state.SkipWithError(shipped.error.c_str());
      break;
    }
    // The multimedia timer alone costs about 2 % of a core under Wine.
    if (shipped.otherThreads < 0.5) {
      state.SkipWithError("the shipped exe's music timer did not run (its other threads idle)");
      break;
    }
    // The test build, whose log tells when the music plays; its signs and
    // its log cost a little more.
    const MusicCpu test = MeasureMusicCpu(s, kTestExe, page);
    const bool played =
        s.WaitForLog(kMusicStarted) && s.Log().find(kMusicStopped) == std::string::npos;
    s.program().Kill();
    if (!test.error.empty() || !played) {
      state.SkipWithError(test.error.empty() ? "the test build's music did not play through the "
                                               "measurement"
                                             : test.error.c_str());
      break;
    }

    e2e::Process timer;
    const std::string out = s.WorkPath("../timer.out");
    if (!s.Start(timer, {"t14benchref.exe", "timer"}, out) ||
        !e2e::WaitUntil([&] { return Contains(out, "timer running"); }, Seconds(30))) {
      state.SkipWithError("the reference timer never ran");
      break;
    }
    const double reference =
        CpuPercentOver(e2e::ExeProcess(timer.pid(), "t14benchref.exe"), kCpuWindow);
    if (reference <= 0) {
      state.SkipWithError("the reference timer's CPU could not be read");
      break;
    }
    state.SetIterationTime(shipped.settled / 100.0 * kCpuWindow.count());
    state.counters["cpu_percent"] = shipped.settled;
    state.counters["timer_thread_percent"] = shipped.otherThreads;
    state.counters["reference_cpu_percent"] = reference;
    state.counters["ratio"] = shipped.settled / reference;
    state.counters["ratio_from_paint"] = shipped.fromPaint / reference;
    state.counters["ratio_test_build"] = test.settled / reference;
    state.counters["ratio_test_build_from_paint"] = test.fromPaint / reference;
  }
}

void WineStartToIntro(benchmark::State& state) {
  for (auto _ : state) {
    Session s;
    if (!s.Begin(state)) break;
    // A wine server that stays, and Wine's own processes started by an
    // untimed first window, so that neither timed start pays for them.
    e2e::Process server;
    if (!server.Start({"wineserver", "-p"}, "", e2e::WineEnv(s.x().name()), "", "") ||
        server.Wait(Seconds(30)) != 0) {
      state.SkipWithError("cannot start a persistent wineserver");
      break;
    }
    const std::string out = s.WorkPath("../window.out");
    auto window = [&](Seconds* took) {
      e2e::Process ref;
      std::remove(out.c_str());
      const auto t0 = Clock::now();
      if (!s.Start(ref, {"t14benchref.exe", "window"}, out) ||
          !e2e::WaitUntil([&] { return s.Painted(); }, Seconds(60), milliseconds(1)))
        return false;
      *took = Clock::now() - t0;
      const bool reported =
          e2e::WaitUntil([&] { return Contains(out, "first WM_PAINT"); }, Seconds(10));
      ref.Kill();
      return reported && e2e::WaitUntil([&] { return !s.Painted(); }, Seconds(20));
    };
    Seconds warmUp{0}, reference{0};
    if (!window(&warmUp) || !window(&reference)) {
      state.SkipWithError("the reference window never painted, or never went away");
      break;
    }
    const auto t0 = Clock::now();
    if (!s.StartProgram(kReleaseExe) ||
        !e2e::WaitUntil([&] { return s.Painted(); }, Seconds(60), milliseconds(1))) {
      state.SkipWithError("the program never painted");
      break;
    }
    const Seconds took = Clock::now() - t0;
    state.SetIterationTime(took.count());
    state.counters["reference_s"] = reference.count();
    state.counters["ratio"] = took.count() / reference.count();
  }
}

BENCHMARK(WineStartToIntro)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(WineFill)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(WineClear)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(WineMusicCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // A prefix made once and kept in the build tree; each run works in a
  // private copy of it (what the harness makes of TINTALO_E2E_WINEPREFIX),
  // so the sessions end Wine processes there only.
  const std::string prefix = TINTALO_BENCH_PREFIX;
  if (!e2e::FileExists(prefix + "/system.reg")) {
    std::fprintf(stderr, "making the Wine prefix %s\n", prefix.c_str());
    e2e::RemoveTree(prefix);
    if (!e2e::CreatePrefix(prefix)) return 1;
  }
  setenv("TINTALO_E2E_WINEPREFIX", prefix.c_str(), 1);
  return bench::RunAndReport(
      argc, argv,
      {{"start to first intro paint / a minimal window's first paint", "WineStartToIntro", "",
        "ratio"},
       {"fill under Wine / designed (frames x 1/64 s)", "WineFill", "", "ratio"},
       {"clear under Wine / designed (frames x 1/64 s)", "WineClear", "", "ratio"},
       {"CPU, music on the colouring screen / empty 1 ms timer", "WineMusicCpu", "", "ratio"},
       {"  the same from the first paint, building the screen included", "WineMusicCpu", "",
        "ratio_from_paint"},
       {"  the test build, settled", "WineMusicCpu", "", "ratio_test_build"},
       {"  the test build from the first paint", "WineMusicCpu", "",
        "ratio_test_build_from_paint"}});
}
