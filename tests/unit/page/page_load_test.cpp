// Loading page files: the one-bit conversion, eight-bit pages, and files
// that are refused without touching the page in memory.
#include <cstring>

#include "page_test_util.h"

using namespace pagetest;

namespace {

// A snapshot of everything a load may change.
struct PageState {
  PageFileHeader head;
  MYBITMAPINFO info;
  // Kept as an address, not just as contents: a load that swapped in another buffer with equal
  // pixels still counts as a change.
  const uint8_t* dib;
  Bytes pixels;

  // With no page loaded the buffer is null; pixels then stays empty and only the headers and the
  // null pointer are remembered.
  explicit PageState(const LoadPages& p) : head(p.m_bmfhead), info(p.m_bmp), dib(p.m_lpDib) {
    if (p.m_lpDib) pixels.assign(p.m_lpDib, p.m_lpDib + kPagePixels);
  }
  // The pointers are compared before the pixels, so the last memcmp reads the very buffer the
  // snapshot was taken from, and two null buffers match without any read.
  bool SameAs(const LoadPages& p) const {
    return std::memcmp(&head, &p.m_bmfhead, sizeof head) == 0 &&
           std::memcmp(&info, &p.m_bmp, sizeof info) == 0 && dib == p.m_lpDib &&
           (!dib || std::memcmp(pixels.data(), p.m_lpDib, kPagePixels) == 0);
  }
};

// Both ring limits are strict: (396, 300) has d2 9216 and is ink, while (400, 300) has exactly
// 10000 and is not. The page border is inked as well, so a conversion that is off by one at an
// edge shows up.
bool RingInk(int x, int y) {
  int dx = x - 300, dy = y - 300;
  int d2 = dx * dx + dy * dy;
  return (d2 > 95 * 95 && d2 < 100 * 100) || x == 0 || y == 0 || x == kPageWidth - 1 || y == kPageHeight - 1;
}

class LoadTest : public PageTest {};

TEST_F(LoadTest, OneBitPageIsConvertedToOneBytePerPixel) {
  WriteBytes("p.t14", OneBitPage(RingInk));
  LoadPages page;
  page.BuildPalette();
  // The test expects exactly six lines from the load, so whatever was logged before must go first.
  ClearLog();
  ASSERT_EQ(page.LoadCOL("p.t14"), 1);

  const PageInfoHeader& h = page.m_bmp.bmiHeader;
  // The headers in memory describe the converted page, not the file: 844 * 588 gives 496272 bytes
  // of pixels, they start at 14 + 40 + 256 * 4 = 1078, and the two add up to 497350.
  EXPECT_EQ(h.biBitCount, 8);
  EXPECT_EQ(h.biClrUsed, 0u);
  EXPECT_EQ(h.biSizeImage, 496272u);
  // Copied out: the packed header's 32-bit fields cannot be bound to references.
  EXPECT_EQ(uint32_t{page.m_bmfhead.bfOffBits}, 1078u);
  EXPECT_EQ(uint32_t{page.m_bmfhead.bfSize}, 497350u);
  EXPECT_EQ(page.m_bmfhead.bfType, BFTYPE);
  // The depth of the file is remembered apart from the header, which says 8 by now.
  EXPECT_EQ(page.FileBitCount(), 1);
  EXPECT_EQ(page.IsCleared(), 0);
  const PageRgbQuad* table = PageColourTable();
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(page.m_bmp.bmiColors[i].rgbRed, table[i].rgbRed) << i;
    EXPECT_EQ(page.m_bmp.bmiColors[i].rgbGreen, table[i].rgbGreen) << i;
    EXPECT_EQ(page.m_bmp.bmiColors[i].rgbBlue, table[i].rgbBlue) << i;
  }
  for (int y = 0; y < kPageHeight; ++y)
    for (int x = 0; x < kPageWidth; ++x)
      ASSERT_EQ(At(page, x, y), RingInk(x, y) ? 0 : 225) << x << "," << y;

  std::vector<std::string> log = LogLines();
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[0], "LoadPages::LoadCOL : LoadCOL p.t14");
  // The handle number differs from run to run, so only the text before it is fixed; -1 would mean
  // that the open failed.
  EXPECT_EQ(log[1].rfind("LoadPages::LoadCOL : hFile ", 0), 0u);
  EXPECT_NE(log[1], "LoadPages::LoadCOL : hFile -1");
  EXPECT_EQ(log[2], "LoadPages::LoadCOL : nRead 14  sizeof( BITMAPFILEHEADER ) 14");
  EXPECT_EQ(log[3], "LoadPages::LoadCOL : BITMAPFILEHEADER read");
  // 62 is the offset found in the one-bit file, 14 + 40 + 2 * 4. The line is logged before the
  // header is changed to 1078.
  EXPECT_EQ(log[4], "MYBITMAPINFO read m_bmfhead.bfOffBits 62 ");
  EXPECT_EQ(log[5], "LoadPages::LoadCOL : m_bmp.bmiHeader.biCompression == 0  BI_RGB 0");
}

// 33 pixels need 5 bytes a row, padded to 8; the filler bits are set
// (empty), an inked pixel is a clear bit, and the bottom row comes first.
TEST(OneBitPageFile, RowsArePaddedTo32BitsBottomRowFirst) {
  // The ink is given top row first, one byte per pixel, so row 1, the bottom one, starts at index
  // 33.
  Bytes ink(33 * 2, 0);
  ink[0] = ink[32] = 1;  // top row: its first and its last pixel
  ink[33 + 8] = 1;       // bottom row: the first pixel of its second byte
  const Bytes f = EncodeOneBitPage(ink, 33, 2);
  ASSERT_EQ(f.size(), 62u + 2 * 8);
  EXPECT_EQ(f[0], 'C');
  EXPECT_EQ(f[1], 'E');
  EXPECT_EQ(Get32(f, 2), f.size());  // bfSize
  EXPECT_EQ(Get32(f, 10), 62u);      // bfOffBits
  EXPECT_EQ(Get32(f, 18), 33u);
  EXPECT_EQ(Get32(f, 22), 2u);
  EXPECT_EQ(f[28], 1);           // bits per pixel
  EXPECT_EQ(Get32(f, 34), 16u);  // biSizeImage
  EXPECT_EQ(Get32(f, 54), 0u);   // entry 0: black, the outline
  EXPECT_EQ(Get32(f, 58), 0x00FFFFFFu);
  const Bytes rows(f.begin() + 62, f.end());
  // The leftmost pixel is the highest bit of its byte. In the top row, pixel 0 clears the high bit
  // of byte 0 and pixel 32 that of byte 4, so both become 0x7F; in the bottom row pixel 8 does the
  // same to byte 1. Bytes 5 to 7 of each row are filler.
  EXPECT_EQ(rows, (Bytes{0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,     // bottom row
                         0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF}));  // top row
}

TEST(OneBitPageFile, DecodesBackToTheInkAndRefusesAShortFile) {
  Bytes ink(kPagePixels);
  // 7919 leaves 2 when divided by 13, so every 13th pixel is ink. As 844 is not a multiple of 13,
  // the pattern moves one pixel to the right in each row, and rows in the wrong order would not
  // match.
  for (size_t i = 0; i < ink.size(); ++i) ink[i] = (i * 7919) % 13 == 0;
  Bytes file = EncodeOneBitPage(ink);
  Bytes back;
  ASSERT_TRUE(DecodeOneBitPage(file, &back));
  EXPECT_EQ(back, ink);
  // A row of 844 bits fills 106 bytes and is padded to 108, so the byte taken away is only filler.
  // The file is refused even so.
  file.pop_back();
  EXPECT_FALSE(DecodeOneBitPage(file, &back));
}

TEST_F(LoadTest, PageCoordinatesCountFromTheTopLeftOfABottomUpBuffer) {
  // (0, 0) and (9, 0) are ink: the first byte of the last stored row, and a
  // bit inside the second file byte, which must come out leftmost-first.
  WriteBytes("p.t14", OneBitPage([](int x, int y) { return y == 0 && (x == 0 || x == 9); }));
  LoadPages page;
  ASSERT_EQ(page.LoadCOL("p.t14"), 1);
  const size_t last = static_cast<size_t>(kPageHeight - 1) * kPageWidth;
  EXPECT_EQ(page.PixelIndex(0, 0), static_cast<int>(last));
  EXPECT_EQ(page.m_lpDib[last], 0);
  EXPECT_EQ(page.m_lpDib[last + 1], 225);
  // Pixel 9 is the second bit from the left in its byte; with the bits read in reverse the ink
  // would land at 14.
  EXPECT_EQ(page.m_lpDib[last + 8], 225);
  EXPECT_EQ(page.m_lpDib[last + 9], 0);
  EXPECT_EQ(page.m_lpDib[last + 10], 225);
  EXPECT_EQ(page.m_lpDib[0], 225);  // (0, 587)
}

TEST_F(LoadTest, EightBitPageKeepsItsOwnColourTableAndPixels) {
  // The values run from 0 to 225, and (10, 20) gets 70 + 60 = 130.
  auto value = [](int x, int y) { return static_cast<uint8_t>((x * 7 + y * 3) % 226); };
  Bytes file = EightBitPage(value);
  Put16(file, 6, 1);  // saved while cleared
  WriteBytes("p.t14", file);
  LoadPages page;
  page.BuildPalette();
  ASSERT_EQ(page.LoadCOL("p.t14"), 1);
  EXPECT_EQ(page.FileBitCount(), 8);
  EXPECT_EQ(page.IsCleared(), 1);
  // An eight-bit page brings its own 256 entries of 4 bytes, at 54 to 1077 in the file, and these
  // must survive even though BuildPalette ran before.
  EXPECT_EQ(std::memcmp(page.m_bmp.bmiColors, file.data() + 54, 1024), 0);
  EXPECT_EQ(std::memcmp(page.m_lpDib, file.data() + kPixelOffset, kPagePixels), 0);
  EXPECT_EQ(At(page, 10, 20), value(10, 20));
}

TEST_F(LoadTest, StandardBitmapIsRefusedAndThePageStaysAsItWas) {
  WriteBytes("good.t14", EightBitPage([](int x, int) { return static_cast<uint8_t>(x % 200); }));
  Bytes bm = BlankOneBitPage();
  bm[0] = 'B';
  bm[1] = 'M';
  WriteBytes("bm.t14", bm);
  LoadPages page;
  ASSERT_EQ(page.LoadCOL("good.t14"), 1);
  PageState before(page);
  ClearLog();

  EXPECT_EQ(page.LoadCOL("bm.t14"), 0);
  EXPECT_TRUE(before.SameAs(page));
  std::vector<std::string> log = LogLines();
  // Four lines and no more: the load ends at the type check, before the info header is reported.
  // The type is logged as a little-endian number, so "BM" reads 4d42 and "CE" reads 4543.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[3], "LoadPages::LoadCOL : Wrong file type m_bmfhead.bfType 4d42 BFTYPE 4543");

  // The save that follows writes the page that is really in memory.
  Bytes good = ReadBytes("good.t14");
  ASSERT_EQ(page.SaveBMP("good.t14"), 1);
  EXPECT_EQ(ReadBytes("good.t14"), good);
}

TEST_F(LoadTest, MissingFileLogsItsThreeLinesAndTheSystemReason) {
  // The platform's last error, as Windows sets it when an open fails.
  static uint32_t lastError;
  testcommon::LogPlatformScope keep;  // also when an assertion ends the test early
  LogPlatform platform = keep.Saved();
  // These lambdas capture nothing; they reach lastError because it is static.
  platform.lastError = [] { return lastError; };
  platform.setLastError = [](uint32_t code) { lastError = code; };
  // Only code 2 has a text here, so a stale 183 in the log could not pass for the right reason.
  platform.errorText = [](uint32_t code, std::string* out) {
    *out = code == 2 ? "The system cannot find the file specified.\n" : "";
    return code == 2;
  };
  LogSetPlatform(platform);
  PageStorage storage = PagePlatformStorage();
  storage.openRead = [](const char* path) {
    FILE* f = PagePlatformStorage().openRead(path);
    if (!f) lastError = 2;
    return f;
  };
  PageSetStorage(storage);
  lastError = 183;  // left over from an earlier call; must not be reported

  LoadPages page;
  WriteBytes("good.t14", BlankOneBitPage());
  ASSERT_EQ(page.LoadCOL("good.t14"), 1);
  PageState before(page);
  ClearLog();
  // Set again, since the good load in between may have gone through the hooks that change it.
  lastError = 183;
  EXPECT_EQ(page.LoadCOL("missing.t14"), 0);
  LogSetPlatform(keep.Saved());

  EXPECT_TRUE(before.SameAs(page));
  std::vector<std::string> log = LogLines();
  // More lines may follow the fourth, but the four must exist before they are indexed.
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[0], "LoadPages::LoadCOL : LoadCOL missing.t14");
  EXPECT_EQ(log[1], "LoadPages::LoadCOL : hFile -1");
  EXPECT_EQ(log[2], "LoadPages::LoadCOL : error _lopen hFile -1");
  // The system text ends in a newline, which the log line must not carry.
  EXPECT_EQ(log[3], "LogLastError: 2: The system cannot find the file specified.");
}

// Files whose geometry does not fit: each is refused with a line naming the
// field, and the good page loaded before stays in memory untouched.
struct Damage {
  const char* name;
  bool oneBit;
  // Changes the bytes of a good file in place, and may also shorten it.
  std::function<void(Bytes&)> harm;
  const char* logged;
};

// Googletest finds this by argument lookup and prints the case name; otherwise it would dump the
// raw bytes of the struct.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class RefusedTest : public PageTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(RefusedTest, IsRefusedWithoutChangingThePage) {
  const Damage& d = GetParam();
  Bytes file = d.oneBit ? BlankOneBitPage() : EightBitPage([](int, int) { return 225; });
  d.harm(file);
  WriteBytes("bad.t14", file);
  WriteBytes("good.t14", EightBitPage([](int x, int y) { return (x + y) % 3 ? 225 : 0; }));

  LoadPages page;
  ASSERT_EQ(page.LoadCOL("good.t14"), 1);
  PageState before(page);
  // Cleared after the good load, so that the expected line can only come from the bad file.
  ClearLog();
  EXPECT_EQ(page.LoadCOL("bad.t14"), 0);
  EXPECT_TRUE(before.SameAs(page));
  EXPECT_TRUE(Logged(d.logged)) << "missing: " << d.logged;
  EXPECT_EQ(ReadBytes("bad.t14"), file);
}

// Each case harms one thing in a file that would otherwise load. Byte offsets: 10 bfOffBits, 14
// biSize, 18 biWidth, 22 biHeight, 28 biBitCount, 30 biCompression, 34 biSizeImage. The cut files
// give the odd numbers in the log: 108 - 50 leaves 58 bytes of the last one-bit row, and 30 - 14
// leaves 16 bytes of the info header.
const Damage kDamages[] = {
    {"Narrow", false, [](Bytes& f) { Put32(f, 18, 843); },
     "LoadPages::LoadCOL : refused, biWidth 843 biHeight 588 is not 844 by 588"},
    {"Short", true, [](Bytes& f) { Put32(f, 22, 587); },
     "LoadPages::LoadCOL : refused, biWidth 844 biHeight 587 is not 844 by 588"},
    {"TopDown", false, [](Bytes& f) { Put32(f, 22, static_cast<uint32_t>(-588)); },
     "LoadPages::LoadCOL : refused, biHeight -588 is not positive"},
    {"FourBit", true, [](Bytes& f) { Put16(f, 28, 4); },
     "LoadPages::LoadCOL : refused, biBitCount 4 is not 1 or 8"},
    {"Compressed", false, [](Bytes& f) { Put32(f, 30, 1); },
     "LoadPages::LoadCOL : refused, biCompression 1 is not BI_RGB"},
    {"WrongImageSize", false, [](Bytes& f) { Put32(f, 34, 496000); },
     "LoadPages::LoadCOL : refused, biSizeImage 496000 is not 496272"},
    {"LargerHeader", false, [](Bytes& f) { Put32(f, 14, 108); },
     "LoadPages::LoadCOL : refused, biSize 108 is not 40"},
    {"PixelsOutsideFile", false, [](Bytes& f) { Put32(f, 10, 600000); },
     "LoadPages::LoadCOL : refused, bfOffBits 600000 lies outside the file of 497350 bytes"},
    {"PixelsInsideColourTable", false, [](Bytes& f) { Put32(f, 10, 1077); },
     "LoadPages::LoadCOL : refused, bfOffBits 1077 is less than 1078"},
    {"PixelsRightAfterTheHeader", false, [](Bytes& f) { Put32(f, 10, 54); },
     "LoadPages::LoadCOL : refused, bfOffBits 54 is less than 1078"},
    {"TruncatedEightBit", false, [](Bytes& f) { f.resize(f.size() - 1); },
     "LoadPages::LoadCOL : refused, pixel data of 496271 bytes is shorter than the 496272 bytes "
     "of the image"},
    {"TruncatedOneBit", true, [](Bytes& f) { f.resize(f.size() - 50); },
     "LoadPages::LoadCOL : cnt 58  bytesperline 108"},
    {"HeaderOnly", false, [](Bytes& f) { f.resize(30); },
     "LoadPages::LoadCOL : refused, info header nRead 16 of 40"},
};

// The name becomes part of the test name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Damaged, RefusedTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadTest, FailingAllocationsFailCleanly) {
  WriteBytes("good.t14", BlankOneBitPage());
  LoadPages page;
  ASSERT_EQ(page.LoadCOL("good.t14"), 1);
  // This pixel differs from the file, so a load that went through after all would be seen in the
  // snapshot.
  Set(page, 5, 5, 17);
  PageState before(page);
  // Every allocation fails from here on, and releasing does nothing.
  PageSetMemory({[](size_t) -> void* { return nullptr; }, [](void*) {}});

  EXPECT_EQ(page.LoadCOL("good.t14"), 0);
  EXPECT_TRUE(before.SameAs(page));
  FakeHost host;
  EXPECT_EQ(page.ClearPage(host), 0);
  page.FillAt(host, 5, 5, 9);
  EXPECT_TRUE(before.SameAs(page)) << "a clearing that never ran marked the page cleared";
  // Neither a sound nor a repaint may come before the memory is in hand.
  EXPECT_TRUE(host.events.empty());
  PlaceRect rc{0, 0, kPageWidth, kPageHeight};
  // The drawing callback would report 600, so a result of 0 shows that its value was not passed
  // on.
  EXPECT_EQ(page.PrintPicDibBottom(nullptr, rc, rc,
                                   [](HDC__*, const PlaceRect&, int, int, const uint8_t*,
                                      const MYBITMAPINFO&) { return 600; }),
            0);
  // Put back before the page goes out of scope, as the release set above frees nothing.
  PageSetMemory(PageDefaultMemory());
  EXPECT_TRUE(Logged("LoadPages::LoadCOL : refused, no memory for 496272 bytes"));
  EXPECT_TRUE(Logged("LoadPages::ClearPage : out of memory, page not cleared"));
  EXPECT_TRUE(Logged("LoadPages::FillAt : out of memory, no fill"));
  EXPECT_TRUE(Logged("LoadPages::PrintPicDibBottom : no memory for the print image"));
}

// (10, 10) lies well inside the page bounds, so the refusal can only come from the absent buffer;
// it is logged in the same words as any other refused point.
TEST_F(LoadTest, NothingLoadedMeansNoPointIsFillable) {
  LoadPages page;
  EXPECT_EQ(page.IsPointOnDIBFillLocation(10, 10, 5), 0);
  EXPECT_TRUE(Logged("LoadPages::IsPointOnDIBFillLocation NOT x 10 y 10"));
}

}  // namespace
