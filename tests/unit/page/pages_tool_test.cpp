// The page tool, run in-process on pages and pictures made here.
#include "pages_tool.h"

#include <sstream>

#include "page_test_util.h"

using namespace pagetest;

namespace {

class ToolTest : public PageTest {
 protected:
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return RunPagesTool(args, out, err);
  }
  std::ostringstream out, err;
};

bool BoxInk(int x, int y) {
  bool onBox = (x == 100 || x == 200) ? (y >= 100 && y <= 200) : (y == 100 || y == 200);
  return onBox && x >= 100 && x <= 200;
}

TEST_F(ToolTest, InfoCountsThePixels) {
  WriteBytes("box.t14", OneBitPage(BoxInk));
  ASSERT_EQ(Run({"info", "box.t14"}), 0) << err.str();
  EXPECT_EQ(out.str(),
            "size 844 x 588\nbits 1\ncleared 0\noutline 400\nempty 495872\ncoloured 0\n");

  Bytes bad = BlankOneBitPage();
  bad[28] = 4;
  WriteBytes("bad.t14", bad);
  EXPECT_EQ(Run({"info", "bad.t14"}), 1);
  EXPECT_NE(err.str().find("biBitCount 4 is not 1 or 8"), std::string::npos) << err.str();
  EXPECT_EQ(Run({"info", "none.t14"}), 1);
  EXPECT_EQ(Run({"info"}), 1);
}

TEST_F(ToolTest, FillColoursTheAreaAndRefusesTheOutline) {
  WriteBytes("box.t14", OneBitPage(BoxInk));
  EXPECT_EQ(Run({"fill", "box.t14", "100", "150", "7", "out.t14"}), 2);
  EXPECT_FALSE(std::filesystem::exists("out.t14"));
  EXPECT_EQ(Run({"fill", "box.t14", "150", "150", "0", "out.t14"}), 1);
  ASSERT_EQ(Run({"fill", "box.t14", "150", "150", "7", "out.t14"}), 0) << err.str();
  LoadPages page;
  ASSERT_EQ(page.LoadCOL("out.t14"), 1);
  EXPECT_EQ(At(page, 101, 101), 7);
  EXPECT_EQ(At(page, 199, 199), 7);
  EXPECT_EQ(At(page, 99, 150), 225);
  ASSERT_EQ(Run({"info", "out.t14"}), 0);
  EXPECT_NE(out.str().find("coloured 9801\n"), std::string::npos) << out.str();

  ASSERT_EQ(Run({"clear", "out.t14", "cleared.t14"}), 0) << err.str();
  ASSERT_EQ(Run({"info", "cleared.t14"}), 0);
  EXPECT_NE(out.str().find("cleared 1\n"), std::string::npos);
  EXPECT_NE(out.str().find("coloured 0\n"), std::string::npos);
}

TEST_F(ToolTest, RenderShowsTheScreenAndThePrintLook) {
  WriteBytes("box.t14", OneBitPage(BoxInk));
  ASSERT_EQ(Run({"fill", "box.t14", "150", "150", "117", "red.t14"}), 0);
  ASSERT_EQ(Run({"render", "red.t14", "screen.png"}), 0) << err.str();
  ASSERT_EQ(Run({"render", "--print", "red.t14", "print.png"}), 0) << err.str();
  Picture screen, print;
  ASSERT_EQ(ReadPicture("screen.png", &screen), "");
  ASSERT_EQ(ReadPicture("print.png", &print), "");
  ASSERT_EQ(screen.width, 844);
  ASSERT_EQ(screen.height, 588);
  EXPECT_EQ(screen.argb[0], 0xFFEFEFEFu);                // empty: light grey
  EXPECT_EQ(screen.argb[150 * 844 + 150], 0xFFFF0000u);  // colour 117
  EXPECT_EQ(screen.argb[100 * 844 + 150], 0xFF000000u);  // outline
  ASSERT_EQ(print.width, 856);
  ASSERT_EQ(print.height, 600);
  EXPECT_EQ(print.argb[0], 0xFF000000u);            // the frame
  EXPECT_EQ(print.argb[6 * 856 + 6], 0xFFFFFFFFu);  // empty: white on paper
  EXPECT_EQ(print.argb[156 * 856 + 156], 0xFFFF0000u);
}

// A 24-bit bottom-up BMP, `ink` giving the black pixels.
Bytes Bmp24(int w, int h, const std::function<bool(int, int)>& ink) {
  const int stride = (w * 3 + 3) / 4 * 4;
  Bytes b(54 + static_cast<size_t>(stride) * h, 0xFF);
  std::fill(b.begin(), b.begin() + 54, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  Put32(b, 10, 54);
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<uint32_t>(w));
  Put32(b, 22, static_cast<uint32_t>(h));
  Put16(b, 26, 1);
  Put16(b, 28, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (ink(x, y)) {
        size_t at = 54 + static_cast<size_t>(h - 1 - y) * stride + 3 * x;
        b[at] = b[at + 1] = b[at + 2] = 0x10;
      }
  return b;
}

TEST_F(ToolTest, ImportFitsLineArtIntoAPageWithWhiteMargins) {
  // 422 by 147 doubles to 844 by 294, centred vertically at rows 147..440.
  WriteBytes("art.bmp", Bmp24(422, 147, [](int x, int y) {
               return x == 0 || y == 0 || x == 421 || y == 146 || x == 211;
             }));
  ASSERT_EQ(Run({"import", "art.bmp", "art.t14"}), 0) << err.str();
  LoadPages page;
  ASSERT_EQ(page.LoadCOL("art.t14"), 1);
  EXPECT_EQ(page.FileBitCount(), 1);
  EXPECT_EQ(At(page, 400, 146), 225);  // margin above
  EXPECT_EQ(At(page, 400, 147), 0);    // top edge of the art
  EXPECT_EQ(At(page, 400, 440), 0);    // bottom edge
  EXPECT_EQ(At(page, 400, 441), 225);  // margin below
  EXPECT_EQ(At(page, 423, 300), 0);    // the middle line, doubled
  EXPECT_EQ(At(page, 200, 300), 225);  // inside a closed half

  // A large picture shrinks without losing its one-pixel lines.
  Picture big;
  big.width = 2532;
  big.height = 1764;
  big.argb.assign(static_cast<size_t>(big.width) * big.height, 0xFFFFFFFF);
  for (int y = 0; y < big.height; ++y)
    big.argb[static_cast<size_t>(y) * big.width + 1000] = 0xFF000000;
  ASSERT_EQ(WritePng("big.png", big), "");
  ASSERT_EQ(Run({"import", "big.png", "big.t14"}), 0) << err.str();
  ASSERT_EQ(page.LoadCOL("big.t14"), 1);
  for (int y = 0; y < kPageH; ++y) ASSERT_EQ(At(page, 333, y), 0) << y;
  EXPECT_EQ(At(page, 332, 100), 225);

  EXPECT_EQ(Run({"import", "missing.png", "x.t14"}), 1);
  WriteBytes("junk.png", Bytes{1, 2, 3});
  EXPECT_EQ(Run({"import", "junk.png", "x.t14"}), 1);
  EXPECT_FALSE(std::filesystem::exists("x.t14"));
}

TEST_F(ToolTest, DamagedBmpIsRefusedWithoutReadingOutOfBounds) {
  Bytes good = Bmp24(20, 10, [](int x, int) { return x == 3; });
  Picture p;
  ASSERT_EQ(DecodeBmp(good.data(), good.size(), &p), "");
  EXPECT_EQ(p.argb[3], 0xFF101010u);
  struct Harm {
    size_t at;
    uint32_t value;
    size_t keep;
  } harms[] = {
      {18, 0x7FFFFFFF, 0},      // absurd width
      {22, 0, 0},               // no height
      {10, 0xFFFFFFF0, 0},      // pixels beyond the end
      {14, 0xFFFFFF00, 0},      // info header larger than the file
      {28, 7, 0},               // odd depth
      {30, 1, 0},               // run-length compressed
      {0, 'B' | 'M' << 8, 60},  // cut short
  };
  for (const Harm& h : harms) {
    Bytes b = good;
    Put32(b, h.at, h.value);
    if (h.at == 0) Put16(b, 0, h.value);
    if (h.keep) b.resize(h.keep);
    EXPECT_NE(DecodeBmp(b.data(), b.size(), &p), "") << h.at;
  }
}

}  // namespace
