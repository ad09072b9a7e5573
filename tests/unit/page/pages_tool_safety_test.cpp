// The page tool never loses a page: versions kept and put back, pages of a
// running program left alone, damaged pictures refused, and the command
// line's conventions.
#include <stb_image_write.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <random>
#include <sstream>

#include "line_art.h"
#include "page_test_util.h"
#include "pages_tool_fixture.h"
#include "pictures.h"

using namespace pagetest;

namespace {

class SafetyTest : public PagesToolTest {
 protected:
  void SetUp() override {
    PagesToolTest::SetUp();
    toolName = "tintalo14-pages";
    programFolder = (dir_ / "play").string();
    std::filesystem::create_directories(programFolder + "/SaveTintalo14");
    shipped = OneBitPage([](int x, int y) { return x == 400 || y == 300; });
    WriteBytes(Page1(), shipped);
  }
  std::string Page1() const { return programFolder + "/SaveTintalo14/p0003.t14"; }
  Bytes shipped;
};

Bytes Png(int w, int h, const std::function<uint8_t(int, int)>& grey) {
  std::vector<uint8_t> p(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p[static_cast<size_t>(y) * w + x] = grey(x, y);
  Bytes bytes;
  auto append = [](void* c, void* d, int n) {
    static_cast<Bytes*>(c)->insert(static_cast<Bytes*>(c)->end(), static_cast<uint8_t*>(d),
                                   static_cast<uint8_t*>(d) + n);
  };
  stbi_write_png_to_func(append, &bytes, w, h, 1, p.data(), w);
  return bytes;
}

// Four boxes, well apart: a clean drawing with few areas.
uint8_t FourShapes(int x, int y) {
  for (int i = 0; i < 4; ++i) {
    const int x0 = 40 + i * 200, x1 = x0 + 150, y0 = 200, y1 = 350;
    const bool onBox = ((x == x0 || x == x1) && y >= y0 && y <= y1) ||
                       ((y == y0 || y == y1) && x >= x0 && x <= x1);
    if (onBox) return 0;
  }
  return 255;
}

TEST_F(SafetyTest, EveryDropKeepsThePageBeforeItAndAnyVersionComesBack) {
  WriteBytes("a.png", Png(kPageWidth, kPageHeight, FourShapes));
  WriteBytes("b.png", Png(kPageWidth, kPageHeight, [](int x, int y) { return FourShapes(y, x); }));
  ASSERT_EQ(Run({"a.png"}, "1\n\n"), 0) << out.str();
  const Bytes first = ReadBytes(Page1());
  ASSERT_EQ(Run({"b.png"}, "1\n\n"), 0) << out.str();
  EXPECT_NE(out.str().find("kept as version 2"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("To put it back: tintalo14-pages restore 1 2."), std::string::npos);
  // The page as shipped and the first import are both still there.
  EXPECT_EQ(ReadBytes(Page1() + ".1.bak"), shipped);
  EXPECT_EQ(ReadBytes(Page1() + ".2.bak"), first);

  ASSERT_EQ(Run({"restore", "1"}), 0) << err.str();
  EXPECT_NE(out.str().find("  1  from "), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("(p0003.t14.2.bak)"), std::string::npos) << out.str();
  const Bytes second = ReadBytes(Page1());
  ASSERT_EQ(Run({"restore", "1", "1"}), 0) << err.str();
  EXPECT_EQ(ReadBytes(Page1()), shipped);
  EXPECT_EQ(ReadBytes(Page1() + ".3.bak"), second);  // what it replaced is kept too
  EXPECT_EQ(ReadBytes(Page1() + ".1.bak"), shipped);

  // On the console: the page, then the version; a wrong answer is asked again.
  ASSERT_EQ(Run({"restore"}, "1\n 7x\n2\n"), 0) << out.str();
  EXPECT_EQ(ReadBytes(Page1()), first);
  EXPECT_NE(out.str().find("\" 7x\" is not one of the versions."), std::string::npos) << out.str();
  // From the drop flow, B goes the same way.
  ASSERT_EQ(Run({"a.png"}, "b\n1\n1\n\n"), 0) << out.str();
  EXPECT_EQ(ReadBytes(Page1()), shipped);

  EXPECT_EQ(Run({"restore", "1", "9"}), 1);
  EXPECT_NE(err.str().find("has no version 9"), std::string::npos) << err.str();
  EXPECT_EQ(Run({"restore", "7"}), 2);
  EXPECT_EQ(ReadBytes(Page1()), shipped);
  // A damaged version is not put back.
  WriteBytes(Page1() + ".40.bak", Bytes{'C', 'E', 1, 2});
  EXPECT_EQ(Run({"restore", "1", "40"}), 1);
  EXPECT_EQ(ReadBytes(Page1()), shipped);
}

TEST_F(SafetyTest, FillClearAndImportKeepWhatTheyReplace) {
  const std::string page = Page1();
  ASSERT_EQ(Run({"fill", page, "10", "10", "7", page}), 0) << err.str();
  const Bytes filled = ReadBytes(page);
  ASSERT_EQ(Run({"clear", page, page}), 0) << err.str();
  EXPECT_EQ(ReadBytes(page + ".1.bak"), shipped);
  EXPECT_EQ(ReadBytes(page + ".2.bak"), filled);
  // The tool's temporary file is its own, never the program's.
  for (const auto& e : std::filesystem::directory_iterator(programFolder + "/SaveTintalo14"))
    EXPECT_EQ(e.path().string().find(".t14.tmp"), std::string::npos) << e.path();
  // A version put back by hand under the old single name is listed too.
  WriteBytes(page + ".bak", shipped);
  ASSERT_EQ(Run({"restore", page}), 0);
  EXPECT_NE(out.str().find("  0  "), std::string::npos) << out.str();
}

// A stand-in for the program under Wine: a process whose command line names
// the exe as Wine shows it, started in `folder`.
class FakeProgram {
 public:
  FakeProgram(const std::string& exe, const std::string& folder) : exe_(exe) {
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(folder.c_str()) != 0) _exit(127);
      execl("/bin/sleep", exe.c_str(), "120", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~FakeProgram() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  // Until the process runs under the exe's name (after its exec).
  bool WaitStarted() const {
    for (int i = 0; i < 2000; ++i) {
      std::ifstream in("/proc/" + std::to_string(pid_) + "/cmdline", std::ios::binary);
      std::string first;
      if (std::getline(in, first, '\0') && first == exe_) return true;
      usleep(5000);
    }
    return false;
  }

 private:
  std::string exe_;
  pid_t pid_;
};

TEST_F(SafetyTest, PagesOfARunningProgramAreLeftAlone) {
  WriteBytes("a.png", Png(kPageWidth, kPageHeight, FourShapes));
  const std::string page = Page1();
  struct Case {
    const char* exe;
    bool inPlayFolder;
    bool refused;
  } cases[] = {
      {"C:\\games\\Tintalo 14\\tintalo14.exe", true, true},
      {"Z:\\tmp\\play\\TINTALO14-TEST.EXE", true, true},
      {"/opt/tintalo/tintalo14.exe", false, false},  // another play folder
      {"C:\\games\\tintalo14.exe.old", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exe);
    FakeProgram program(c.exe, c.inPlayFolder ? programFolder : dir_.string());
    ASSERT_TRUE(program.WaitStarted());
    const Bytes before = ReadBytes(page);
    const int drop = Run({"a.png"}, "1\n\n");
    EXPECT_EQ(drop != 0, c.refused) << out.str();
    EXPECT_EQ(out.str().find("Close Tintalo 14 first:") != std::string::npos, c.refused);
    const int import = Run({"import", "a.png", page});
    EXPECT_EQ(import != 0, c.refused);
    if (c.refused) {
      EXPECT_NE(err.str().find("Close Tintalo 14 first"), std::string::npos) << err.str();
      EXPECT_EQ(ReadBytes(page), before);
      EXPECT_EQ(Run({"restore", "1", "1"}), 1);
      EXPECT_EQ(Run({"clear", page, "elsewhere.t14"}), 0);  // not the program's folder
    }
  }
}

TEST_F(SafetyTest, DamagedDarkAndHugePicturesAreRefused) {
  // A BMP cut short, as a copy that stopped.
  const Bytes bmp = Bmp24(300, 200, [](int, int) { return false; });
  const Bytes cutBmp(bmp.begin(), bmp.begin() + static_cast<long>(bmp.size() * 85 / 100));
  // A GIF cut in its image data: a 2-colour 64 x 64 picture, its LZW data
  // in 255-byte blocks, cut at 60 %.
  Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 64, 0, 64, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255,
               0x2C, 0, 0, 0, 0, 64, 0, 64, 0, 0, 2};
  for (int b = 0; b < 4; ++b) {
    gif.push_back(255);
    for (int i = 0; i < 255; ++i) gif.push_back(static_cast<uint8_t>(i * 37));
  }
  gif.push_back(0);
  gif.push_back(0x3B);
  const Bytes cutGif(gif.begin(), gif.begin() + static_cast<long>(gif.size() * 60 / 100));
  const Bytes png = Png(300, 200, FourShapes);
  const Bytes cutPng(png.begin(), png.end() - 20);  // the end chunk and some data gone
  // A 16-bit RGBA PNG of 10000 x 10000: only its header is needed to say no.
  Bytes huge = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                0, 0, 0x27, 0x10, 0, 0, 0x27, 0x10, 16, 6, 0, 0, 0, 0, 0, 0, 0};
  for (const char* chunk : {"IDAT", "IEND"})  // empty chunks: length, type, check sum
    for (int i = 0; i < 12; ++i)
      huge.push_back(i >= 4 && i < 8 ? static_cast<uint8_t>(chunk[i - 4]) : 0);
  struct Case {
    const char* file;
    Bytes bytes;
    const char* says;
  } cases[] = {
      {"cut.bmp", cutBmp, "the BMP picture is cut short"},
      {"cut.gif", cutGif, "the GIF picture is cut short"},
      {"cut.png", cutPng, "the PNG picture is cut short"},
      {"black.png", Png(kPageWidth, kPageHeight, [](int, int) { return uint8_t{0}; }),
       "no area to colour"},
      // Only the white margins beside it would be left to colour.
      {"narrow black.png", Png(300, 588, [](int, int) { return uint8_t{0}; }), "no area to colour"},
      {"huge.png", huge, "too big to import"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteBytes(c.file, c.bytes);
    EXPECT_EQ(Run({"import", c.file, Page1()}), 1);
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    EXPECT_EQ(ReadBytes(Page1()), shipped);
    EXPECT_EQ(Run({c.file}, "1\n\n"), 1);
    EXPECT_NE(out.str().find(c.says), std::string::npos) << out.str();
    EXPECT_EQ(ReadBytes(Page1()), shipped);
  }
  // The whole BMP imports.
  WriteBytes("whole.bmp", bmp);
  EXPECT_EQ(Run({"import", "whole.bmp", "whole.t14"}), 0) << err.str();
}

TEST_F(SafetyTest, ThePhotoTipJudgesOutlineAndAreaSizes) {
  std::mt19937 noise(3);
  struct Case {
    const char* what;
    std::function<uint8_t(int, int)> grey;
    const char* tip;  // empty: none
  } cases[] = {
      {"clean four shapes", FourShapes, ""},
      {"noisy gradient",
       [&](int x, int) { return static_cast<uint8_t>(std::min(255, x * 255 / 844 + int(noise() % 60))); },
       "became outline"},
      {"hatched", [](int x, int y) { return static_cast<uint8_t>(x % 12 && y % 12 ? 255 : 0); },
       "tiny"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes("p.png", Png(kPageWidth, kPageHeight, c.grey));
    ASSERT_EQ(Run({"import", "p.png", "p.t14"}), 0) << err.str();
    if (*c.tip)
      EXPECT_NE(err.str().find(c.tip), std::string::npos) << err.str();
    else
      EXPECT_EQ(err.str(), "");
  }
}

TEST_F(SafetyTest, TheCommandLineFollowsTheUsualConventions) {
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_NE(out.str().find("usage: tintalo14-pages"), std::string::npos);
  EXPECT_NE(out.str().find("Exit status: 0 done, 1 failed"), std::string::npos);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(Run({"--version"}), 0);
  EXPECT_EQ(out.str().rfind("tintalo14-pages ", 0), 0u);
  // The installed wrapper always puts --play first.
  EXPECT_EQ(Run({"--play", ".", "--help"}), 0) << err.str();
  EXPECT_NE(out.str().find("usage: tintalo14-pages"), std::string::npos);
  WriteBytes("a.png", Png(300, 200, FourShapes));
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {{}, 2, "usage:"},
      {{"--bogus"}, 2, "there is no option --bogus"},
      {{"import", "a.png", "a.png"}, 2, "must be a .t14 file"},
      {{"import", "a.png", "page.bmp"}, 2, "must be a .t14 file"},
      {{"import", "a.png", "./missing/page.t14"}, 1, "the folder ./missing does not exist"},
      {{"info", "a.png"}, 1, "a.png is a picture, not a page file; to make a page from a picture, use import"},
      {{"render", Page1(), "out.t14"}, 2, "must be a .png file"},
      {{"--play", "nowhere", "restore", "1"}, 1, "the folder nowhere does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
    EXPECT_EQ(Run(c.args), c.status);
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find("LoadPages"), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find(".tmp"), std::string::npos) << err.str();
  }
  // --play names the play folder: the drop flow finds the pages there, and
  // names the option when it is missing.
  const std::string play = programFolder;
  programFolder = dir_.string();
  EXPECT_EQ(Run({"a.png"}, "\n\n"), 1);
  EXPECT_NE(out.str().find("with tintalo14-pages --play DIR"), std::string::npos) << out.str();
  EXPECT_EQ(Run({"--play", play, "a.png"}, "1\n\n"), 0) << out.str();
  EXPECT_NE(ReadBytes(play + "/SaveTintalo14/p0003.t14"), shipped);
}

}  // namespace
