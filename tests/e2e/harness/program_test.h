#pragma once
// The fixture of a test of the program: SetUp starts Xvfb, makes the test's
// own Wine prefix (a copy of the template of this ctest run) and seeds a
// fresh working folder with the release files; TearDown saves a screenshot
// and the program's files when the test failed, then ends every process it
// started.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/layout.h"
#include "basics.h"
#include "image.h"
#include "process.h"
#include "product_tables.h"
#include "wine_prefix.h"
#include "x_server.h"

namespace e2e {

// The log line of the first paint of the colouring screen.
constexpr char kColouringLine[] = "WM_PAINT : pageCounter.GetPageNumber() 0";
// The test build's sign that the intro takes Enter and Space.
constexpr char kIntroOpenLine[] = "TestBuild : intro open";
// The log line of a colouring screen that has no page to show.
constexpr char kNoPageLine[] = "WM_PAINT : no page loads";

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
  // The program's live GDI objects, counted by the test build on its own
  // main thread between two messages (so never in the middle of a paint);
  // -1 when no count came. `line` gets the log line with the count per type.
  int GdiObjects(std::string* line = nullptr);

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
  Image Grab(int x = 0, int y = 0, int width = kScreenWidth, int height = kScreenHeight);
  Image Grab(const ScreenRect& r) { return Grab(r.x, r.y, r.width, r.height); }
  Rgb8 Pixel(int x, int y);
  bool SaveScreenshot(const std::string& path);

  std::vector<XWindowInfo> TopLevelWindows();
  std::optional<XWindowInfo> FindWindow(const std::string& name);

  // Runs t14probe.exe (a Windows helper) with `args` and returns its output;
  // see tests/e2e/probe/probe_win32.cpp for the commands.
  ProbeResult Probe(const std::vector<std::string>& args, Seconds timeout = Seconds(20));
  // Runs a Windows helper that checks the program's own code in a process of
  // its own and reports one line per check (probe/check_lines_win32.h):
  // `argv` after "wine", in the working folder, its output in
  // `<name>-stdout.txt`. Fails the test unless it ended within `timeout`
  // with every check passed; answers its output.
  std::string RunChecks(const std::vector<std::string>& argv, const std::string& name,
                        Seconds timeout = Seconds(120));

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
