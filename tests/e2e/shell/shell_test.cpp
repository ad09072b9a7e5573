// The program's spine under Wine: the intro, leaving it, the single
// instance, printer.dta and closing.
#include <sys/stat.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "harness.h"
#include "page/page_colors.h"
#include "base/app_ids.h"
#include "base/layout.h"

namespace {

using e2e::Rgb8;
using e2e::Seconds;

using e2e::kColouringLine;
constexpr char kFirstPageFile[] = "SaveTintalo14/p0003.t14";

class ShellTest : public e2e::ProgramTest {
 protected:
  bool MessageBoxShown(std::string* text = nullptr) {
    e2e::ProbeResult box = Probe({"msgbox", "Tintalo"});
    if (text) *text = box.out;
    return box.exit_code == 0;
  }

  std::string State() { return Probe({"state"}).out; }

  // Clicks into an empty area of the page and waits until it has the
  // selected colour (29 at start).
  void ColourOneArea(int colourNumber = 29) {
    const Rgb8 empty = e2e::FromPage(PageColors[kEmptyValue]);
    const Rgb8 colour = e2e::FromPage(PageColors[colourNumber]);
    e2e::Image page = Grab(kPageLeft, kPageTop, kPageWidth, kPageHeight);
    int at_x = -1, at_y = -1;
    for (int y = kPageTop + 20; y < kPageTop + kPageHeight && at_x < 0; y += 7)
      for (int x = kPageLeft + 20; x < kPageLeft + kPageWidth; x += 7)
        if (page.At(x, y) == empty && page.At(x + 2, y) == empty && page.At(x, y + 2) == empty) {
          at_x = x;
          at_y = y;
          break;
        }
    ASSERT_GE(at_x, 0) << "no empty area on the page";
    const size_t opens = InputOpens();
    Click(at_x, at_y);
    ASSERT_TRUE(e2e::WaitUntil([&] { return Pixel(at_x, at_y) == colour; }, Seconds(30)))
        << "colour " << colourNumber << " " << colour << ": the area at (" << at_x << ", " << at_y
        << ") did not fill; it shows " << Pixel(at_x, at_y);
    // The window takes input again once the fill has ended and its input is
    // thrown away.
    ASSERT_TRUE(WaitForInputOpen(opens)) << Log();
  }

  // Waits for the ending screen, on the X side only: no probe may start
  // between a screen appearing and the click that follows.
  bool EndingScreenShown(Seconds timeout = Seconds(30)) { return WaitForEndingScreen(timeout); }

  // Visible dialogs owned by the main window (the probe lists class,
  // caption, enabled, owned-by-main per window).
  int OwnedDialogs() {
    int n = 0;
    std::istringstream lines(Probe({"windows"}).out);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind("#32770\t", 0) == 0 && line.size() >= 2 &&
          line.compare(line.size() - 2, 2, "\t1") == 0)
        ++n;
    }
    return n;
  }

  // Alt+F4 on the colouring screen (taking input), and the ending screen.
  bool CloseWithAltF4() {
    Key("F4", {"Alt_L"});
    return EndingScreenShown(Seconds(30));
  }

  // The page area shows an uncoloured page: outline and empty pixels only,
  // mostly empty.
  bool PageShown() {
    e2e::Image page = Grab(kPageLeft, kPageTop, kPageWidth, kPageHeight);
    const Rgb8 outline = e2e::FromPage(PageColors[kOutlineValue]);
    const Rgb8 empty = e2e::FromPage(PageColors[kEmptyValue]);
    int samples = 0, empties = 0;
    for (int y = kPageTop + 3; y < kPageTop + kPageHeight; y += 17)
      for (int x = kPageLeft + 3; x < kPageLeft + kPageWidth; x += 19) {
        Rgb8 p = page.At(x, y);
        if (p != outline && p != empty) return false;
        ++samples;
        empties += p == empty;
      }
    return empties * 2 > samples;
  }
};

TEST_F(ShellTest, FirstPaintShowsTheIntro) {
  StartToIntro();
  ExpectMainWindowAtTheCorner();
  // Still in the intro: the state has not moved on and nothing was written.
  EXPECT_TRUE(WaitForLog("Time Message")) << Log();
  EXPECT_EQ(Log().find("WM_PAINT"), std::string::npos) << Log();
  // The switch to 1024 by 768 at 32 bits went through.
  for (const char* failure : {"DirectDrawCreateEx", "SetCooperativeLevel", "SetDisplayMode"})
    EXPECT_EQ(Log().find(failure), std::string::npos) << Log();
  EXPECT_FALSE(e2e::FileExists(WorkPath("printer.dta")));
  EXPECT_EQ(State().rfind("found=1 iconic=0 enabled=1 visible=1", 0), 0u) << State();
  // The intro is painted over the whole window, corner to corner.
  e2e::Image shot = Grab();
  EXPECT_NE(shot.At(2, 2), (Rgb8{0, 0, 0}));
  EXPECT_NE(shot.At(1021, 765), (Rgb8{0, 0, 0}));
  EXPECT_TRUE(program().Running());
}

class IntroKeyTest : public ShellTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(IntroKeyTest, LeavesTheIntroForColouring) {
  StartToIntro();
  e2e::Image intro = Grab();
  Key(GetParam());
  ASSERT_TRUE(WaitForLog(kColouringLine)) << Log();
  EXPECT_TRUE(e2e::FileExists(WorkPath("printer.dta")));
  bool noPage = false;
  ASSERT_TRUE(e2e::WaitUntil(
      [&] {
        if (PageShown()) return true;
        noPage = Log().find(e2e::kNoPageLine) != std::string::npos;
        return noPage;
      },
      Seconds(20)))
      << "neither the first page nor the missing-pages message appeared";
  ASSERT_FALSE(noPage) << "no page loads, so the colouring screen cannot show\n" << Log();
  // Whatever the key was to start has been done.
  ASSERT_TRUE(SyncWithProgram()) << Log();
  EXPECT_FALSE(MessageBoxShown());
  EXPECT_TRUE(program().Running());
  e2e::Image now = Grab();
  EXPECT_NE(now.pixels, intro.pixels);
}

INSTANTIATE_TEST_SUITE_P(Keys, IntroKeyTest, ::testing::Values("Return", "space"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

TEST_F(ShellTest, SecondStartEndsWithZeroAndFirstRunsOn) {
  StartToIntro();
  e2e::Process& second = StartAnother();
  std::optional<int> code = second.Wait(Seconds(30));
  ASSERT_TRUE(code) << "the second start did not end";
  EXPECT_EQ(*code, 0);
  EXPECT_TRUE(program().Running());
  EXPECT_EQ(State().rfind("found=1 iconic=0 enabled=1 visible=1", 0), 0u) << State();
  // The log belongs to the first instance: the second never restarts it.
  EXPECT_EQ(Log().rfind("0:  Log file for Tintalo: ", 0), 0u);
}

TEST_F(ShellTest, TwoStartsAtOnceLeaveOneRunning) {
  ASSERT_TRUE(StartProgram());
  e2e::Process& other = StartAnother();
  // Whichever lost the race ends with 0; the other shows its window.
  std::optional<int> code;
  ASSERT_TRUE(e2e::WaitUntil(
      [&] {
        code = other.Wait(Seconds(0));
        if (!code) code = program().Wait(Seconds(0));
        return code.has_value();
      },
      Seconds(40)))
      << "neither start ended";
  EXPECT_EQ(*code, 0);
  EXPECT_TRUE(WaitForMainWindow());
  EXPECT_TRUE(program().Running() != other.Running()) << "exactly one keeps running";
}

TEST_F(ShellTest, SecondStartRestoresEnablesAndRaisesTheFirst) {
  StartToIntro();
  ASSERT_EQ(Probe({"minimize"}).exit_code, 0);
  ASSERT_EQ(Probe({"disable"}).exit_code, 0);
  ASSERT_TRUE(e2e::WaitUntil(
      [&] { return State().find("iconic=1 enabled=0") != std::string::npos; }, Seconds(10)))
      << State();
  e2e::Process& second = StartAnother();
  std::optional<int> code = second.Wait(Seconds(30));
  ASSERT_TRUE(code) << "the second start did not end";
  EXPECT_EQ(*code, 0);
  // Only the shared section tells the second process which window to wake.
  EXPECT_TRUE(e2e::WaitUntil(
      [&] { return State().rfind("found=1 iconic=0 enabled=1 visible=1 foreground=1", 0) == 0; },
      Seconds(10)))
      << State();
  EXPECT_TRUE(program().Running());
}

// "printer.dta" as leaving the intro finds it: missing, it is made with four
// zero bytes; there already (longer than four bytes and not zero, read-only,
// or a folder of that name), nothing cuts or rewrites it. Either way the
// colouring screen comes up as usual.
struct PrinterDtaCase {
  const char* name;
  const char* key;  // what leaves the intro
  bool (*prepare)(const std::string& path);
  bool (*unchanged)(const std::string& path);  // nullptr: made with four zero bytes
};

const std::string kOddDta = std::string("\x07\x00\xff\x80tail", 8);
const std::string kReadOnlyDta = std::string("\x05\x00\x00\x00", 4);

const PrinterDtaCase kPrinterDtaCases[] = {
    {"Missing", "Return", [](const std::string&) { return true; }, nullptr},
    {"LongAndNotZero", "space", [](const std::string& p) { return e2e::WriteFile(p, kOddDta); },
     [](const std::string& p) { return e2e::ReadFile(p) == kOddDta; }},
    {"ReadOnly", "Return",
     [](const std::string& p) {
       return e2e::WriteFile(p, kReadOnlyDta) && chmod(p.c_str(), 0444) == 0;
     },
     [](const std::string& p) {
       struct stat st = {};
       return e2e::ReadFile(p) == kReadOnlyDta && stat(p.c_str(), &st) == 0 &&
              (st.st_mode & 0777) == 0444;
     }},
    {"Folder", "Return", [](const std::string& p) { return std::filesystem::create_directory(p); },
     [](const std::string& p) {
       return std::filesystem::is_directory(p) && std::filesystem::is_empty(p);
     }},
};

void PrintTo(const PrinterDtaCase& c, std::ostream* out) { *out << c.name; }

class PrinterDtaTest : public ShellTest, public ::testing::WithParamInterface<PrinterDtaCase> {};

TEST_P(PrinterDtaTest, LeavingTheIntroMakesItOrLeavesItAsItWas) {
  const PrinterDtaCase& c = GetParam();
  const std::string dta = WorkPath("printer.dta");
  ASSERT_TRUE(c.prepare(dta));
  StartToIntro();
  if (HasFatalFailure()) return;
  Key(c.key);
  ASSERT_TRUE(WaitForLog(kColouringLine)) << Log();
  EXPECT_TRUE(e2e::WaitUntil([&] { return PageAreaShowsAPage(); }, Seconds(20)))
      << "the first page did not come up\n"
      << Log();
  if (c.unchanged) {
    EXPECT_TRUE(c.unchanged(dta)) << "printer.dta changed";
  } else {
    EXPECT_EQ(e2e::ReadFile(dta), std::string(4, '\0'));
  }
}

INSTANTIATE_TEST_SUITE_P(States, PrinterDtaTest, ::testing::ValuesIn(kPrinterDtaCases),
                         [](const ::testing::TestParamInfo<PrinterDtaCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(ShellTest, AltF4ShowsTheEndingScreenAndEndsWithZeroWithoutSaving) {
  StartToColouring();
  if (HasFatalFailure()) return;
  const std::string before = e2e::ReadFile(WorkPath(kFirstPageFile));
  ASSERT_FALSE(before.empty());
  ColourOneArea();
  ASSERT_TRUE(CloseWithAltF4()) << Probe({"windows"}).out;
  EXPECT_TRUE(program().Running());
  // While the ending screen is up the main window ignores commands: a queued
  // Quit must not save, a second close must not stack a second screen.
  ASSERT_EQ(Probe({"command", std::to_string(ID_QUIT)}).exit_code, 0);
  ASSERT_EQ(Probe({"post", "16", "0", "0"}).exit_code, 0);  // WM_CLOSE
  ASSERT_EQ(Probe({"command", std::to_string(ID_INFO)}).exit_code, 0);
  // Taken after everything posted before it: the three have been handled.
  ASSERT_TRUE(SyncWithProgram()) << Log();
  EXPECT_EQ(OwnedDialogs(), 1) << Probe({"windows"}).out;
  ClickEndingQuit();
  std::optional<int> code = WaitExit(Seconds(30));
  ASSERT_TRUE(code) << "the program did not end after Quit on the ending screen";
  EXPECT_EQ(*code, 0);
  EXPECT_FALSE(FindWindow("Tintalo 14"));
  // Closing through the system keeps the file as it was.
  EXPECT_EQ(e2e::ReadFile(WorkPath(kFirstPageFile)), before);
}

TEST_F(ShellTest, QuitCommandSavesThePageBeforeTheEndingScreen) {
  StartToColouring();
  if (HasFatalFailure()) return;
  const std::string before = e2e::ReadFile(WorkPath(kFirstPageFile));
  ColourOneArea();
  ASSERT_EQ(Probe({"command", std::to_string(ID_QUIT)}).exit_code, 0);
  ASSERT_TRUE(EndingScreenShown()) << Probe({"windows"}).out;
  const std::string saved = e2e::ReadFile(WorkPath(kFirstPageFile));
  EXPECT_FALSE(saved.empty());
  EXPECT_NE(saved, before);
  ClickEndingQuit();
  std::optional<int> code = WaitExit(Seconds(30));
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(e2e::ReadFile(WorkPath(kFirstPageFile)), saved);
}

TEST_F(ShellTest, ShippedProgramWritesNoLog) {
  ASSERT_TRUE(StartProgram("tintalo14.exe"));
  ASSERT_TRUE(WaitForMainWindow());
  // No log, so no sign of when the intro has the keyboard: Enter again until
  // the intro is left (the colouring screen ignores it).
  ASSERT_TRUE(e2e::WaitUntil(
      [&] {
        Key("Return");
        return e2e::WaitUntil([&] { return e2e::FileExists(WorkPath("printer.dta")); },
                              Seconds(2));
      },
      Seconds(60), std::chrono::milliseconds(0)))
      << "Enter never left the intro";
  // Without the test build's log there is no sign of when the colouring
  // screen takes keys, so it is closed the way the system closes it.
  ASSERT_EQ(Probe({"post", "16", "0", "0"}).exit_code, 0);  // WM_CLOSE
  ASSERT_TRUE(WaitForEndingScreen()) << Probe({"windows"}).out;
  ClickEndingQuit();
  std::optional<int> code = WaitExit(Seconds(30));
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0);
  EXPECT_FALSE(e2e::FileExists(WorkPath("log.txt")));
}

TEST_F(ShellTest, TabAndSwatchCommandsPickTheFillColour) {
  StartToColouring();
  if (HasFatalFailure()) return;
  struct Case {
    int group, swatch, colour;
  } cases[] = {
      {7, 27, 224},  // last tab, last swatch
      {0, 0, 1},
      {3, 2, 87},  // 28 x 3 + 2 + 1
  };
  for (const Case& c : cases) {
    // Tab first, then swatch, as a child would click them.
    ASSERT_EQ(Probe({"command", std::to_string(ID_GROUP_FIRST + c.group)}).exit_code, 0);
    ASSERT_EQ(Probe({"command", std::to_string(ID_SWATCH_FIRST + c.swatch)}).exit_code, 0);
    ColourOneArea(c.colour);
    if (HasFatalFailure()) return;
  }
  // Changing only the tab keeps the swatch: swatch 2 of tab 5.
  ASSERT_EQ(Probe({"command", std::to_string(ID_GROUP_FIRST + 5)}).exit_code, 0);
  ColourOneArea(28 * 5 + 2 + 1);
}

TEST_F(ShellTest, EndOfSessionSavesTheColouredPage) {
  StartToColouring();
  if (HasFatalFailure()) return;
  const std::string before = e2e::ReadFile(WorkPath(kFirstPageFile));
  ColourOneArea();
  EXPECT_EQ(e2e::ReadFile(WorkPath(kFirstPageFile)), before) << "saved before the session ended";
  ASSERT_EQ(Probe({"endsession"}).exit_code, 0);
  EXPECT_TRUE(WaitForLog("WM_ENDSESSION : SaveBMP 1")) << Log();
  const std::string after = e2e::ReadFile(WorkPath(kFirstPageFile));
  EXPECT_FALSE(after.empty());
  EXPECT_NE(after, before);
}

// On a screen that is not 1024 by 768 the program switches the display to
// 1024 by 768 for as long as it runs, or, where the switch is refused (as
// Xvfb refuses it), logs that and runs on in the current mode. Either way its
// window is at (0, 0), 1024 by 768, and after the end the screen has its old
// size. What this X server does is checked; the other way is not seen here.
class LargeScreenTest : public ShellTest {
 protected:
  int ScreenWidth() const override { return 1280; }
  int ScreenHeight() const override { return 1024; }
};

TEST_F(LargeScreenTest, WindowIsAtTheCornerAndTheOldModeIsBackAfterTheEnd) {
  StartToIntro();
  if (HasFatalFailure()) return;
  ExpectMainWindowAtTheCorner();
  const bool refused = Log().find("SetDisplayMode") != std::string::npos;
  const std::pair<int, int> running = x().Size();
  std::cout << "display mode while running: " << running.first << "x" << running.second
            << (refused ? " (switch refused)" : " (switched)") << "\n";
  if (refused) {
    EXPECT_EQ(running, std::make_pair(1280, 1024)) << "refused, yet the mode changed";
  } else {
    EXPECT_EQ(running, std::make_pair(kScreenWidth, kScreenHeight)) << "no switch, nothing logged";
  }
  ASSERT_TRUE(CloseWithAltF4()) << Probe({"windows"}).out;
  ClickEndingQuit();
  std::optional<int> code = WaitExit(Seconds(30));
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0);
  EXPECT_TRUE(e2e::WaitUntil([&] { return x().Size() == std::make_pair(1280, 1024); }, Seconds(10)))
      << x().Size().first << "x" << x().Size().second;
}

}  // namespace
