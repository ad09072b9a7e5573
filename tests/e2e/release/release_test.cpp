// The release program as a parent's PC runs it. A winmm.dll or ddraw.dll
// dropped beside it is never loaded, while the system's own still switch the
// display and run the music timer; without them it runs on silently in the
// current mode; and on a display at 144 DPI its window still covers 1024 by
// 768 screen pixels with the page shown pixel for pixel.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "harness.h"
#include "page/load_pages.h"
#include "page_screen.h"
#include "base/app_ids.h"
#include "base/layout.h"

namespace {

using e2e::Seconds;

constexpr char kMarker[] = "planted-dll-loaded.txt";
constexpr char kColouringLine[] = "WM_PAINT : pageCounter.GetPageNumber() 0";
constexpr char kFirstPage[] = "SaveTintalo14/p0003.t14";
constexpr unsigned kWmActivateApp = 0x001C;
const char* const kDisplayFailures[] = {"DirectDrawCreateEx", "SetCooperativeLevel",
                                        "SetDisplayMode"};
const char* const kPlantedNames[] = {"winmm.dll", "ddraw.dll"};

class ReleaseTest : public e2e::ProgramTest {
 protected:
  // Wine's own DLLs are builtin and win over a file in the program's folder
  // unless told otherwise; "n,b" makes it look for a native DLL first, in
  // the order Windows searches, so a planted one is found where Windows
  // would find it.
  virtual std::string DllOverrides() const { return "mscoree,mshtml=;winmm,ddraw=n,b"; }
  std::vector<std::string> ProgramEnv() const override {
    std::vector<std::string> env = e2e::ProgramTest::ProgramEnv();
    for (std::string& v : env)
      if (v.rfind("WINEDLLOVERRIDES=", 0) == 0) v = "WINEDLLOVERRIDES=" + DllOverrides();
    return env;
  }

  // Puts the stand-in DLL into the program's folder under both names.
  void PlantDlls() {
    const std::string planted = e2e::CrossBinDir() + "/t14planted.dll";
    ASSERT_TRUE(e2e::FileExists(planted)) << "no " << planted << " (run make first)";
    const std::string bytes = e2e::ReadFile(planted);
    for (const char* name : kPlantedNames) ASSERT_TRUE(e2e::WriteFile(WorkPath(name), bytes));
  }
  // The paths the planted DLL wrote, in lower case (Windows names are not).
  std::string Marker() const {
    std::string text = e2e::ReadFile(WorkPath(kMarker));
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }

  // Leaves the intro with Enter and waits until the page area shows the
  // first page file exactly, pixel for pixel.
  void ExpectFirstPageOneToOne(bool testBuild = true) {
    LoadPages expected;
    ASSERT_EQ(expected.LoadCOL(WorkPath(kFirstPage).c_str()), 1);
    int wrong = -1;
    auto pageShown = [&] {
      wrong = e2e::PageMismatches(Grab(kPageLeft, kPageTop, kPageWidth, kPageHeight), expected);
      return wrong == 0;
    };
    if (testBuild) {
      // Enter once the intro says it takes it.
      ASSERT_TRUE(WaitForIntroInput()) << "the intro never took input\n" << Log();
      Key("Return");
      ASSERT_TRUE(WaitForLog(kColouringLine)) << Log();
      EXPECT_TRUE(e2e::WaitUntil(pageShown, Seconds(20)))
          << wrong << " pixels of the page area differ from " << kFirstPage;
    } else {
      // The shipped program gives no sign of when the intro has the keyboard:
      // Enter again until the page shows (the colouring screen ignores it).
      EXPECT_TRUE(e2e::WaitUntil(
          [&] {
            Key("Return");
            return e2e::WaitUntil(pageShown, Seconds(2));
          },
          Seconds(60), std::chrono::milliseconds(0)))
          << wrong << " pixels of the page area differ from " << kFirstPage;
    }
  }

  // "CMidiPlayer::StopTimer : timer T stopped after N periods": the largest N.
  long PeriodsAtStop() {
    static const std::regex stop("CMidiPlayer::StopTimer : timer [0-9]+ stopped after ([0-9]+) ");
    long most = -1;
    const std::string log = Log();
    for (auto it = std::sregex_iterator(log.begin(), log.end(), stop); it != std::sregex_iterator();
         ++it)
      most = std::max(most, std::stol((*it)[1]));
    return most;
  }
};

// The control: a program that imports both DLLs statically, as this one
// once did, loads the planted copies from its own folder under this Wine.
TEST_F(ReleaseTest, PlantedDllsAreLoadedByAProgramThatImportsThem) {
  PlantDlls();
  const std::string control = e2e::CrossBinDir() + "/t14staticimports.exe";
  ASSERT_TRUE(e2e::FileExists(control)) << "no " << control;
  ASSERT_TRUE(e2e::WriteFile(WorkPath("t14staticimports.exe"), e2e::ReadFile(control)));
  ASSERT_TRUE(StartProgram("t14staticimports.exe"));
  std::optional<int> code = WaitExit(Seconds(60));
  ASSERT_TRUE(code) << "the control program did not end";
  const std::string marker = Marker();
  for (const char* name : kPlantedNames)
    EXPECT_NE(marker.find(name), std::string::npos) << name << " was not loaded:\n" << marker;
}

TEST_F(ReleaseTest, TestBuildLoadsOnlyTheSystemDllsAndStillSwitchesAndPlays) {
  PlantDlls();
  ASSERT_TRUE(StartProgram());
  ASSERT_TRUE(WaitForMainWindow()) << "the main window never appeared\n" << Log();
  ASSERT_TRUE(WaitForLog("CMidiPlayer::Play : timer")) << "the music never started\n" << Log();
  // The display mode switch went through DirectDraw.
  for (const char* failure : kDisplayFailures)
    EXPECT_EQ(Log().find(failure), std::string::npos) << Log();
  EXPECT_EQ(Log().find("LoadSystemDlls"), std::string::npos) << Log();
  ExpectMainWindowAtTheCorner();
  // The multimedia timer runs: each stop reports the periods played so far.
  // Deactivate until a stop reports some; activate again in between.
  EXPECT_TRUE(e2e::WaitUntil(
      [&] {
        Probe({"message", std::to_string(kWmActivateApp), "0", "0"});
        if (PeriodsAtStop() > 0) return true;
        Probe({"message", std::to_string(kWmActivateApp), "1", "0"});
        return false;
      },
      Seconds(60), std::chrono::milliseconds(200)))
      << "no timer period ran\n"
      << Log();
  EXPECT_TRUE(program().Running());
  EXPECT_EQ(Marker(), "");
}

TEST_F(ReleaseTest, ShippedProgramLoadsNoPlantedDll) {
  PlantDlls();
  ASSERT_TRUE(StartProgram("tintalo14.exe"));
  ASSERT_TRUE(WaitForMainWindow()) << "the main window never appeared";
  ExpectMainWindowAtTheCorner();
  ExpectFirstPageOneToOne(false);  // the shipped program writes no log
  EXPECT_TRUE(program().Running());
  EXPECT_EQ(Marker(), "");
}

TEST_F(ReleaseTest, PageToolLoadsNoPlantedDll) {
  PlantDlls();
  ASSERT_TRUE(e2e::FileExists(WorkPath("tintalo-pages.exe")))
      << "no tintalo-pages.exe in the release";
  e2e::Process tool;
  const std::string out = WorkPath("tool-stdout.txt");
  ASSERT_TRUE(tool.Start({"wine", "tintalo-pages.exe", "info", kFirstPage}, WorkDir(), ProgramEnv(),
                         out, WorkPath("tool-stderr.txt")));
  std::optional<int> code = tool.Wait(Seconds(60));
  ASSERT_TRUE(code) << "the page tool did not end";
  EXPECT_EQ(*code, 0) << e2e::ReadFile(WorkPath("tool-stderr.txt"));
  EXPECT_NE(e2e::ReadFile(out).find("844"), std::string::npos) << e2e::ReadFile(out);
  EXPECT_EQ(Marker(), "");
}

// Without the system's winmm.dll and ddraw.dll (Wine told not to load them)
// the program logs why, stays in the current mode and is silent, and the
// child can still colour.
class MissingSystemDllsTest : public ReleaseTest {
 protected:
  std::string DllOverrides() const override { return "mscoree,mshtml,winmm,ddraw="; }
};

TEST_F(MissingSystemDllsTest, ProgramLogsThemAndRunsWithoutDisplaySwitchAndMusic) {
  ASSERT_TRUE(StartProgram());
  ASSERT_TRUE(WaitForMainWindow()) << "the main window never appeared\n" << Log();
  const std::string log = Log();
  for (const char* name : kPlantedNames) {
    size_t at = log.find(std::string("LoadSystemDlls : ") + name);
    ASSERT_NE(at, std::string::npos) << name << "\n" << log;
    // The next line gives the system's reason.
    size_t next = log.find('\n', at);
    ASSERT_NE(next, std::string::npos) << log;
    std::string reason = log.substr(next + 1, log.find('\n', next + 1) - next - 1);
    EXPECT_EQ(reason.find("LogLastError: "), reason.find(':') + 3) << log;
  }
  EXPECT_NE(log.find("DirectDrawCreateEx"), std::string::npos) << log;
  ExpectMainWindowAtTheCorner();
  ExpectFirstPageOneToOne();
  EXPECT_TRUE(program().Running());
}

// A prefix of the test's own with the display at 144 DPI (150 %). Wine
// treats every program as DPI aware and never stretches a window, with or
// without the manifest; so under Wine this holds the program to its geometry
// at that scale, and the manifest test above is what holds the declaration
// that keeps Windows from stretching it.
class HighDpiTest : public ReleaseTest {
 protected:
  void SetUp() override {
    m_prefix = e2e::MakeTempDir("tintalo-e2e-dpi-prefix-");
    ASSERT_FALSE(m_prefix.empty());
    ASSERT_TRUE(e2e::CreatePrefix(m_prefix)) << "cannot make a Wine prefix in " << m_prefix;
    ReleaseTest::SetUp();
    if (HasFatalFailure()) return;
    e2e::Process reg;
    ASSERT_TRUE(reg.Start({"wine", "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels",
                           "/t", "REG_DWORD", "/d", "144", "/f"},
                          WorkDir(), ProgramEnv(), "", ""));
    std::optional<int> code = reg.Wait(Seconds(60));
    ASSERT_TRUE(code && *code == 0) << "reg add LogPixels failed";
  }
  void TearDown() override {
    ReleaseTest::TearDown();
    RemovePrefix();
  }
  void OnTimeOut() override { RemovePrefix(); }
  void RemovePrefix() {
    if (m_prefix.empty()) return;
    e2e::KillWineIn(m_prefix);
    e2e::RemoveTree(m_prefix);
  }
  std::string Prefix() const override { return m_prefix; }

 private:
  std::string m_prefix;
};

TEST_F(HighDpiTest, WindowCoversTheScreenAndThePageIsShownOneToOne) {
  e2e::ProbeResult dpi = Probe({"dpi"});
  ASSERT_EQ(dpi.out, "logpixels=144") << "the prefix is not at 144 DPI";
  ASSERT_TRUE(StartProgram());
  ASSERT_TRUE(WaitForMainWindow()) << "the main window never appeared\n" << Log();
  ExpectMainWindowAtTheCorner();
  ExpectFirstPageOneToOne();
  EXPECT_TRUE(program().Running());
}

}  // namespace
