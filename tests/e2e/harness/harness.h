#pragma once
// End-to-end harness: the real program under Wine on a private Xvfb display,
// driven with XTest input and checked through screen pixels, the files it
// writes and its exit code.
//
// A test derives from e2e::ProgramTest. SetUp starts Xvfb, makes the
// test's own Wine prefix (a copy of the template of this ctest run) and
// seeds a fresh working folder with the release files; TearDown saves a screenshot and the program's files when the
// test failed, then ends every process it started.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "page/page_colors.h"

typedef struct _XDisplay Display;

namespace e2e {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// Polls `condition` every `interval` until it holds or `timeout` passes;
// answers whether it held. Never a fixed sleep: the wait ends as soon as it
// can. A short interval catches a look that lasts only a moment (a button
// flashed for 125 ms) even on a busy machine.
bool WaitUntil(const std::function<bool()>& condition, Seconds timeout,
               std::chrono::milliseconds interval = std::chrono::milliseconds(50));

// How many times `what` occurs in `text` (overlapping ones counted).
size_t Occurrences(const std::string& text, const std::string& what);

// Whether this run is CI's (CI=true): there a test that cannot set up what it
// needs fails instead of skipping.
bool InCi();

// Ends the test (or the helper it is in) when `condition` does not hold:
// as a failure that names `why` under CI, as a skip elsewhere (a developer's
// machine may not allow a mount, say).
#define E2E_NEEDS(condition, why)                                        \
  if (condition) {                                                       \
  } else if (::e2e::InCi())                                              \
    FAIL() << "cannot set up what the test needs: " << (why);            \
  else                                                                   \
    GTEST_SKIP() << (why)

// Files.
std::string ReadFile(const std::string& path);  // empty when missing
bool WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
void RemoveTree(const std::string& path);
void CopyTree(const std::string& from, const std::string& to);
std::string MakeTempDir(const std::string& prefix);

// Where the build put things (set by CMake).
std::string DistDir();       // build/dist: tintalo14.exe, tintalo14.mid, SaveTintalo14/
std::string CrossBinDir();   // build/cross/bin: tintalo14.exe, tintalo14-test.exe, t14probe.exe
std::string ArtifactsDir();  // failed tests leave their screenshot and files here

// The Linux process that runs `exe` under Wine: `launched` (a Process's pid)
// itself when its command line names the exe, else one of its process group
// whose command line does; -1 when there is none.
pid_t ExeProcess(pid_t launched, const std::string& exe = "tintalo14-test.exe");

// A child process with its own process group, killed if the harness dies.
class Process {
 public:
  Process() = default;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();
  // Starts argv[0] (searched in PATH) in `cwd` with `env` added to the
  // environment; stdout and stderr go to the given files ("" = /dev/null).
  bool Start(const std::vector<std::string>& argv, const std::string& cwd,
             const std::vector<std::string>& env, const std::string& out_file,
             const std::string& err_file);
  bool Running();
  // The exit status (or 128 + signal), once the process has ended within
  // `timeout`; nullopt while it still runs.
  std::optional<int> Wait(Seconds timeout);
  void Kill();
  // Sends SIGKILL to its process group and does not wait (safe from another
  // thread when the harness is about to end).
  void Signal() const;
  pid_t pid() const { return m_pid; }

 private:
  pid_t m_pid = -1;
  std::optional<int> m_status;
};

// A private X server, 1024x768x24 on a display number it picks itself.
class XServer {
 public:
  XServer() = default;
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  ~XServer();
  bool Start(int width = 1024, int height = 768);
  void Stop();
  // Sends SIGTERM and does not wait (safe from another thread).
  void Signal() const;
  const std::string& name() const { return m_name; }  // ":N"
  Display* display() const { return m_display; }
  // The root window's size now (it follows a display mode change).
  std::pair<int, int> Size() const;

 private:
  pid_t m_pid = -1;
  std::string m_name;
  Display* m_display = nullptr;
};

// The home of this test process and of everything it starts: a fresh,
// empty folder with its XDG folders, set as HOME before main, so that no
// setting of the user's own (~/.cups, ~/.wine, ~/.asoundrc, ~/.config) and
// no CUPS_*, PRINTER, LPDEST, WINE*, PULSE_* or ALSA_* of theirs reaches a
// test. Removed when the process ends.
std::string PrivateHome();

// This test process's own Wine prefix, with its own wineserver: made on
// first use as a copy of the run's template (tintalo-e2e-prefix setup makes
// it once per ctest run), or by wineboot when there is none (a test binary
// run on its own). Removed when the process ends.
std::string WinePrefix();
// The run's template prefix, made by tintalo-e2e-prefix setup; empty when
// there is none. No Wine process ever runs in it after it is made.
std::string TemplatePrefix();
// Copies the prefix `from` into `to`. With `share`, Wine's programs,
// libraries, code pages and fonts are hard links to the template's (made
// read-only), and everything Wine may write is a copy of the test's own.
bool CopyPrefix(const std::string& from, const std::string& to, bool share);
// The environment every Wine process of a test gets.
std::vector<std::string> WineEnv(const std::string& display);
std::vector<std::string> WineEnvFor(const std::string& prefix, const std::string& display);
// Makes a fresh prefix in `dir`: a copy of TINTALO_E2E_WINEPREFIX when that
// names a prefix (which is only read: no Wine process ever runs in it for
// the tests), else a copy of the run's template, else wineboot -i under a
// private Xvfb.
bool CreatePrefix(const std::string& dir);
// Kills every Wine process of this process's own prefix (wineserver -k,
// nobody else's) and waits for them.
void KillWine();
void KillWineIn(const std::string& prefix);
// Removes the folder that holds the server folders of `prefix` and of every
// copy of it, when it is empty: for the template, once no copy is left.
void RemoveServerParent(const std::string& prefix);

struct Rgb8 {
  uint8_t r, g, b;
  bool operator==(const Rgb8& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Rgb8& o) const { return !(*this == o); }
};
Rgb8 FromPage(const Rgb& c);
std::ostream& operator<<(std::ostream& out, const Rgb8& c);

// A rectangle in screen coordinates.
struct Rect {
  int x, y, width, height;
  bool Contains(int px, int py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
  bool operator==(const Rect& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
  int CentreX() const { return x + width / 2; }
  int CentreY() const { return y + height / 2; }
};

// The ending screen's Quit button (the dialog covers the screen from 0, 0).
constexpr Rect kEndingQuit = {450, 696, 124, 52};
// The log line of the first paint of the colouring screen.
constexpr char kColouringLine[] = "WM_PAINT : pageCounter.GetPageNumber() 0";
// The test build's sign that the intro takes Enter and Space.
constexpr char kIntroOpenLine[] = "TestBuild : intro open";
// The log line of a colouring screen that has no page to show.
constexpr char kNoPageLine[] = "WM_PAINT : no page loads";

// Records a test failure for a pixel read outside a grab (or from a grab
// that failed); answers the colour such a read gives.
Rgb8 PixelOutsideGrab(int x, int y, int x0, int y0, int width, int height);

// A copy of the screen (or part of it), 8 bits per channel.
struct Image {
  int x0 = 0, y0 = 0, width = 0, height = 0;
  std::vector<Rgb8> pixels;
  // Screen coordinates; a point outside the grab fails the test.
  Rgb8 At(int x, int y) const {
    if (x < x0 || y < y0 || x >= x0 + width || y >= y0 + height || pixels.empty())
      return PixelOutsideGrab(x, y, x0, y0, width, height);
    return pixels[static_cast<size_t>(y - y0) * width + (x - x0)];
  }
  bool Empty() const { return pixels.empty(); }
  bool SavePng(const std::string& path) const;
};

// A top-level X window (what Wine maps for a top-level Windows window).
struct XWindowInfo {
  unsigned long id = 0;
  std::string name;
  int x = 0, y = 0, width = 0, height = 0;
  bool mapped = false;
};

struct ProbeResult {
  int exit_code = -1;
  std::string out;
};

class ProgramTest : public ::testing::Test {
 protected:
  // The size of the private screen; a test may override it.
  virtual int ScreenWidth() const { return 1024; }
  virtual int ScreenHeight() const { return 768; }

  void SetUp() override;
  void TearDown() override;

  // The Wine prefix and environment of the program and the probe: the
  // test's own copy of the template unless a test brings another (which
  // SetUp and TearDown then also clear of Wine processes).
  virtual std::string Prefix() const { return WinePrefix(); }
  virtual std::vector<std::string> ProgramEnv() const { return WineEnvFor(Prefix(), m_x.name()); }

  // The working folder (a fresh copy of build/dist plus the test build of
  // the program) and paths inside it.
  const std::string& WorkDir() const { return m_work; }
  std::string WorkPath(const std::string& relative) const { return m_work + "/" + relative; }

  // Starts the program in the working folder: the test build (which starts
  // its log, "log.txt") unless `exe` names another file in the working folder.
  bool StartProgram(const std::string& exe = "tintalo14-test.exe");
  // A further copy of the program (second start), same folder, own process.
  Process& StartAnother(const std::string& exe = "tintalo14-test.exe");
  Process& program() { return m_program; }
  // The program's exit code if it ended within `timeout`.
  std::optional<int> WaitExit(Seconds timeout = Seconds(20)) { return m_program.Wait(timeout); }

  // Until the main window is mapped and painted (any pixel not black).
  bool WaitForMainWindow(Seconds timeout = Seconds(30));
  // Until the test build shows the intro and says it takes keys: mapped,
  // painted, its OK button made, and the window active with the focus.
  bool WaitForIntroInput(Seconds timeout = Seconds(30));
  // The window Wine maps for the main window is at (0, 0) and 1024 by 768
  // screen pixels.
  void ExpectMainWindowAtTheCorner();

  // Starts the test build and waits for its first paint (fatal failure if
  // it does not come).
  void StartToIntro();
  // StartToIntro, then Enter, and waits for the colouring screen's first
  // paint in the log. Fails, with the reason, when no page loads.
  void StartToColouring();
  // The page area shows a page: every sampled pixel is one of PageColors and
  // the intro's pattern is gone from its corners.
  bool PageAreaShowsAPage();
  // Signs the test build writes into the log (src/testbuild/input_signs_win32.cpp).
  // How many times the main thread went idle after the main window was
  // enabled again; take it before an action that disables the window (a
  // fill, a clearing, leaving the intro, a dialog) and wait for it to grow:
  // then the input that came meanwhile has been thrown away, and a key
  // pressed now arrives.
  size_t InputOpens() const { return Occurrences(Log(), "TestBuild : input open "); }
  bool WaitForInputOpen(size_t before, Seconds timeout = Seconds(60));
  // How many times the button with `id` was drawn pressed (a key flashes it
  // for a moment: the log sees it where the screen may not).
  size_t PressedDraws(int id) const;
  bool WaitForPressed(int id, size_t before, Seconds timeout = Seconds(20));
  // Posts a marker to the main window (through the probe) and waits until the
  // program has taken it: everything posted before has been handled.
  bool SyncWithProgram(Seconds timeout = Seconds(20));

  // Several keys and clicks sent as one: the X server takes them all before
  // the program sees the first, so none can be late for a moment the program
  // gives (the middle of an animation started by the first, say).
  struct InputStep {
    std::string key;  // a keysym name; empty for a click
    int x = -1, y = -1;
  };
  static InputStep KeyStep(const std::string& key) { return {key, -1, -1}; }
  static InputStep ClickStep(int x, int y) { return {"", x, y}; }
  void SendAtOnce(const std::vector<InputStep>& steps);

  // The ending screen's Quit button, clicked.
  void ClickEndingQuit() { Click(kEndingQuit.CentreX(), kEndingQuit.CentreY()); }
  // The ending screen: a mapped top-level window over the whole screen that
  // is not the main window (a dialog's controls exist before it is shown).
  std::optional<XWindowInfo> EndingScreen();
  bool WaitForEndingScreen(Seconds timeout = Seconds(30));
  // Presses `key` (Q) on the colouring screen, waits for the ending screen
  // and clicks its Quit; the exit code, if the program ended.
  std::optional<int> QuitThroughEndingScreen(const std::string& key = "q");
  std::string Log() const { return ReadFile(WorkPath("log.txt")); }
  bool WaitForLog(const std::string& text, Seconds timeout = Seconds(20));

  // Input through XTest. Key names are X keysym names ("Return", "space",
  // "F4", "Alt_L", "q").
  void Key(const std::string& keysym, const std::vector<std::string>& modifiers = {});
  void MoveMouse(int x, int y);
  void Click(int x, int y);

  // Screen. A grab that fails records a test failure and gives an empty
  // image (whose pixels read as black, failing the test again).
  Image Grab(int x = 0, int y = 0, int width = 1024, int height = 768);
  Rgb8 Pixel(int x, int y);
  bool SaveScreenshot(const std::string& path);

  std::vector<XWindowInfo> TopLevelWindows();
  std::optional<XWindowInfo> FindWindow(const std::string& name);

  // Runs t14probe.exe (a Windows helper) with `args` and returns its output;
  // see tests/e2e/probe/probe_win32.cpp for the commands.
  ProbeResult Probe(const std::vector<std::string>& args, Seconds timeout = Seconds(20));

  XServer& x() { return m_x; }

  // Called by the watchdog when the test runs out of time, just before it
  // saves what a failed test leaves and ends every process: a fixture that
  // started something of its own stops it here. Runs on the watchdog's
  // thread while the test's own thread is still stuck where it was.
  virtual void OnTimeOut() {}

 private:
  void StartWatchdog();
  void StopWatchdog();
  [[noreturn]] void TimeOut(double limit);
  // The failure's folder: build/native/e2e-failures/<Suite>.<Test>.
  std::string m_failureDir;
  std::thread m_watchdog;
  std::mutex m_watchMutex;
  std::condition_variable m_watchWake;
  bool m_watchStop = false;

  XServer m_x;
  std::string m_root;  // temp folder: play/ (the working folder) and Wine's output
  std::string m_work;
  Process m_program;
  std::vector<std::unique_ptr<Process>> m_others;
};

}  // namespace e2e
