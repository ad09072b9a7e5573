/*
 * Runs the program under Wine on a private X screen and lets a test drive it and see what it did.
 * SetUp must succeed before a start method is called, since those need its display and folders.
 * Input goes in through XTest; results come back from screen grabs, window lists, probe runs and
 * log.txt, which the waits poll. Counts such as InputOpens are therefore taken before the action
 * that should raise them. A watchdog thread shares the processes and folder paths with the test's
 * thread and ends the whole process when time runs out.
 */
#include "program_test.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "base/app_ids.h"
#include "base/layout.h"
#include "product_tables.h"

namespace fs = std::filesystem;

namespace e2e {

namespace {
// The watchdog's limit counts from here and not from SetUp, because ctest's limit covers the whole
// process.
const auto g_processStart = Clock::now();
}  // namespace

void ProgramTest::SetUp() {
  // Outside a test (a benchmark drives the fixture) there is no failure
  // folder and no watchdog.
  if (const ::testing::TestInfo* info =
          ::testing::UnitTest::GetInstance()->current_test_info()) {
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Slashes in a parameterized test's name would make nested folders: Sizes/Paint.Draws/0
    // becomes Sizes_Paint.Draws_0.
    for (char& c : name)
      if (c == '/') c = '_';
    m_failureDir = ArtifactsDir() + "/" + name;
    StartWatchdog();
  }
  ASSERT_TRUE(FileExists(DistDir() + "/tintalo14.exe"))
      << "no release folder at " << DistDir() << " (run make first)";
  ASSERT_TRUE(FileExists(CrossBinDir() + "/tintalo14-test.exe"))
      << "no test build in " << CrossBinDir();
  // The test's own copy of the run's template prefix (or a prefix the
  // fixture brings); its wineserver is the test's alone.
  ASSERT_FALSE(Prefix().empty()) << "no Wine prefix of the test's own";
  // An earlier test of this process may have left Wine processes behind; a
  // program still running there would make this test's start a second one.
  KillWine();
  if (Prefix() != OwnPrefix()) KillWineIn(Prefix());
  ASSERT_TRUE(m_x.Start(ScreenWidth(), ScreenHeight())) << "cannot start Xvfb";
  m_root = MakeTempDir("tintalo-e2e-");
  ASSERT_FALSE(m_root.empty());
  m_work = m_root + "/play";
  CopyTree(DistDir(), m_work);
  std::error_code ec;
  fs::copy_file(CrossBinDir() + "/tintalo14-test.exe", m_work + "/tintalo14-test.exe",
                fs::copy_options::overwrite_existing, ec);
  ASSERT_FALSE(ec) << ec.message();
}

// GoogleTest calls this even after a failed ASSERT in SetUp, so the display and m_root may not
// exist. The evidence is saved first, while the program is still on the screen and its files are
// in place.
void ProgramTest::TearDown() {
  // A benchmark drives the fixture outside any test: nothing to keep then.
  const std::string& dir = m_failureDir;
  if (!dir.empty()) RemoveTree(dir);  // what is there belongs to this run only
  if (!dir.empty() && HasFailure() && !m_root.empty()) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (m_x.display()) SaveScreenshot(dir + "/screenshot.png");
    CopyTree(m_root, dir);
    std::cout << "e2e: screenshot, log.txt and Wine's output of the failed test are in " << dir
              << "\n";
  }
  KillWine();
  if (Prefix() != OwnPrefix()) KillWineIn(Prefix());
  m_program.Kill();
  m_others.clear();
  m_x.Stop();
  RemoveTree(m_root);
  // Stopped last, so the limit also covers a teardown that hangs. The thread must be joined before
  // the fixture is destroyed, since destroying a joinable std::thread terminates the process.
  StopWatchdog();
}

// ctest ends a test that runs past its TIMEOUT with a signal, and nothing of
// the test's own teardown would run. So the harness keeps its own, shorter
// limit (TINTALO_E2E_TIMEOUT, set to ctest's, less a margin for the
// teardown) and, when it passes, does what TearDown does and ends the test
// as failed.
void ProgramTest::StartWatchdog() {
  const char* limitText = std::getenv("TINTALO_E2E_TIMEOUT");
  const double ctestLimit = limitText ? std::atof(limitText) : 0;
  if (ctestLimit <= 0) return;  // run by hand: no limit
  // The margin is an eighth of ctest's limit but at least 20 seconds: 120 leaves 100, and 400
  // leaves 350.
  const double limit = ctestLimit - std::max(20.0, ctestLimit / 8);
  const auto deadline = g_processStart + std::chrono::duration_cast<Clock::duration>(Seconds(limit));
  m_watchStop = false;
  m_watchdog = std::thread([this, deadline, limit] {
    std::unique_lock<std::mutex> lock(m_watchMutex);
    // The wait gives true once m_watchStop is set, even if that happened before it began, and
    // false when the deadline passes first.
    if (!m_watchWake.wait_until(lock, deadline, [this] { return m_watchStop; })) TimeOut(limit);
  });
}

void ProgramTest::StopWatchdog() {
  if (!m_watchdog.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(m_watchMutex);
    // Set under the mutex, so the change cannot fall between the watchdog's check of the flag and
    // its sleep, where the wake-up would be lost.
    m_watchStop = true;
  }
  m_watchWake.notify_all();
  m_watchdog.join();
}

// Runs on the watchdog's thread and does not return. The order matters: the fixture's own hook,
// then the screenshot and the files while the screen and m_root still exist, then the processes,
// and the folders last.
void ProgramTest::TimeOut(double limit) {
  std::cout << "e2e: FAILED: the test ran out of time (" << limit
            << " s); what it leaves is saved and every process it started is ended" << std::endl;
  OnTimeOut();
  // The test's thread owns the harness's X connection; this one opens its own.
  if (Display* own = XOpenDisplay(m_x.name().c_str())) {
    std::error_code ec;
    fs::create_directories(m_failureDir, ec);
    GrabScreen(own).SavePng(m_failureDir + "/screenshot.png");
    XCloseDisplay(own);
  }
  if (!m_root.empty() && !m_failureDir.empty()) CopyTree(m_root, m_failureDir);
  std::cout << "e2e: screenshot, log.txt and Wine's output of the failed test are in "
            << m_failureDir << std::endl;
  KillWine();
  if (Prefix() != OwnPrefix()) KillWineIn(Prefix());
  // Signal and not Kill, because the test's thread may be inside Wait on the same object.
  m_program.Signal();
  for (const auto& other : m_others) other->Signal();
  m_x.Signal();
  RemoveTree(m_root);
  RemoveOwnFiles();  // atexit handlers do not run after _Exit
  // Static objects are not destroyed either, which matters while the test's thread may still use
  // them; status 1 makes ctest count a failure.
  std::_Exit(1);
}

bool ProgramTest::StartProgram(const std::string& exe) {
  return m_program.Start({"wine", exe}, m_work, ProgramEnv(), m_root + "/wine-stdout.txt",
                         m_root + "/wine-stderr.txt");
}

// The Process is held by pointer, so the returned reference stays valid when m_others grows. The
// tag is the count after adding: the first extra start writes wine-stdout-1.txt.
Process& ProgramTest::StartAnother(const std::string& exe) {
  m_others.push_back(std::make_unique<Process>());
  Process& p = *m_others.back();
  std::string tag = std::to_string(m_others.size());
  p.Start({"wine", exe}, m_work, ProgramEnv(), m_root + "/wine-stdout-" + tag + ".txt",
          m_root + "/wine-stderr-" + tag + ".txt");
  return p;
}

void ProgramTest::ExpectMainWindowAtTheCorner() {
  std::optional<XWindowInfo> main = FindWindow("Tintalo 14");
  ASSERT_TRUE(main) << "no main window";
  EXPECT_EQ(main->x, 0);
  EXPECT_EQ(main->y, 0);
  EXPECT_EQ(main->width, kScreenWidth);
  EXPECT_EQ(main->height, kScreenHeight);
}

bool ProgramTest::WaitForMainWindow(Seconds timeout) {
  return WaitUntil(
      [&] {
        std::optional<XWindowInfo> w = FindWindow("Tintalo 14");
        if (!w || !w->mapped) return false;
        Image shot = Grab(0, 0, 1024, 768);
        // Samples 25 by 21 points; a picture whose lit pixels all lie between them does not count
        // as painted yet.
        for (int y = 4; y < 768; y += 37)
          for (int x = 4; x < 1024; x += 41)
            if (shot.At(x, y) != Rgb8{0, 0, 0}) return true;
        return false;
      },
      timeout);
}

// Each of the two waits gets the full timeout, so the default of 30 seconds can add up to 60.
bool ProgramTest::WaitForIntroInput(Seconds timeout) {
  return WaitForMainWindow(timeout) && WaitForLog(kIntroOpenLine, timeout);
}

void ProgramTest::StartToIntro() {
  ASSERT_TRUE(StartProgram()) << "cannot start the program under Wine";
  ASSERT_TRUE(WaitForIntroInput()) << "the intro never took input\n" << Log();
}

void ProgramTest::StartToColouring() {
  StartToIntro();
  // A failed ASSERT in StartToIntro returns only from that method, so the failure has to be asked
  // for here.
  if (HasFatalFailure()) return;
  // Counted before Enter is pressed: a later count might already include the new line, and the
  // last wait below would then run out.
  const size_t opens = InputOpens();
  Key("Return");
  ASSERT_TRUE(WaitForLog(kColouringLine)) << "the intro was not left\n" << Log();
  bool noPage = false;
  // Either outcome ends the wait, so a folder without a loadable page fails promptly and with its
  // own message.
  ASSERT_TRUE(WaitUntil(
      [&] {
        noPage = Log().find(kNoPageLine) != std::string::npos;
        return noPage || PageAreaShowsAPage();
      },
      Seconds(30)))
      << "the colouring screen never showed a page\n"
      << Log();
  ASSERT_FALSE(noPage) << "no page loads in this working folder, so the colouring screen cannot "
                          "show\n"
                       << Log();
  // Painted, and the input that came meanwhile thrown away: what is pressed
  // from now on arrives.
  ASSERT_TRUE(WaitForInputOpen(opens)) << "the colouring screen never took input\n" << Log();
}

// The id tells the two apart, since the main window has the same place and size.
std::optional<XWindowInfo> ProgramTest::EndingScreen() {
  const std::optional<XWindowInfo> main = FindWindow("Tintalo 14");
  for (const XWindowInfo& w : TopLevelWindows())
    if (w.mapped && w.x == 0 && w.y == 0 && w.width == kScreenWidth &&
        w.height == kScreenHeight && (!main || w.id != main->id))
      return w;
  return std::nullopt;
}

bool ProgramTest::WaitForEndingScreen(Seconds timeout) {
  return WaitUntil([&] { return EndingScreen().has_value(); }, timeout);
}

// An empty result has two causes: the ending screen did not come, which is recorded as a failure,
// or the program still ran 30 seconds after the click, which is not. Callers must check the value.
std::optional<int> ProgramTest::QuitThroughEndingScreen(const std::string& key) {
  Key(key);
  if (!WaitForEndingScreen()) {
    ADD_FAILURE() << key << " did not bring the ending screen\n" << Log();
    return std::nullopt;
  }
  ClickEndingQuit();
  return WaitExit(Seconds(30));
}

bool ProgramTest::PageAreaShowsAPage() {
  const Image page = Grab(kPageLeft, kPageTop, kPageWidth, kPageHeight);
  if (page.Empty()) return false;
  const Rgb8 pattern = {kPatternRed, kPatternGreen, kPatternBlue};
  // The intro shows its pattern where the page's corners are.
  for (const auto& [x, y] : {std::pair{0, 0}, {kPageWidth - 1, 0}, {0, kPageHeight - 1},
                            {kPageWidth - 1, kPageHeight - 1}})
    if (page.At(kPageLeft + x, kPageTop + y) == pattern) return false;
  // Tests every 13th column of every 11th row against PageColors[0] up to and including
  // PageColors[kEmptyValue]; the first colour outside the table settles the answer.
  for (int y = 0; y < kPageHeight; y += 11)
    for (int x = 0; x < kPageWidth; x += 13) {
      const Rgb8 p = page.At(kPageLeft + x, kPageTop + y);
      bool inTable = false;
      for (int v = 0; v <= kEmptyValue && !inTable; ++v) inTable = p == FromPage(PageColors[v]);
      if (!inTable) return false;
    }
  return true;
}

bool ProgramTest::WaitForLog(const std::string& text, Seconds timeout) {
  return WaitUntil([&] { return Log().find(text) != std::string::npos; }, timeout);
}

bool ProgramTest::WaitForInputOpen(size_t before, Seconds timeout) {
  return WaitUntil([&] { return InputOpens() > before; }, timeout);
}

size_t ProgramTest::PressedDraws(int id) const {
  // The words on both sides of the id keep a count for button 1 from taking in lines for button
  // 11.
  return Occurrences(Log(), "TestBuild : WM_DRAWITEM " + std::to_string(id) + " pressed");
}

bool ProgramTest::WaitForPressed(int id, size_t before, Seconds timeout) {
  return WaitUntil([&] { return PressedDraws(id) > before; }, timeout);
}

bool ProgramTest::SyncWithProgram(Seconds timeout) {
  // A fresh number for each call keeps the line of an earlier marker from satisfying this wait.
  // The line end in the search text also keeps sync 1 from matching sync 12.
  static int next = 0;
  const std::string n = std::to_string(++next);
  if (Probe({"post", "32783", n, "0"}).exit_code != 0) return false;  // WM_APP + 15
  return WaitForLog("TestBuild : sync " + n + "\r\n", timeout);
}

int ProgramTest::GdiObjects(std::string* line) {
  constexpr char kLine[] = "TestBuild : GDI objects ";
  // The request carries no number, so its answer is known by the count of such lines growing;
  // rfind then picks the latest.
  const size_t before = Occurrences(Log(), kLine);
  if (Probe({"message", "32782", "0", "0"}).exit_code != 0) return -1;  // WM_APP + 14
  if (!WaitUntil([&] { return Occurrences(Log(), kLine) > before; }, Seconds(20))) return -1;
  const std::string log = Log();
  const size_t at = log.rfind(kLine);
  std::string found = log.substr(at, log.find('\n', at) - at);
  if (!found.empty() && found.back() == '\r') found.pop_back();
  if (line) *line = found;
  // Reads the number right after the fixed text and stops at the first character that is not a
  // digit.
  return std::atoi(found.c_str() + std::strlen(kLine));
}

void ProgramTest::SendAtOnce(const std::vector<InputStep>& steps) {
  Display* d = m_x.display();
  // A keysym leads to a key, not to a shift state: "Q" sends the same key as "q". Shift has to be
  // sent as a key of its own.
  auto code = [&](const std::string& name) {
    KeySym sym = XStringToKeysym(name.c_str());
    return sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
  };
  for (const InputStep& step : steps) {
    if (!step.key.empty()) {
      XTestFakeKeyEvent(d, code(step.key), True, CurrentTime);
      XTestFakeKeyEvent(d, code(step.key), False, CurrentTime);
    } else {
      XTestFakeMotionEvent(d, 0, step.x, step.y, CurrentTime);
      XTestFakeButtonEvent(d, 1, True, CurrentTime);
      XTestFakeButtonEvent(d, 1, False, CurrentTime);
    }
  }
  XSync(d, False);
}

void ProgramTest::Key(const std::string& keysym, const std::vector<std::string>& modifiers) {
  Display* d = m_x.display();
  auto code = [&](const std::string& name) {
    KeySym sym = XStringToKeysym(name.c_str());
    return sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
  };
  for (const std::string& m : modifiers) XTestFakeKeyEvent(d, code(m), True, CurrentTime);
  XTestFakeKeyEvent(d, code(keysym), True, CurrentTime);
  XSync(d, False);
  XTestFakeKeyEvent(d, code(keysym), False, CurrentTime);
  // Released in reverse order, as a hand would: for Alt_L with F4 the events are Alt_L down, F4
  // down, F4 up, Alt_L up.
  for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
    XTestFakeKeyEvent(d, code(*m), False, CurrentTime);
  XSync(d, False);
}

void ProgramTest::MoveMouse(int x, int y) {
  XTestFakeMotionEvent(m_x.display(), 0, x, y, CurrentTime);
  // XSync returns once the X server has handled the event, not the program, so a test still has to
  // wait for the effect.
  XSync(m_x.display(), False);
}

void ProgramTest::Click(int x, int y) {
  MoveMouse(x, y);
  XTestFakeButtonEvent(m_x.display(), 1, True, CurrentTime);
  XSync(m_x.display(), False);
  XTestFakeButtonEvent(m_x.display(), 1, False, CurrentTime);
  XSync(m_x.display(), False);
}

Image ProgramTest::Grab(int x, int y, int width, int height) {
  Image image = GrabRoot(m_x.display(), x, y, width, height);
  if (image.Empty())
    ADD_FAILURE() << "the screen grab at (" << x << ", " << y << "), " << width << " by "
                  << height << " failed";
  return image;
}

Rgb8 ProgramTest::Pixel(int x, int y) {
  Image one = Grab(x, y, 1, 1);
  return one.Empty() ? Rgb8{0, 0, 0} : one.pixels[0];
}

bool ProgramTest::SaveScreenshot(const std::string& path) {
  return GrabScreen(m_x.display()).SavePng(path);
}

std::vector<XWindowInfo> ProgramTest::TopLevelWindows() { return e2e::TopLevelWindows(m_x.display()); }

// A mapped window wins over an unmapped one of the same name, wherever it stands in the list.
// Callers that need it visible must still check mapped.
std::optional<XWindowInfo> ProgramTest::FindWindow(const std::string& name) {
  for (const XWindowInfo& w : TopLevelWindows())
    if (w.name == name && w.mapped) return w;
  for (const XWindowInfo& w : TopLevelWindows())
    if (w.name == name) return w;
  return std::nullopt;
}

ProbeResult ProgramTest::Probe(const std::vector<std::string>& args, Seconds timeout) {
  ProbeResult result;
  std::string out = m_root + "/probe-stdout.txt";
  std::remove(out.c_str());
  std::vector<std::string> argv = {"wine", CrossBinDir() + "/t14probe.exe"};
  argv.insert(argv.end(), args.begin(), args.end());
  Process p;
  if (!p.Start(argv, m_work, ProgramEnv(), out, m_root + "/probe-stderr.txt")) return result;
  std::optional<int> code = p.Wait(timeout);
  // A probe that ran out of time gives -1, as one that could not start does, but out then holds
  // what it had written so far.
  result.exit_code = code ? *code : -1;
  result.out = ReadFile(out);
  while (!result.out.empty() && (result.out.back() == '\n' || result.out.back() == '\r'))
    result.out.pop_back();
  return result;
}

std::string ProgramTest::RunChecks(const std::vector<std::string>& argv, const std::string& name,
                                   Seconds timeout) {
  const std::string out = WorkPath(name + "-stdout.txt"), err = WorkPath(name + "-stderr.txt");
  std::vector<std::string> command = {"wine"};
  command.insert(command.end(), argv.begin(), argv.end());
  Process p;
  if (!p.Start(command, m_work, ProgramEnv(), out, err)) {
    ADD_FAILURE() << "cannot start " << argv.at(0);
    return {};
  }
  const std::optional<int> code = p.Wait(timeout);
  const std::string said = ReadFile(out);
  // A pass needs both exit code 0 and a line that starts with "0 failed"; the line feed in the
  // search keeps "10 failed" from matching. These failures are not fatal, so the caller still gets
  // the output.
  if (!code)
    ADD_FAILURE() << argv.at(0) << " did not end\n" << said;
  else if (*code != 0 || said.find("\n0 failed") == std::string::npos)
    ADD_FAILURE() << argv.at(0) << " ended with " << *code << "\n" << said << ReadFile(err);
  return said;
}

}  // namespace e2e
