// Bad files and a bad disk under Wine: damaged or missing pages, a page
// folder that cannot be written, a save that fails part-way, a broken music
// file. In every case the program goes on (or ends
// cleanly where it must) and nothing on disk is lost.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "harness.h"
#include "page/load_pages.h"
#include "page/page_colors.h"
#include "page/page_list.h"
#include "page_screen.h"
#include "base/app_ids.h"
#include "base/layout.h"

namespace {

namespace fs = std::filesystem;
using e2e::Rgb8;
using e2e::Seconds;

constexpr char kPagesMissing[] =
    "All of the tintalo pages are missing or damaged. The program is unusable.";
constexpr char kSaveLine[] = "LoadPages::SaveBMP .\\SaveTintalo14\\";
constexpr char kLoadFailedLine[] = "LoadPages::LoadCOL : error _lopen hFile -1";
constexpr int kColour = 29;  // selected at start

using e2e::PageFile;
using e2e::Occurrences;

// Ways to damage a page file that the loader must refuse.
std::string MarkBM(std::string f) {
  f[0] = 'B';
  f[1] = 'M';
  return f;
}
std::string Truncated(const std::string& f) { return f.substr(0, f.size() / 2); }
std::string WrongSize(std::string f) {
  f[18] = static_cast<char>(kPageWidth - 1);  // biWidth 843 (844 is 0x034C)
  return f;
}

class FaultTest : public e2e::ProgramTest {
 protected:
  void TearDown() override {
    // Detached at once; files the program still holds open stay readable.
    for (const std::string& at : m_mounts) umount2(at.c_str(), MNT_DETACH);
    ProgramTest::TearDown();
  }

  // The six page files as the build ships them, read before anything changes.
  void ReadShippedPages() {
    for (int page = 0; page < kPageCount; ++page) {
      m_shipped[page] = e2e::ReadFile(WorkPath(PageFile(page)));
      ASSERT_FALSE(m_shipped[page].empty()) << PageFile(page);
      m_expected[page] = std::make_unique<LoadPages>();
      ASSERT_EQ(m_expected[page]->LoadCOL(WorkPath(PageFile(page)).c_str()), 1) << PageFile(page);
    }
  }

  // Starts to the colouring screen, which must show page 0, and colours one
  // of its small areas; (x, y) is where.
  void StartAndColourTheFirstPage(int* x, int* y) {
    StartToColouring();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Shows(0));
    ASSERT_TRUE(ColourSmallArea(0, x, y)) << "the fill did not happen";
  }

  // Pages 0 to 2 damaged three ways (marked "BM", cut short, the wrong
  // width) and page 4 missing.
  void DamageTheFirstThreeAndRemoveTheFifth() {
    ASSERT_TRUE(e2e::WriteFile(WorkPath(PageFile(0)), MarkBM(m_shipped[0])));
    ASSERT_TRUE(e2e::WriteFile(WorkPath(PageFile(1)), Truncated(m_shipped[1])));
    ASSERT_TRUE(e2e::WriteFile(WorkPath(PageFile(2)), WrongSize(m_shipped[2])));
    fs::remove(WorkPath(PageFile(4)));
  }

  // Page `page` as shipped with the area at (x, y) filled as the program
  // fills it.
  std::unique_ptr<LoadPages> Filled(int page, int x, int y) {
    auto filled = std::make_unique<LoadPages>();
    const std::string copy = WorkPath("expected.t14");
    EXPECT_TRUE(e2e::WriteFile(copy, m_shipped[page]));
    EXPECT_EQ(filled->LoadCOL(copy.c_str()), 1);
    fs::remove(copy);
    HeadlessAnimationHost host;
    filled->FillAt(host, x, y, kColour);
    return filled;
  }

  // The pixels of the page file of `page` are those of `expected`.
  bool SavedAs(int page, const LoadPages& expected) {
    LoadPages saved;
    return saved.LoadCOL(WorkPath(PageFile(page)).c_str()) == 1 &&
           std::memcmp(saved.m_lpDib, expected.m_lpDib, kPagePixels) == 0;
  }

  // Every page file as it is now; a missing one reads as empty.
  std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(WorkPath("SaveTintalo14"))) {
      files[entry.path().filename().string()] =
          entry.is_directory() ? std::string("<folder>") : e2e::ReadFile(entry.path().string());
    }
    return files;
  }

  int Mismatches(const LoadPages& page) {
    return e2e::PageMismatches(Grab(kPageLeft, kPageTop, kPageWidth, kPageHeight), page);
  }
  bool Shows(int page, Seconds timeout = Seconds(20)) {
    return e2e::WaitUntil([&] { return Mismatches(*m_expected[page]) == 0; }, timeout);
  }

  // A page turn with the key `key` ("Next" or "Prior"), pressed while the
  // colouring screen takes input; true once the page left was saved (or its
  // save failed).
  bool Turn(const std::string& key) {
    const size_t before = Occurrences(Log(), kSaveLine);
    Key(key);
    return e2e::WaitUntil([&] { return Occurrences(Log(), kSaveLine) > before; }, Seconds(30));
  }

  // Fills a small closed area of `page` (a few hundred to a few thousand
  // pixels, so the fill is over at once even on a busy machine) and waits
  // until the window takes input again. Answers a point of the area.
  bool ColourSmallArea(int page, int* atX, int* atY) {
    if (e2e::PageAreas(*m_expected[page]).FirstOfSize(300, 5000, atX, atY) < 0) return false;
    const Rgb8 colour = e2e::FromPage(PageColors[kColour]);
    const size_t opens = InputOpens();
    Click(kPageLeft + *atX, kPageTop + *atY);
    if (!e2e::WaitUntil([&] { return Pixel(kPageLeft + *atX, kPageTop + *atY) == colour; },
                        Seconds(30)))
      return false;
    return WaitForInputOpen(opens);
  }

  // Quit, then Quit on the ending screen; the exit code.
  std::optional<int> QuitProgram() { return QuitThroughEndingScreen("q"); }

  std::string m_shipped[kPageCount];
  std::unique_ptr<LoadPages> m_expected[kPageCount];
  std::vector<std::string> m_mounts;
};

// No usable page, three ways: the folder is empty, it is missing, or every
// page file is there but none loads (a folder in a page file's place
// included). Each gives the message and a clean exit, and leaves every file
// as it was.
enum class NoPage { EmptyFolder, NoFolder, AllDamaged };

const char* const kNoPageNames[] = {"EmptyFolder", "NoFolder", "AllDamaged"};
std::string NoPageName(const ::testing::TestParamInfo<NoPage>& info) {
  return kNoPageNames[static_cast<int>(info.param)];
}
void PrintTo(NoPage way, std::ostream* out) { *out << kNoPageNames[static_cast<int>(way)]; }

class NoUsablePageTest : public FaultTest, public ::testing::WithParamInterface<NoPage> {};

TEST_P(NoUsablePageTest, ShowsTheMessageEndsWithZeroAndKeepsEveryFile) {
  const std::string folder = WorkPath("SaveTintalo14");
  switch (GetParam()) {
    case NoPage::EmptyFolder:
      for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
      break;
    case NoPage::NoFolder:
      fs::remove_all(folder);
      break;
    case NoPage::AllDamaged: {
      ReadShippedPages();
      if (HasFatalFailure()) return;
      const std::string damaged[] = {MarkBM(m_shipped[0]), Truncated(m_shipped[1]),
                                     WrongSize(m_shipped[2]), std::string(),
                                     m_shipped[4].substr(0, 13)};
      for (int page = 0; page < 5; ++page)
        ASSERT_TRUE(e2e::WriteFile(WorkPath(PageFile(page)), damaged[page]));
      fs::remove(WorkPath(PageFile(5)));
      fs::create_directory(WorkPath(PageFile(5)));
      break;
    }
  }
  const bool hadFolder = fs::exists(folder);
  const auto before = hadFolder ? Snapshot() : std::map<std::string, std::string>();

  StartToIntro();
  if (HasFatalFailure()) return;
  Key("Return");
  // The test build's sign that the box is up and has the keyboard, with its
  // caption and text; nothing is started between it and the key.
  ASSERT_TRUE(WaitForLog("TestBuild : dialog open ")) << "no message box\n" << Log();
  const std::string log0 = Log();
  const size_t at = log0.find("TestBuild : dialog open ");
  EXPECT_EQ(log0.substr(at, log0.find('\r', at) - at),
            std::string("TestBuild : dialog open Tintalo: ") + kPagesMissing);
  Key("Return");
  std::optional<int> code = WaitExit(Seconds(30));
  ASSERT_TRUE(code) << "the program did not end after the message";
  EXPECT_EQ(*code, 0);

  const std::string log = Log();
  EXPECT_NE(log.find(e2e::kNoPageLine), std::string::npos) << log;
  EXPECT_EQ(Occurrences(log, kSaveLine), 0u) << log;
  ASSERT_EQ(fs::exists(folder), hadFolder) << "the page folder was made or removed";
  if (hadFolder) {
    EXPECT_EQ(Snapshot(), before);
  }
  if (GetParam() == NoPage::EmptyFolder) {
    // Each missing page file is reported with the system's text for code 2
    // (not a code left behind by writing the log), which brings its own line
    // break, so an empty line follows.
    const size_t at = log.find("LogLastError: 2: ");
    ASSERT_NE(at, std::string::npos) << log;
    const size_t end = log.find('\n', at);
    ASSERT_NE(end, std::string::npos) << log;
    std::string errorText = log.substr(at + 17, end - (at + 17));
    while (!errorText.empty() && errorText.back() == '\r') errorText.pop_back();
    EXPECT_FALSE(errorText.empty()) << "no system text for code 2: " << log;
    EXPECT_EQ(log.compare(end + 1, 2, "\r\n"), 0) << "no empty line after the entry: " << log;
    EXPECT_EQ(log.find("LogLastError: 183"), std::string::npos) << log;
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, NoUsablePageTest,
                         ::testing::Values(NoPage::EmptyFolder, NoPage::NoFolder,
                                           NoPage::AllDamaged),
                         NoPageName);

// Some pages damaged and one missing: they are skipped in the direction of
// travel, never written, and the good ones come up as they were.
TEST_F(FaultTest, DamagedAndMissingPagesAreSkippedAndKept) {
  ReadShippedPages();
  if (HasFatalFailure()) return;
  DamageTheFirstThreeAndRemoveTheFifth();
  if (HasFatalFailure()) return;
  const std::string damaged[3] = {e2e::ReadFile(WorkPath(PageFile(0))),
                                  e2e::ReadFile(WorkPath(PageFile(1))),
                                  e2e::ReadFile(WorkPath(PageFile(2)))};

  StartToColouring();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Shows(3)) << "the first usable page (3) is not shown";
  ASSERT_TRUE(Turn("Next"));
  EXPECT_TRUE(Shows(5)) << "forwards from 3 past the missing 4";
  ASSERT_TRUE(Turn("Next"));
  EXPECT_TRUE(Shows(3)) << "forwards from 5 past 0, 1 and 2";
  ASSERT_TRUE(Turn("Prior"));
  EXPECT_TRUE(Shows(5)) << "backwards from 3 past 2, 1 and 0";
  ASSERT_TRUE(Turn("Prior"));
  EXPECT_TRUE(Shows(3)) << "backwards from 5 past the missing 4";
  std::optional<int> code = QuitProgram();
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0);

  for (int page = 0; page < 3; ++page) {
    EXPECT_EQ(e2e::ReadFile(WorkPath(PageFile(page))), damaged[page]) << PageFile(page);
  }
  EXPECT_FALSE(fs::exists(WorkPath(PageFile(4)))) << "a missing page was made";
  // The good pages were saved at every turn, and hold the same picture.
  for (int page : {3, 5}) {
    LoadPages saved;
    ASSERT_EQ(saved.LoadCOL(WorkPath(PageFile(page)).c_str()), 1);
    EXPECT_EQ(std::memcmp(saved.m_lpDib, m_expected[page]->m_lpDib, kPagePixels), 0);
  }
}

// Only one page loads: every turn, either way, comes back to it, and its
// colouring goes into its own file and nowhere else.
TEST_F(FaultTest, OnlyOnePageLoadsAndTurnsStayOnIt) {
  ReadShippedPages();
  if (HasFatalFailure()) return;
  DamageTheFirstThreeAndRemoveTheFifth();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(e2e::WriteFile(WorkPath(PageFile(5)), m_shipped[5].substr(0, 13)));
  auto before = Snapshot();

  StartToColouring();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Shows(3)) << "the one usable page (3) is not shown";
  int x = 0, y = 0;
  ASSERT_TRUE(ColourSmallArea(3, &x, &y)) << "the fill did not happen";
  const std::unique_ptr<LoadPages> filled = Filled(3, x, y);
  for (const char* key : {"Next", "Prior", "Prior", "Next"}) {
    ASSERT_TRUE(Turn(key)) << key;
    EXPECT_TRUE(e2e::WaitUntil([&] { return Mismatches(*filled) == 0; }, Seconds(20)))
        << "after " << key << " the page shown is not page 3 with its colouring";
  }
  std::optional<int> code = QuitProgram();
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0);

  EXPECT_TRUE(SavedAs(3, *filled)) << "the colouring of page 3 is not in its file";
  auto after = Snapshot();
  before.erase("p0021.t14");
  after.erase("p0021.t14");
  EXPECT_EQ(after, before) << "a file other than page 3's changed";
  EXPECT_EQ(Occurrences(Log(), kSaveLine),
            Occurrences(Log(), "LoadPages::SaveBMP .\\SaveTintalo14\\p0021.t14"))
      << Log();
}

// Every page file fails while the program runs (the folder is taken away):
// the turn finds no page, the coloured page stays on the screen and keeps its
// own file, and when the folder is back the colouring goes there and nowhere
// else.
TEST_F(FaultTest, EveryPageFailingKeepsThePageWithItsOwnFile) {
  ReadShippedPages();
  if (HasFatalFailure()) return;
  int x = 0, y = 0;
  StartAndColourTheFirstPage(&x, &y);
  if (HasFatalFailure()) return;
  const std::unique_ptr<LoadPages> filled = Filled(0, x, y);

  const std::string folder = WorkPath("SaveTintalo14"), away = WorkPath("away");
  fs::rename(folder, away);
  const size_t failedBefore = Occurrences(Log(), kLoadFailedLine);
  ASSERT_TRUE(Turn("Next"));
  ASSERT_TRUE(e2e::WaitUntil(
      [&] { return Occurrences(Log(), kLoadFailedLine) >= failedBefore + kPageCount; },
      Seconds(20)))
      << Log();
  EXPECT_EQ(Mismatches(*filled), 0) << "the coloured page left the screen";
  EXPECT_NE(Log().find("LoadPages::SaveBMP : cannot create .\\SaveTintalo14\\p0003.t14.tmp"),
            std::string::npos)
      << Log();
  fs::rename(away, folder);

  std::optional<int> code = QuitProgram();
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0);
  EXPECT_TRUE(SavedAs(0, *filled)) << "the colouring of page 0 is not in its own file";
  // Another page may have been saved with its own picture, never with page 0's.
  for (int page = 1; page < kPageCount; ++page) {
    EXPECT_TRUE(SavedAs(page, *m_expected[page])) << PageFile(page) << " holds another picture";
  }
}

// A page folder the program cannot save into, two ways: mounted read-only,
// which stops even root (taking the write bits away is not enough here: Wine
// runs as root and the page files are not marked read-only), or a small file
// system with room for the six pages as shipped but not for a saved page,
// so the save runs out of disk part-way. Turns still work, the colouring is
// lost, the failure is logged, and every file stays as it was.
struct UnwritableCase {
  const char* name;
  bool full;           // the small file system; else read-only
  const char* logged;  // what the failed save logs
};

void PrintTo(const UnwritableCase& c, std::ostream* out) { *out << c.name; }

class UnwritableFolderTest : public FaultTest,
                             public ::testing::WithParamInterface<UnwritableCase> {
 protected:
  // Mounts made here are seen only by this test process and what it starts
  // from now on (Wine included), and vanish with them.
  void MountFolder(const UnwritableCase& c) {
    e2e::KillWine();  // a server left from before would not see them
    E2E_NEEDS(unshare(CLONE_NEWNS) == 0 &&
                  mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0,
              std::string("no private mounts here: ") + std::strerror(errno));
    const std::string folder = WorkPath("SaveTintalo14");
    if (c.full) {
      // Emptied first, so that a program that missed the mount finds no page.
      for (int page = 0; page < kPageCount; ++page) fs::remove(WorkPath(PageFile(page)));
      // The pages take 6 x 64 KiB; 160 KiB more is a third of a saved page.
      E2E_NEEDS(mount("tintalo-full", folder.c_str(), "tmpfs", 0, "size=544k") == 0,
                std::string("no tmpfs mount: ") + std::strerror(errno));
      m_mounts.push_back(folder);
      for (int page = 0; page < kPageCount; ++page)
        ASSERT_TRUE(e2e::WriteFile(WorkPath(PageFile(page)), m_shipped[page]));
    } else {
      E2E_NEEDS(mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0,
                std::string("no bind mount: ") + std::strerror(errno));
      m_mounts.push_back(folder);
      ASSERT_EQ(mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr),
                0)
          << std::strerror(errno);
      ASSERT_FALSE(e2e::WriteFile(folder + "/probe.tmp", "x")) << "the folder is still writable";
    }
  }
};

TEST_P(UnwritableFolderTest, TurnsWorkAndEveryFileStays) {
  const UnwritableCase& c = GetParam();
  ReadShippedPages();
  if (HasFatalFailure()) return;
  MountFolder(c);
  if (HasFatalFailure() || IsSkipped()) return;
  const auto before = Snapshot();

  int x = 0, y = 0;
  StartAndColourTheFirstPage(&x, &y);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Turn("Next"));
  EXPECT_TRUE(Shows(1));
  EXPECT_NE(Log().find(c.logged), std::string::npos) << "the save did not fail as expected\n"
                                                     << Log();
  EXPECT_EQ(Snapshot(), before) << "a page file changed, or a partial save was left behind";
  ASSERT_TRUE(Turn("Prior"));
  EXPECT_TRUE(Shows(0)) << "page 0 did not come back as it was on disk";
  std::optional<int> code = QuitProgram();
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, UnwritableFolderTest,
    ::testing::Values(
        UnwritableCase{"ReadOnlyMount", false,
                       "LoadPages::SaveBMP : cannot create .\\SaveTintalo14\\p0003.t14.tmp"},
        UnwritableCase{"FullDisk", true,
                       "LoadPages::SaveBMP : writing .\\SaveTintalo14\\p0003.t14.tmp failed"}),
    [](const ::testing::TestParamInfo<UnwritableCase>& info) {
      return std::string(info.param.name);
    });

// A music file that is missing, empty or not music: silence, and everything
// else works as usual; the file is not touched.
class BadMusicTest : public FaultTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BadMusicTest, MusicStaysSilentAndTheProgramRunsOn) {
  const std::string kind = GetParam();
  const std::string music = WorkPath("tintalo14.mid");
  if (kind == "missing") {
    fs::remove(music);
  } else if (kind == "empty") {
    ASSERT_TRUE(e2e::WriteFile(music, ""));
  } else if (kind == "garbage") {
    std::string bytes(4096, '\0');
    uint32_t state = 14;
    for (char& c : bytes) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
    ASSERT_TRUE(e2e::WriteFile(music, bytes));
  } else {  // a track that never ends
    const unsigned char smf[] = {'M', 'T', 'h', 'd', 0,   0, 0, 6, 0, 0,    0,    1,  0,
                                 96,  'M', 'T', 'r', 'k', 0, 0, 0, 4, 0x00, 0x90, 60, 100};
    ASSERT_TRUE(e2e::WriteFile(music, std::string(reinterpret_cast<const char*>(smf), sizeof smf)));
  }
  const bool existed = fs::exists(music);
  const std::string before = e2e::ReadFile(music);
  ReadShippedPages();
  if (HasFatalFailure()) return;

  int x = 0, y = 0;
  StartAndColourTheFirstPage(&x, &y);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Turn("Next"));
  EXPECT_TRUE(Shows(1));
  const std::string log = Log();
  EXPECT_NE(log.find("LoadMidiFile reports: "), std::string::npos) << log;
  EXPECT_EQ(log.find("CMidiPlayer::Play : timer"), std::string::npos) << "music played\n" << log;
  std::optional<int> code = QuitProgram();
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(fs::exists(music), existed);
  EXPECT_EQ(e2e::ReadFile(music), before);
}

INSTANTIATE_TEST_SUITE_P(Music, BadMusicTest,
                         ::testing::Values("missing", "empty", "garbage", "unended"));

}  // namespace
