// The parents' page tool of the release under Wine: a JPEG and a PNG dropped
// on tintalo-pages.exe (the picture's path its only argument, the page
// chosen on its console) become pages that the program then shows and fills.
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "harness.h"
#include "line_art.h"
#include "page/load_pages.h"
#include "page_screen.h"
#include "pictures.h"
#include "base/app_ids.h"
#include "base/layout.h"

namespace {

using e2e::Rgb8;
using e2e::Seconds;

constexpr int kColour = 29;  // the colour selected at start
constexpr char kSecondPageLoad[] = "LoadPages::LoadCOL : LoadCOL .\\SaveTintalo14\\p0013.t14";

// Line art of `w` by `h` pixels: a frame, three boxes side by side (the
// middle one round the centre) and a small box inside the first, lines
// `width` pixels wide of grey `level`: 5 areas.
GreyPicture Boxes(int w, int h, int level, int width) {
  GreyPicture p;
  p.width = w;
  p.height = h;
  p.grey.assign(static_cast<size_t>(w) * h, 255);
  auto line = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        p.grey[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(level);
  };
  auto box = [&](int x0, int y0, int x1, int y1) {
    line(x0, y0, x1, y0 + width - 1);
    line(x0, y1 - width + 1, x1, y1);
    line(x0, y0, x0 + width - 1, y1);
    line(x1 - width + 1, y0, x1, y1);
  };
  box(0, 0, w - 1, h - 1);
  for (int i = 0; i < 3; ++i) box(w * (2 + 7 * i) / 24, h / 4, w * (7 + 7 * i) / 24, h * 3 / 4);
  box(w * 3 / 24, h * 3 / 8, w * 5 / 24, h * 5 / 8);
  return p;
}

std::string Encode(const GreyPicture& p, int jpegQuality) {
  std::string bytes;
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<char*>(data), static_cast<size_t>(size));
  };
  if (jpegQuality)
    stbi_write_jpg_to_func(append, &bytes, p.width, p.height, 1, p.grey.data(), jpegQuality);
  else
    stbi_write_png_to_func(append, &bytes, p.width, p.height, 1, p.grey.data(), p.width);
  return bytes;
}

// A Unix path as a Windows program sees it under Wine.
std::string WindowsPath(const std::string& unixPath) {
  std::string w = "Z:" + unixPath;
  std::replace(w.begin(), w.end(), '/', '\\');
  return w;
}

class PagesToolTest : public e2e::ProgramTest {
 protected:
  // Drops `picture` on the release's tintalo-pages.exe, started from the
  // picture's own folder as Explorer may do, and answers `answers` on its
  // console. Answers its exit code (-1: it did not end) and its output.
  int Drop(const std::string& picture, const std::string& answers, std::string* output) {
    const std::string folder = picture.substr(0, picture.rfind('/'));
    const std::string in = folder + "/answers.txt", out = folder + "/tool-output.txt";
    e2e::WriteFile(in, answers);
    e2e::Process tool;
    if (!tool.Start({"sh", "-c", "exec wine \"$0\" \"$1\" < \"$2\"", WorkPath("tintalo-pages.exe"),
                     WindowsPath(picture), in},
                    folder, e2e::WineEnv(x().name()), out, folder + "/tool-errors.txt"))
      return -1;
    std::optional<int> code = tool.Wait(Seconds(90));
    // A Windows console program ends its lines with \r\n.
    *output = e2e::ReadFile(out);
    output->erase(std::remove(output->begin(), output->end(), '\r'), output->end());
    return code ? *code : -1;
  }

  // Runs the release's tintalo-pages.exe with `args` in the working folder,
  // in the program's prefix; its exit code (-1: it did not end), stdout and
  // stderr.
  int Tool(const std::vector<std::string>& args, std::string* out, std::string* err) {
    std::vector<std::string> argv = {"wine", WorkPath("tintalo-pages.exe")};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string outFile = WorkDir() + "/../tool-out.txt",
                      errFile = WorkDir() + "/../tool-err.txt";
    std::remove(outFile.c_str());
    std::remove(errFile.c_str());
    e2e::Process tool;
    if (!tool.Start(argv, WorkDir(), ProgramEnv(), outFile, errFile)) return -1;
    std::optional<int> code = tool.Wait(Seconds(90));
    *out = e2e::ReadFile(outFile);
    *err = e2e::ReadFile(errFile);
    return code ? *code : -1;
  }

  bool Shows(const LoadPages& page, Seconds timeout) {
    return e2e::WaitUntil(
        [&] {
          return e2e::PageMismatches(Grab(kPageLeft, kPageTop, kPageWidth, kPageHeight), page) == 0;
        },
        timeout);
  }

  // Clicks the page point (while the screen takes input) and waits for the
  // area to show the fill and the window to take input again.
  void FillOnScreen(const LoadPages& shown, int x, int y) {
    LoadPages filled;
    ASSERT_EQ(filled.LoadCOL(loadedFrom.c_str()), 1);
    HeadlessAnimationHost host;
    ASSERT_TRUE(filled.IsPointOnDIBFillLocation(x, y, kColour)) << "the seed is on the outline";
    filled.FillAt(host, x, y, kColour);
    const long area = std::count(filled.m_lpDib, filled.m_lpDib + kPagePixels, kColour);
    EXPECT_GT(area, 20000) << "the seed is not in a box";
    const PageRgbQuad& q = shown.m_bmp.bmiColors[kColour];
    const Rgb8 colour{q.rgbRed, q.rgbGreen, q.rgbBlue};
    const size_t opens = InputOpens();
    Click(kPageLeft + x, kPageTop + y);
    ASSERT_TRUE(
        e2e::WaitUntil([&] { return Pixel(kPageLeft + x, kPageTop + y) == colour; }, Seconds(30)))
        << "the fill never started";
    EXPECT_TRUE(Shows(filled, Seconds(60))) << "the filled box is not as the engine fills it";
    EXPECT_TRUE(WaitForInputOpen(opens)) << Log();
  }

  std::string loadedFrom;
};

TEST_F(PagesToolTest, DroppedJpegAndPngBecomePagesThatAreShownAndFilled) {
  ASSERT_TRUE(e2e::FileExists(WorkPath("tintalo-pages.exe")))
      << "the release folder has no tintalo-pages.exe";
  const std::string folder = WorkDir() + "/../Bilder für Ida";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  ASSERT_FALSE(ec) << folder;
  // The JPEG shrinks (scale 0.8) with grey, blurred lines; the PNG is doubled.
  const std::string jpeg = folder + "/Haus.jpg", png = folder + "/Schnecke.png";
  ASSERT_TRUE(e2e::WriteFile(jpeg, Encode(Boxes(1055, 735, 110, 2), 45)));
  ASSERT_TRUE(e2e::WriteFile(png, Encode(Boxes(422, 294, 0, 1), 0)));
  const std::string firstPage = WorkPath("SaveTintalo14/p0003.t14");
  const std::string secondPage = WorkPath("SaveTintalo14/p0013.t14");
  const std::string shippedFirst = e2e::ReadFile(firstPage);
  const std::string shippedSecond = e2e::ReadFile(secondPage);

  // A wrong answer first: the tool asks again.
  std::string output;
  ASSERT_EQ(Drop(jpeg, "7\r\n1\r\n\r\n", &output), 0) << output;
  EXPECT_NE(output.find("  1  Fish  (p0003.t14)\n  2  House  (p0013.t14)\n"), std::string::npos)
      << output;
  EXPECT_NE(output.find("Page 1 (Fish) is now your picture"), std::string::npos) << output;
  EXPECT_NE(output.find("5 areas to colour"), std::string::npos) << output;
  EXPECT_NE(output.find("Press Enter to close this window."), std::string::npos) << output;
  ASSERT_EQ(Drop(png, "2\r\n\r\n", &output), 0) << output;
  EXPECT_NE(output.find("Page 2 (House) is now your picture"), std::string::npos) << output;
  EXPECT_EQ(e2e::ReadFile(firstPage + ".1.bak"), shippedFirst);
  EXPECT_EQ(e2e::ReadFile(secondPage + ".1.bak"), shippedSecond);

  // The Windows tool makes the pages the native one makes.
  for (const auto& [picture, page] : {std::pair{jpeg, firstPage}, std::pair{png, secondPage}}) {
    GreyPicture art;
    ASSERT_EQ(ReadGreyPicture(picture, &art), "");
    const std::vector<uint8_t> expected = ImportLineArt(art).file;
    EXPECT_EQ(e2e::ReadFile(page), std::string(expected.begin(), expected.end())) << picture;
  }

  LoadPages first, second;
  ASSERT_EQ(first.LoadCOL(firstPage.c_str()), 1);
  ASSERT_EQ(second.LoadCOL(secondPage.c_str()), 1);
  StartToColouring();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Shows(first, Seconds(30))) << "the JPEG's page never appeared";
  // The middle box: page centre.
  loadedFrom = firstPage;
  FillOnScreen(first, kPageWidth / 2, kPageHeight / 2);
  if (HasFatalFailure()) return;

  Key("Next");
  ASSERT_TRUE(WaitForLog(kSecondPageLoad, Seconds(30))) << Log();
  ASSERT_TRUE(Shows(second, Seconds(20))) << "the PNG's page never appeared";
  loadedFrom = secondPage;
  FillOnScreen(second, kPageWidth / 2, kPageHeight / 2);
}

// While the program runs, the tool's single-instance check sees it and
// changes no page, by command or by the drop flow.
TEST_F(PagesToolTest, NoPageIsWrittenWhileTheProgramRuns) {
  const std::string picture = WorkDir() + "/../Haus.png";
  ASSERT_TRUE(e2e::WriteFile(picture, Encode(Boxes(422, 294, 0, 1), 0)));
  const std::string page = WorkPath("SaveTintalo14/p0003.t14");
  const std::string shipped = e2e::ReadFile(page);
  StartToIntro();
  if (HasFatalFailure()) return;
  std::string out, err;
  EXPECT_EQ(Tool({"import", WindowsPath(picture), "SaveTintalo14\\p0003.t14"}, &out, &err), 1)
      << out << err;
  EXPECT_NE(err.find("Close Tintalo 14 first"), std::string::npos) << err;
  EXPECT_EQ(Tool({"restore", "1", "1"}, &out, &err), 1) << out << err;
  std::string output;
  EXPECT_EQ(Drop(picture, "1\r\n\r\n", &output), 1) << output;
  EXPECT_NE(output.find("Close Tintalo 14 first:"), std::string::npos) << output;
  EXPECT_EQ(e2e::ReadFile(page), shipped);
  EXPECT_FALSE(e2e::FileExists(page + ".1.bak"));
}

// A name the code page cannot spell is written where the tool says; one
// Windows does not allow is refused with the reason, and nothing is said done.
TEST_F(PagesToolTest, WideNamesAreWrittenWhereTheToolSays) {
  std::string out, err;
  ASSERT_EQ(Tool({"clear", "SaveTintalo14\\p0003.t14", "\u03a9mega.t14"}, &out, &err), 0)
      << out << err;
  EXPECT_NE(out.find("wrote "), std::string::npos) << out;
  LoadPages page;
  const std::string written = WorkPath("\u03a9mega.t14");
  ASSERT_EQ(page.LoadCOL(written.c_str()), 1) << "no page where the tool said: " << out;
  EXPECT_EQ(page.IsCleared(), 1);
  ASSERT_EQ(Tool({"fill", "\u03a9mega.t14", "422", "294", "7", "\u03a9mega.t14"}, &out, &err), 0)
      << out << err;
  EXPECT_TRUE(e2e::FileExists(written + ".1.bak")) << "the cleared page was not kept";
  EXPECT_EQ(Tool({"clear", "SaveTintalo14\\p0003.t14", "what?.t14"}, &out, &err), 1) << out;
  EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
  EXPECT_EQ(out, "");
}

}  // namespace
