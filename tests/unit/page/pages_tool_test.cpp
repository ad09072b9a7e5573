// The page tool, run in-process on pages and pictures made here.
#include "pages_tool.h"

#include <stb_image_write.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>

#include "line_art.h"
#include "page/page_list.h"
#include "page_test_util.h"
#include "pages_tool_fixture.h"
#include "pictures.h"

using namespace pagetest;

namespace {

class ToolTest : public PagesToolTest {
 protected:
  // The number the tool reports in "N areas to colour", or -1.
  int ReportedAreas() const {
    const std::string text = out.str();
    size_t at = text.find(" area");
    if (at == std::string::npos) return -1;
    size_t from = text.find_last_of(" :", at - 1);
    return std::stoi(text.substr(from + 1, at - from - 1));
  }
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
  EXPECT_NE(err.str().find("bad.t14 is a damaged page file: it has 4 bits per pixel"),
            std::string::npos)
      << err.str();
  EXPECT_EQ(Run({"info", "none.t14"}), 1);
  EXPECT_EQ(err.str(), "tintalo-pages: there is no file none.t14\n");
  EXPECT_EQ(Run({"info"}), 2);
  EXPECT_NE(err.str().find("Exit status: 0 done, 1 failed"), std::string::npos);
}

TEST_F(ToolTest, FillColoursTheAreaAndRefusesTheOutline) {
  WriteBytes("box.t14", OneBitPage(BoxInk));
  EXPECT_EQ(Run({"fill", "box.t14", "100", "150", "7", "out.t14"}), 1);
  EXPECT_FALSE(std::filesystem::exists("out.t14"));
  EXPECT_EQ(Run({"fill", "box.t14", "150", "150", "0", "out.t14"}), 2);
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

  // The same picture stored top row first (a negative height) is the same page.
  Bytes bottomUp = ReadBytes("art.bmp"), topDown = bottomUp;
  const size_t stride = (422 * 3 + 3) / 4 * 4;
  for (int r = 0; r < 147; ++r)
    std::copy_n(bottomUp.begin() + static_cast<long>(54 + r * stride), stride,
                topDown.begin() + static_cast<long>(54 + (146 - r) * stride));
  Put32(topDown, 22, static_cast<uint32_t>(-147));
  WriteBytes("down.bmp", topDown);
  ASSERT_EQ(Run({"import", "down.bmp", "down.t14"}), 0) << err.str();
  EXPECT_EQ(ReadBytes("down.t14"), ReadBytes("art.t14"));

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
  for (int y = 0; y < kPageHeight; ++y) ASSERT_EQ(At(page, 333, y), 0) << y;
  EXPECT_EQ(At(page, 332, 100), 225);

  // A picture imported over a page keeps the old one.
  const Bytes first = ReadBytes("art.t14");
  EXPECT_FALSE(std::filesystem::exists("art.t14.bak"));
  ASSERT_EQ(Run({"import", "big.png", "art.t14"}), 0) << err.str();
  EXPECT_EQ(ReadBytes("art.t14.1.bak"), first);
  EXPECT_EQ(ReadBytes("art.t14"), ReadBytes("big.t14"));
  EXPECT_NE(out.str().find("the old art.t14 is kept as "), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("art.t14.1.bak (to put it back: tintalo-pages restore "),
            std::string::npos)
      << out.str();
}

// Grey pictures made here, written through the same encoder parents' files
// come from.
GreyPicture Blank(int w, int h) {
  GreyPicture p;
  p.width = w;
  p.height = h;
  p.grey.assign(static_cast<size_t>(w) * h, 255);
  return p;
}

void WriteGrey(const std::string& path, const GreyPicture& p, int jpegQuality = 0) {
  Bytes bytes;
  auto append = [](void* context, void* data, int size) {
    auto* b = static_cast<Bytes*>(context);
    b->insert(b->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  };
  const int ok =
      jpegQuality
          ? stbi_write_jpg_to_func(append, &bytes, p.width, p.height, 1, p.grey.data(), jpegQuality)
          : stbi_write_png_to_func(append, &bytes, p.width, p.height, 1, p.grey.data(), p.width);
  ASSERT_TRUE(ok) << path;
  WriteBytes(path, bytes);
}

// A frame of one-pixel lines along the picture's own edges.
GreyPicture Framed(int w, int h) {
  GreyPicture p = Blank(w, h);
  for (int x = 0; x < w; ++x) p.grey[x] = p.grey[static_cast<size_t>(h - 1) * w + x] = 0;
  for (int y = 0; y < h; ++y)
    p.grey[static_cast<size_t>(y) * w] = p.grey[static_cast<size_t>(y) * w + w - 1] = 0;
  return p;
}

// How many pixels of the rectangle's border are not outline on the page.
int BorderGaps(const LoadPages& page, int x0, int y0, int x1, int y1) {
  int gaps = 0;
  for (int x = x0; x <= x1; ++x) gaps += (At(page, x, y0) != 0) + (At(page, x, y1) != 0);
  for (int y = y0; y <= y1; ++y) gaps += (At(page, x0, y) != 0) + (At(page, x1, y) != 0);
  return gaps;
}

TEST_F(ToolTest, FramedDrawingsOfAnySizeKeepEveryEdgeLine) {
  std::vector<std::pair<int, int>> sizes = {{1234, 987},  {844, 588},   {845, 589}, {843, 587},
                                            {1688, 1176}, {1689, 1177}, {3, 3},     {5, 2000},
                                            {2000, 5},    {421, 293},   {9999, 17}, {4001, 2999}};
  std::mt19937 random(14);
  std::uniform_int_distribution<int> side(20, 1200);
  for (int i = 0; i < 200; ++i) sizes.push_back({side(random), side(random)});
  LoadPages page;
  for (auto [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    LineArtPage made = ImportLineArt(Framed(w, h));
    WriteBytes("framed.t14", made.file);
    ASSERT_EQ(page.LoadCOL("framed.t14"), 1);
    // Where the frame lies: on a row that crosses it (the middle one, or for
    // a frame flatter than that the one the middle column meets), the first
    // and last outline; down the column of the first, the first and last.
    auto crosses = [&](int y) {
      for (int x = 0; x < kPageWidth; ++x)
        if (At(page, x, y) == 0) return true;
      return false;
    };
    int row = kPageHeight / 2;
    if (!crosses(row))
      while (row > 0 && At(page, kPageWidth / 2, row) != 0) --row;
    int x0 = kPageWidth, y0 = kPageHeight, x1 = -1, y1 = -1;
    for (int x = 0; x < kPageWidth; ++x)
      if (At(page, x, row) == 0) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
      }
    ASSERT_GE(x1, 0);
    for (int y = 0; y < kPageHeight; ++y)
      if (At(page, x0, y) == 0) {
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
    const double scale = std::min(844.0 / w, 588.0 / h);
    EXPECT_NEAR(x1 - x0 + 1, w * scale, 1.0);
    EXPECT_NEAR(y1 - y0 + 1, h * scale, 1.0);
    EXPECT_EQ(BorderGaps(page, x0, y0, x1, y1), 0);
  }
}

// Line art of known areas: a frame inset from the picture's edges, six rings
// inside it and one ring inside the first. 9 areas: outside the frame,
// inside it, the six rings and the inner one. Drawn with `width`-pixel lines
// of grey `level`, anti-aliased (4 x 4 samples a pixel).
GreyPicture Rings(int w, int h, int level, double width) {
  GreyPicture p = Blank(w, h);
  struct Ring {
    double cx, cy, r;
  };
  const double u = h / 100.0;
  std::vector<Ring> rings;
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 3; ++col)
      rings.push_back({w * (0.2 + 0.3 * col) + 0.37, h * (0.33 + 0.36 * row) + 0.61, 12.3 * u});
  rings.push_back({rings[0].cx + 1.1, rings[0].cy - 0.7, 5.1 * u});
  const double inset = 3.3 * u;
  auto onLine = [&](double x, double y) {
    const double half = width / 2;
    const bool inFrame =
        x > inset - half && x < w - inset + half && y > inset - half && y < h - inset + half;
    const bool frame =
        inFrame && (std::abs(x - inset) <= half || std::abs(x - (w - inset)) <= half ||
                    std::abs(y - inset) <= half || std::abs(y - (h - inset)) <= half);
    if (frame) return true;
    for (const Ring& r : rings)
      if (std::abs(std::hypot(x - r.cx, y - r.cy) - r.r) <= half) return true;
    return false;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Only pixels near a line need their samples.
      bool near =
          std::abs(x + 0.5 - inset) < width + 1 || std::abs(x + 0.5 - (w - inset)) < width + 1 ||
          std::abs(y + 0.5 - inset) < width + 1 || std::abs(y + 0.5 - (h - inset)) < width + 1;
      for (const Ring& r : rings)
        near = near || std::abs(std::hypot(x + 0.5 - r.cx, y + 0.5 - r.cy) - r.r) < width + 1;
      if (!near) continue;
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) hits += onLine(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
      p.grey[static_cast<size_t>(y) * w + x] =
          static_cast<uint8_t>(255 - (255 - level) * hits / 16);
    }
  return p;
}

TEST_F(ToolTest, GreyAntiAliasedAndJpegLineArtGivesClosedAreas) {
  struct Case {
    const char* what;
    int w, h, level;
    double width;
    int jpegQuality;  // 0: PNG
  } cases[] = {
      {"black, one pixel", 1055, 735, 0, 1.0, 0},
      {"mid grey", 1055, 735, 140, 1.2, 0},
      {"light grey", 1055, 735, 190, 1.5, 0},
      {"black JPEG", 1055, 735, 0, 1.0, 40},
      {"grey JPEG", 1055, 735, 140, 1.5, 50},
      {"small, enlarged, JPEG", 422, 294, 60, 1.0, 60},
      {"large, shrunk, grey JPEG", 2110, 1470, 120, 2.0, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = c.jpegQuality ? "art.jpg" : "art.png";
    WriteGrey(file, Rings(c.w, c.h, c.level, c.width), c.jpegQuality);
    ASSERT_EQ(Run({"import", file, "art.t14"}), 0) << err.str();
    EXPECT_EQ(ReportedAreas(), 9) << out.str();
    EXPECT_EQ(err.str(), "");
  }
}

TEST_F(ToolTest, WhiteCrumbsAreInkedAndABlankPictureIsAdvisedOn) {
  // Page-sized, so one picture pixel is one page pixel: a black band with a
  // hole of 7 x 7 pixels (a crumb) and one of 10 x 10 (kept).
  GreyPicture art = Blank(kPageWidth, kPageHeight);
  for (int y = 100; y < 200; ++y)
    for (int x = 100; x < 400; ++x) {
      const bool crumb = x >= 150 && x < 157 && y >= 150 && y < 157;
      const bool kept = x >= 300 && x < 310 && y >= 150 && y < 160;
      if (!crumb && !kept) art.grey[static_cast<size_t>(y) * kPageWidth + x] = 0;
    }
  WriteGrey("band.png", art);
  ASSERT_EQ(Run({"import", "band.png", "band.t14"}), 0) << err.str();
  EXPECT_EQ(ReportedAreas(), 2) << out.str();  // the paper round the band, the kept hole
  LoadPages page;
  ASSERT_EQ(page.LoadCOL("band.t14"), 1);
  EXPECT_EQ(At(page, 153, 153), 0);
  EXPECT_EQ(At(page, 305, 155), 225);
  EXPECT_EQ(At(page, 50, 50), 225);
  EXPECT_EQ(err.str(), "");  // a plain shape is no photo

  WriteGrey("white.jpg", Blank(640, 480), 75);
  ASSERT_EQ(Run({"import", "white.jpg", "white.t14"}), 0) << err.str();
  EXPECT_EQ(ReportedAreas(), 1);
  EXPECT_NE(err.str().find("Tip: the whole page is one area"), std::string::npos) << err.str();
}

TEST_F(ToolTest, UnreadablePicturesAreRefusedAndTheOldPageIsKept) {
  Bytes png;
  {
    WriteGrey("good.png", Framed(40, 30));
    png = ReadBytes("good.png");
  }
  Bytes jpeg;
  {
    WriteGrey("good.jpg", Framed(40, 30), 80);
    jpeg = ReadBytes("good.jpg");
  }
  // A PNG whose header says it is 10,001 pixels wide.
  Bytes wide = png;
  ASSERT_GT(wide.size(), 24u);
  wide[16] = wide[17] = 0;  // the width, big-endian
  wide[18] = 0x27;
  wide[19] = 0x11;
  // A Huffman table claiming more than 256 codes, which the decoder would
  // write past its tables.
  Bytes tables = jpeg;
  const uint8_t marker[] = {0xFF, 0xC4};
  const size_t dht = static_cast<size_t>(
      std::search(tables.begin(), tables.end(), std::begin(marker), std::end(marker)) -
      tables.begin());
  ASSERT_LT(dht + 21, tables.size());
  std::fill(tables.begin() + static_cast<long>(dht) + 5,
            tables.begin() + static_cast<long>(dht) + 21, 0x20);
  Bytes cutPng(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  Bytes cutJpeg(jpeg.begin(), jpeg.begin() + 200);
  struct Case {
    const char* file;
    Bytes bytes;  // empty: not written at all
    const char* says;
  } cases[] = {
      {"missing.png", {}, "cannot open missing.png"},
      {"empty.png", Bytes{0}, "not a PNG, JPEG, BMP or GIF"},
      {"junk.png", Bytes{1, 2, 3}, "not a PNG, JPEG, BMP or GIF"},
      {"huge.png", wide, "10001 x 30 pixels; at most 10000"},
      {"cut.png", cutPng, "the PNG picture"},
      {"cut.jpg", cutJpeg, "the JPEG picture"},
      {"tables.jpg", tables, "the JPEG picture is damaged (its code tables)"},
      {"gif.gif", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "the GIF picture"},
  };
  const Bytes old = OneBitPage(BoxInk);
  WriteBytes("page.t14", old);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (!c.bytes.empty()) WriteBytes(c.file, c.bytes);
    EXPECT_EQ(Run({"import", c.file, "page.t14"}), 1);
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    EXPECT_EQ(ReadBytes("page.t14"), old);
    EXPECT_FALSE(std::filesystem::exists("page.t14.tmp"));
  }
}

// A PNG (a fuzzer's find) whose damaged deflate data makes the decoder read
// bytes it never wrote. Whatever the heap held before, every decoding of it
// must give the same answer and the same pixels.
TEST(PictureDecodeTest, ADamagedPngDecodesTheSameWhateverTheHeapHeld) {
  const Bytes png = ReadBytes(TINTALO_PAGE_TEST_DATA "/damaged-deflate.png");
  ASSERT_FALSE(png.empty());
  auto dirtyTheHeap = [](unsigned char value) {
    std::vector<void*> blocks;
    for (size_t size = 64; size <= 512 * 1024; size *= 2)
      for (int i = 0; i < 4; ++i) {
        void* b = std::malloc(size);
        ASSERT_NE(b, nullptr);
        std::memset(b, value, size);
        blocks.push_back(b);
      }
    for (auto b = blocks.rbegin(); b != blocks.rend(); ++b) std::free(*b);
  };
  Picture first;
  const std::string firstSays = DecodePicture(png.data(), png.size(), &first);
  GreyPicture firstGrey;
  const std::string firstGreySays = DecodeGreyPicture(png.data(), png.size(), &firstGrey);
  EXPECT_EQ(firstSays.empty(), firstGreySays.empty()) << firstSays << " / " << firstGreySays;
  for (unsigned char value : {0xA5, 0xFF, 0x01}) {
    SCOPED_TRACE(static_cast<int>(value));
    dirtyTheHeap(value);
    Picture again;
    EXPECT_EQ(DecodePicture(png.data(), png.size(), &again), firstSays);
    EXPECT_TRUE(again.argb == first.argb) << "the colour pixels differ";
    dirtyTheHeap(value);
    GreyPicture greyAgain;
    EXPECT_EQ(DecodeGreyPicture(png.data(), png.size(), &greyAgain), firstGreySays);
    EXPECT_TRUE(greyAgain.grey == firstGrey.grey) << "the grey pixels differ";
  }
}

// A release folder made here: the six pages in SaveTintalo14 beside the
// program, and the picture somewhere else.
class DropTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    programFolder = (dir_ / "Tintalo 14").string();
    std::filesystem::create_directories(programFolder + "/SaveTintalo14");
    for (int i = 0; i < kPageCount; ++i) {
      pages.push_back(OneBitPage([i](int x, int y) { return x == 10 + i && y > 3; }));
      WriteBytes(PagePath(i), pages.back());
    }
    std::filesystem::create_directories("Zeichnungen für Ida");
    WriteGrey(picture, Rings(422, 294, 0, 1.0));
  }
  std::string PagePath(int i) const {
    return programFolder + "/" + kPageFolder + "/" + PageFileBaseName(i);
  }
  std::vector<Bytes> pages;
  const std::string picture = "Zeichnungen für Ida/Schnecke.png";
};

TEST_F(DropTest, ADroppedPictureReplacesTheChosenPageAndKeepsTheOldOne) {
  // A wrong answer is asked again; Enter at the end closes the window.
  ASSERT_EQ(Run({picture}, "seven\n9\n 2\r\n\n"), 0) << out.str();
  const std::string text = out.str();
  EXPECT_NE(text.find("  1  Fish  (p0003.t14)\n  2  House  (p0013.t14)\n  3  Butterfly  "
                      "(p0016.t14)\n  4  Train  (p0021.t14)\n  5  Rocket  (p0048.t14)\n  6  Owl  "
                      "(p0000.t14)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\"seven\" is not a page number"), std::string::npos);
  EXPECT_NE(text.find("\"9\" is not a page number"), std::string::npos);
  EXPECT_NE(text.find("9 areas to colour"), std::string::npos) << text;
  EXPECT_NE(text.find("Page 2 (House) is now your picture"), std::string::npos) << text;
  EXPECT_NE(text.find("kept as version 1 ("), std::string::npos) << text;
  EXPECT_NE(text.find("p0013.t14.1.bak"), std::string::npos) << text;
  EXPECT_NE(text.find("The title plate still says House."), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - 34), "Press Enter to close this window.\n");

  ASSERT_EQ(ReadBytes(PagePath(1) + ".1.bak"), pages[1]);
  GreyPicture art;
  ASSERT_EQ(ReadGreyPicture(picture, &art), "");
  EXPECT_EQ(ReadBytes(PagePath(1)), ImportLineArt(art).file);
  for (int i = 0; i < kPageCount; ++i) {
    if (i == 1) continue;
    EXPECT_EQ(ReadBytes(PagePath(i)), pages[i]) << i;
    EXPECT_FALSE(std::filesystem::exists(PagePath(i) + ".1.bak")) << i;
  }
  // The new page is one the program loads.
  LoadPages page;
  EXPECT_EQ(page.LoadCOL(PagePath(1).c_str()), 1);

  // A page that is missing is simply made.
  std::filesystem::remove(PagePath(5));
  ASSERT_EQ(Run({picture}, "6\n\n"), 0) << out.str();
  EXPECT_EQ(ReadBytes(PagePath(5)), ImportLineArt(art).file);
  EXPECT_FALSE(std::filesystem::exists(PagePath(5) + ".1.bak"));
}

TEST_F(DropTest, NothingChangesWithoutAnAnswerAPictureOrThePageFolder) {
  struct Case {
    const char* what;
    std::string picture, answers;
    bool removeFolder;
    const char* says;
  } cases[] = {
      {"just Enter", picture, "\n", false, "No page was changed."},
      {"window closed", picture, "", false, "No page was changed."},
      {"not a picture", "Zeichnungen für Ida", "1\n", false, "is a folder, not a picture"},
      {"damaged", "damaged.jpg", "1\n", false, "cannot be used"},
      {"no page folder", picture, "1\n", true, "SaveTintalo14 is missing"},
  };
  WriteBytes("damaged.jpg", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.removeFolder) std::filesystem::rename(programFolder + "/SaveTintalo14", "moved");
    EXPECT_EQ(Run({c.picture}, c.answers), 1);
    EXPECT_NE(out.str().find(c.says), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Press Enter to close this window."), std::string::npos);
    if (c.removeFolder) std::filesystem::rename("moved", programFolder + "/SaveTintalo14");
    for (int i = 0; i < kPageCount; ++i) {
      EXPECT_EQ(ReadBytes(PagePath(i)), pages[i]) << i;
      EXPECT_FALSE(std::filesystem::exists(PagePath(i) + ".1.bak")) << i;
    }
  }
}

}  // namespace
