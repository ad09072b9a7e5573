// What the child hears, under Wine. The program's process gets a HOME of its
// own whose .asoundrc makes an ALSA file device the default PCM; Wine then
// has one wave device, and every wave PlaySound plays goes into a file of
// its own ("heard", "heard.0001", ...: the device is opened once per sound)
// in the wave's own format. A file holds its whole sound once the process
// has closed it, so each can be compared with the program's WAVE data (the
// generated sounds in build/assets).
//
// Each test has a Wine prefix of its own: Wine records the wave device in
// the prefix, and the other tests are to run without one, as before.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "harness.h"
#include "page/load_pages.h"
#include "page/page_colors.h"
#include "page_screen.h"
#include "base/app_ids.h"
#include "base/layout.h"
#include "base/waves.h"
#include "ui/controls.h"

namespace {

using e2e::Rgb8;
using e2e::Seconds;

constexpr char kExe[] = "tintalo14-test.exe";
constexpr char kFirstPage[] = "SaveTintalo14/p0003.t14";
constexpr char kFillDone[] = "OnLButtonDown : fill done after";

// The sample data of a RIFF WAVE file (empty when it has none) and the byte
// its silence is made of: 0x80 for 8-bit samples, 0 for 16-bit ones.
struct Wave {
  std::string data;
  char silence = 0;
};
Wave ReadWave(const std::string& file) {
  Wave wave;
  for (size_t at = 12; file.size() >= 8 && at + 8 <= file.size();) {
    uint32_t n = 0;
    std::memcpy(&n, file.data() + at + 4, 4);
    if (file.compare(at, 4, "fmt ") == 0 && n >= 16 && at + 24 <= file.size())
      wave.silence = file[at + 22] == 8 ? char(0x80) : 0;
    if (file.compare(at, 4, "data") == 0) wave.data = file.substr(at + 8, n);
    at += 8 + n + (n & 1);
  }
  return wave;
}

// One sound as it reached the device.
struct Heard {
  int id = 0;        // the wave it is; 0 when it is none of them
  int copies = 0;    // whole copies of the wave in it
  bool cut = false;  // ends part-way through a copy
  size_t bytes = 0;  // the file's size
  size_t gaps = 0;   // bytes of silence the device was given between or after copies
};

std::ostream& operator<<(std::ostream& out, const Heard& h) {
  return out << "wave " << h.id << " x" << h.copies << (h.cut ? " cut" : "") << " (" << h.bytes
             << " bytes, " << h.gaps << " of them silence)";
}

class SoundTest : public e2e::ProgramTest {
 protected:
  void SetUp() override {
    e2e::ProgramTest::SetUp();
    if (HasFatalFailure()) return;
    for (int id = 1; id <= kWaveCount; ++id) {
      char name[32];
      std::snprintf(name, sizeof name, "/wave%02d.wav", id);
      waves_[id] = ReadWave(e2e::ReadFile(TINTALO_E2E_ASSETS + std::string(name)));
      ASSERT_FALSE(waves_[id].data.empty()) << "no sound data in " << TINTALO_E2E_ASSETS << name;
    }
    root_ = e2e::MakeTempDir("tintalo-e2e-sound-");
    ASSERT_FALSE(root_.empty());
    home_ = root_ + "/home";
    prefix_ = root_ + "/prefix";
    std::filesystem::create_directories(home_);
    // truncate false: a device opened again writes the next numbered file
    // instead of emptying this one.
    ASSERT_TRUE(e2e::WriteFile(home_ + "/.asoundrc",
                               "pcm.!default { type file; slave.pcm \"null\"; file \"" + root_ +
                                   "/heard\"; format \"raw\"; truncate false }\n"));
    ASSERT_TRUE(e2e::CreatePrefix(prefix_)) << "no Wine prefix for the sound test";
  }
  void TearDown() override {
    e2e::ProgramTest::TearDown();
    e2e::KillWineIn(prefix_);
    // The sounds go with the failure's other files.
    if (HasFailure() && !root_.empty()) {
      const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
      const std::string keep =
          e2e::ArtifactsDir() + "/" + test->test_suite_name() + "." + test->name() + "/sounds";
      std::filesystem::create_directories(keep);
      for (const std::string& file : SoundFiles()) {
        std::error_code ec;
        std::filesystem::copy_file(file, keep + file.substr(file.rfind('/')), ec);
      }
    }
    e2e::RemoveTree(root_);
  }
  void OnTimeOut() override { e2e::KillWineIn(prefix_); }

  void StartListening(const LoadPages& page) {
    std::vector<std::string> env = e2e::WineEnvFor(prefix_, x().name());
    env.push_back("HOME=" + home_);
    ASSERT_TRUE(program().Start({"wine", kExe}, WorkDir(), env, root_ + "/wine-out.txt",
                                root_ + "/wine-err.txt"));
    ASSERT_TRUE(WaitForIntroInput()) << "the intro never took input\n" << Log();
    const size_t opens = InputOpens();
    Key("Return");
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
          return e2e::PageMismatches(Grab(kPageLeft, kPageTop, kPageWidth, kPageHeight), page) == 0;
        },
        Seconds(30)))
        << "the first page never appeared";
    // The input that came while the screen was painted is thrown away: a
    // click from now on arrives.
    ASSERT_TRUE(WaitForInputOpen(opens)) << "the colouring screen never took input\n" << Log();
    pid_ = e2e::ExeProcess(program().pid());
    ASSERT_GT(pid_, 0) << "no process of the program's exe";
  }

  // The sound files so far, in the order they were opened. A file the
  // process has closed empty is a device opened and closed with no sound
  // given to it (Wine looking at the device): nothing was heard.
  std::vector<std::string> SoundFiles() {
    std::vector<std::string> out;
    DIR* dir = opendir(root_.c_str());
    while (dirent* item = dir ? readdir(dir) : nullptr) {
      if (std::strncmp(item->d_name, "heard", 5) != 0) continue;
      const std::string file = root_ + "/" + item->d_name;
      std::error_code ec;
      if (std::filesystem::file_size(file, ec) == 0 && !ec && !StillOpen(file)) continue;
      out.push_back(file);
    }
    if (dir) closedir(dir);
    // "heard" sorts before "heard.0001", and the numbers have four digits.
    std::sort(out.begin(), out.end());
    return out;
  }
  // Whether the program's process still has the file open (the sound plays).
  bool StillOpen(const std::string& file) {
    const std::string fds = "/proc/" + std::to_string(pid_) + "/fd";
    DIR* dir = opendir(fds.c_str());
    bool open = false;
    while (dirent* item = dir ? readdir(dir) : nullptr) {
      char target[4096];
      ssize_t n = readlink((fds + "/" + item->d_name).c_str(), target, sizeof target - 1);
      if (n > 0 && std::string(target, static_cast<size_t>(n)) == file) open = true;
    }
    if (dir) closedir(dir);
    return open;
  }
  // Waits until more than `known` sounds have started and every one of them
  // has ended; answers whether that happened within the time.
  bool WaitForSoundsAfter(size_t known, Seconds timeout) {
    return e2e::WaitUntil(
        [&] {
          std::vector<std::string> files = SoundFiles();
          if (files.size() <= known) return false;
          for (const std::string& f : files)
            if (StillOpen(f)) return false;
          return true;
        },
        timeout, std::chrono::milliseconds(10));
  }
  // What the file holds: whole and cut copies of one of the program's waves.
  // When the program's side is late to hand on the next part (the next copy
  // of a loop, on a busy machine), the system gives the device silence
  // meanwhile; those gaps are passed over.
  Heard Identify(const std::string& file) {
    const std::string bytes = e2e::ReadFile(file);
    Heard found;
    found.bytes = bytes.size();
    if (bytes.empty()) return found;
    for (const auto& [id, wave] : waves_) {
      const std::string& data = wave.data;
      Heard h{id, 0, false, bytes.size(), 0};
      size_t j = 0;          // next byte of the wave
      bool sounded = false;  // a byte that is not silence since the last whole copy
      bool same = true;
      for (size_t i = 0; same && i < bytes.size(); ++i) {
        if (bytes[i] == data[j]) {
          sounded = sounded || bytes[i] != wave.silence;
          if (++j == data.size()) ++h.copies, j = 0, sounded = false;
        } else if (bytes[i] == wave.silence) {
          ++h.gaps;
        } else {
          same = false;
        }
      }
      // Silence after the last copy is padding, even where the wave itself
      // begins with silence.
      if (j != 0 && !sounded) h.gaps += j, j = 0;
      if (!same || (h.copies == 0 && j == 0)) continue;
      h.cut = j != 0;
      // Two waves that begin alike cannot be told apart by a short cut.
      if (found.id) return Heard{0, 0, false, bytes.size(), 0};
      found = h;
    }
    return found;
  }
  std::vector<Heard> HeardFrom(size_t first) {
    std::vector<Heard> out;
    std::vector<std::string> files = SoundFiles();
    for (size_t i = first; i < files.size(); ++i) out.push_back(Identify(files[i]));
    return out;
  }

  // One click, once the window takes input (a click that arrives while the
  // input of an animation is being thrown away is lost on purpose), and the
  // sounds it started, once they have ended.
  std::vector<Heard> ClickAndListen(int x, int y) {
    const size_t known = SoundFiles().size();
    Click(x, y);
    EXPECT_TRUE(WaitForSoundsAfter(known, Seconds(60))) << "no sound came and went\n" << Log();
    return HeardFrom(known);
  }

  Rgb8 PagePixel(int x, int y) { return Pixel(kPageLeft + x, kPageTop + y); }

  std::map<int, Wave> waves_;
  std::string root_, home_, prefix_;
  pid_t pid_ = -1;
};

void Centre(const ButtonDef& b, int* x, int* y) {
  *x = b.x + b.width / 2;
  *y = b.y + b.height / 2;
}

TEST_F(SoundTest, EveryFillSoundsOnceBeforeAnyAgainAndTabsAndSwatchesClick) {
  LoadPages page;
  ASSERT_EQ(page.LoadCOL(WorkPath(kFirstPage).c_str()), 1);
  int seedX = 0, seedY = 0;
  ASSERT_GE(e2e::PageAreas(page).FirstOfSize(300, 3000, &seedX, &seedY), 0)
      << "no small area on the first page";
  StartListening(page);
  if (HasFatalFailure()) return;

  // A tab away from the group selected at start and back: a click each.
  for (int group : {0, 1}) {
    int x = 0, y = 0;
    Centre(groupTabs[group], &x, &y);
    std::vector<Heard> heard = ClickAndListen(x, y);
    ASSERT_EQ(heard.size(), 1u) << "tab " << group;
    EXPECT_EQ(heard[0].id, kClickWave) << heard[0];
    EXPECT_EQ(heard[0].copies, 1);
    EXPECT_FALSE(heard[0].cut);
  }
  // The small area again and again in the group's first two colours, in
  // turn: every fill sound once, then a fresh round.
  std::set<int> fills;
  for (int fill = 0; fill <= kFillWaveHigh - kFillWaveLow + 1; ++fill) {
    const int swatch = fill % 2;
    int x = 0, y = 0;
    Centre(swatchButtons[swatch], &x, &y);
    std::vector<Heard> clicks = ClickAndListen(x, y);
    ASSERT_FALSE(clicks.empty()) << "no click from swatch " << swatch << " before fill " << fill;
    for (const Heard& h : clicks) {
      EXPECT_EQ(h.id, kClickWave) << h;
      EXPECT_FALSE(h.cut) << h;
    }
    const Rgb8 colour = e2e::FromPage(PageColors[ColourNumberOf(1, swatch)]);
    const size_t fillsDone = e2e::Occurrences(Log(), kFillDone);
    const size_t opens = InputOpens();
    std::vector<Heard> heard = ClickAndListen(kPageLeft + seedX, kPageTop + seedY);
    ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::Occurrences(Log(), kFillDone) > fillsDone; },
                               Seconds(60)))
        << "fill " << fill << " did not end\n"
        << Log();
    ASSERT_TRUE(WaitForInputOpen(opens)) << Log();
    ASSERT_TRUE(e2e::WaitUntil([&] { return PagePixel(seedX, seedY) == colour; }, Seconds(20)))
        << "fill " << fill << " never showed";
    ASSERT_EQ(heard.size(), 1u) << "fill " << fill;
    const Heard& h = heard[0];
    EXPECT_TRUE(h.id >= kFillWaveLow && h.id <= kFillWaveHigh && h.copies == 1 && !h.cut)
        << "fill " << fill << ": " << h;
    if (fill < kFillWaveHigh - kFillWaveLow + 1) {
      EXPECT_TRUE(fills.insert(h.id).second) << "fill " << fill << " repeats " << h;
    }
  }
  EXPECT_EQ(fills.size(), size_t(kFillWaveHigh - kFillWaveLow + 1));
}

// The program's own account of the sounds of one animation, from its
// signs: the wave it started, whether the loop followed, and for how long
// the loop ran before it was stopped.
struct AnimationSounds {
  int first = 0;       // the wave started with the animation; 0: none seen
  int loop = 0;        // the looped wave; 0: the animation ended before the loop
  long loopMillis = 0;  // from the loop's start to its stop
  bool stopped = false;
};

// Reads the sound signs logged after `from` in `log`.
AnimationSounds SoundsAfter(const std::string& log, size_t from) {
  AnimationSounds s;
  long loopAt = 0;
  constexpr char kSign[] = "TestBuild : sound ";
  for (size_t at = log.find(kSign, from); at != std::string::npos;
       at = log.find(kSign, at + 1)) {
    const size_t begin = at + std::strlen(kSign);
    const size_t end = log.find('\n', begin);
    const std::string line = log.substr(begin, end == std::string::npos ? end : end - begin);
    int id = 0;
    unsigned ms = 0;
    if (std::sscanf(line.c_str(), "stop at %u", &ms) == 1) {
      if (s.loop && !s.stopped) s.loopMillis = static_cast<long>(ms) - loopAt, s.stopped = true;
    } else if (line.find(" loop at ") != std::string::npos &&
               std::sscanf(line.c_str(), "%d loop at %u", &id, &ms) == 2) {
      if (!s.loop) s.loop = id, loopAt = static_cast<long>(ms);
    } else if (std::sscanf(line.c_str(), "%d at %u", &id, &ms) == 2) {
      if (!s.first) s.first = id;
    }
  }
  return s;
}

// Shorter than this, a loop may be stopped before its first copy reaches
// the device, or before the device is opened at all; the loop waves last
// 50 ms.
constexpr long kLoopHeardMillis = 250;

// What was heard of one animation matches what the program says it played:
// its first wave (cut short where the loop took over), then the loop for as
// long as the animation went on, or no loop when it ended sooner.
void ExpectAnimationHeard(const std::vector<Heard>& heard, const AnimationSounds& said,
                          int loopWave, const std::string& log) {
  ASSERT_NE(said.first, 0) << "no sign of the animation's sound\n" << log;
  ASSERT_FALSE(heard.empty()) << "nothing was heard";
  EXPECT_EQ(heard[0].id, said.first) << heard[0];
  if (!said.loop) {
    // Over before the loop was due: the first sound plays out whole.
    ASSERT_EQ(heard.size(), 1u) << "a sound besides the animation's, with no loop started";
    EXPECT_EQ(heard[0].copies, 1) << heard[0];
    EXPECT_FALSE(heard[0].cut) << heard[0];
    return;
  }
  EXPECT_EQ(said.loop, loopWave);
  EXPECT_TRUE(said.stopped) << "the loop was never stopped\n" << log;
  EXPECT_LE(heard[0].copies, 1) << heard[0];
  if (said.loopMillis >= kLoopHeardMillis) {
    ASSERT_EQ(heard.size(), 2u) << "the animation's sound, then its loop for " << said.loopMillis
                                << " ms";
    EXPECT_EQ(heard[1].id, loopWave) << heard[1];
    EXPECT_GE(heard[1].copies, 1) << heard[1];
  } else {
    // A loop of a moment: it may not have reached the device, but nothing
    // else may have.
    ASSERT_LE(heard.size(), 2u);
    if (heard.size() == 2) {
      EXPECT_TRUE(heard[1].id == loopWave || (heard[1].id == 0 && heard[1].copies == 0))
          << heard[1];
    }
  }
}

TEST_F(SoundTest, ALongFillAndTheClearingLoopUntilTheyEnd) {
  LoadPages page;
  ASSERT_EQ(page.LoadCOL(WorkPath(kFirstPage).c_str()), 1);
  int seedX = 0, seedY = 0;
  ASSERT_GE(e2e::PageAreas(page).FirstOfSize(100000, kPagePixels, &seedX, &seedY), 0)
      << "no large area on the first page";
  StartListening(page);
  if (HasFatalFailure()) return;

  const size_t start = SoundFiles().size();
  const Rgb8 colour = e2e::FromPage(PageColors[ColourNumberOf(1, 0)]);
  size_t opens = InputOpens();
  size_t logFrom = Log().size();
  Click(kPageLeft + seedX, kPageTop + seedY);
  ASSERT_TRUE(WaitForLog(kFillDone, Seconds(120))) << "the fill did not end\n" << Log();
  ASSERT_TRUE(WaitForInputOpen(opens)) << Log();
  ASSERT_TRUE(e2e::WaitUntil([&] { return PagePixel(seedX, seedY) == colour; }, Seconds(20)))
      << "the fill never showed";
  // With no input after the click, every sound started has ended.
  ASSERT_TRUE(WaitForSoundsAfter(start, Seconds(120)))
      << "a sound was still playing long after the fill";
  const AnimationSounds fill = SoundsAfter(Log(), logFrom);
  std::cout << "fill: wave " << fill.first << ", loop " << fill.loop << " for " << fill.loopMillis
            << " ms\n";
  EXPECT_TRUE(fill.first >= kFillWaveLow && fill.first <= kFillWaveHigh) << fill.first;
  ExpectAnimationHeard(HeardFrom(start), fill, kFillLoopWave, Log());

  // The clearing: its sound, then its loop until the page is empty again.
  const size_t cleared = SoundFiles().size();
  opens = InputOpens();
  logFrom = Log().size();
  Key("c");
  ASSERT_TRUE(WaitForLog("OnClear : clearing done after", Seconds(120)))
      << "the clearing did not end\n"
      << Log();
  ASSERT_TRUE(WaitForInputOpen(opens)) << Log();
  ASSERT_TRUE(WaitForSoundsAfter(cleared, Seconds(120)))
      << "a sound was still playing long after the clearing";
  EXPECT_TRUE(e2e::WaitUntil(
      [&] {
        return e2e::PageMismatches(Grab(kPageLeft, kPageTop, kPageWidth, kPageHeight), page) == 0;
      },
      Seconds(30)))
      << "the page is not empty after the clearing";
  const AnimationSounds clearing = SoundsAfter(Log(), logFrom);
  std::cout << "clearing: wave " << clearing.first << ", loop " << clearing.loop << " for "
            << clearing.loopMillis << " ms\n";
  EXPECT_EQ(clearing.first, kClearWave);
  ExpectAnimationHeard(HeardFrom(cleared), clearing, kClearLoopWave, Log());
}

}  // namespace
