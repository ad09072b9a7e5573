// The print image: empty areas white, the 6-pixel frame, the header, and
// the guarded stretching call.
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "page_test_util.h"

using namespace pagetest;

namespace {

struct Stretched {
  int calls = 0;
  PlaceRect rc{};
  int srcWidth = 0, srcHeight = 0;
  Bytes bits;
  MYBITMAPINFO header{};
};
Stretched g_stretched;

// Returning h reports every source line as drawn, which the caller takes as success and logs as
// 600 lines.
int RecordStretch(HDC__*, const PlaceRect& rc, int w, int h, const uint8_t* bits,
                  const MYBITMAPINFO& header) {
  Stretched& s = g_stretched;
  ++s.calls;
  s.rc = rc;
  s.srcWidth = w;
  s.srcHeight = h;
  // The pixels are copied, one byte each, so they can be examined after the call. Rows need no
  // padding because 856 is a multiple of 4.
  s.bits.assign(bits, bits + static_cast<size_t>(w) * h);
  s.header = header;
  return h;
}

int ThrowingStretch(HDC__*, const PlaceRect&, int, int, const uint8_t*, const MYBITMAPINFO&) {
  throw std::runtime_error("printer gone");
}

class PrintTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    // The record is global, so without this reset a test expecting no calls would see those of an
    // earlier test.
    g_stretched = Stretched();
    page.BuildPalette();
    LoadBlank(page);
  }
  LoadPages page;
  PlaceRect rc{100, 200, 3000, 2090};
  PlaceRect rcTop{100, 200, 3000, 2090};
};

// Print image byte of page point (x, y): 6 columns and 6 rows of frame.
uint8_t PrintAt(const Bytes& bits, int x, int y) {
  // Rows are stored bottom up, so y is flipped before the frame is added. Point (0, 0) lands in
  // row 587 + 6 = 593, column 6; point (843, 587) lands in row 6, column 849.
  return bits[static_cast<size_t>(kPageHeight - 1 - y + 6) * (kPageWidth + 12) + x + 6];
}

TEST_F(PrintTest, EmptyAreasPrintWhiteInsideASixPixelBlackFrame) {
  Box(page, 10, 10, 50, 50);
  Set(page, 20, 20, 56);   // a white colour number
  Set(page, 30, 30, 117);  // a red one
  Bytes screen(page.m_lpDib, page.m_lpDib + kPagePixels);
  // Drops the lines logged while loading, so that log[0] is the first line of the print.
  ClearLog();
  ASSERT_EQ(page.PrintPicDibBottom(nullptr, rc, rcTop, RecordStretch), 1);

  // A reference, not a copy: the second print below overwrites what it shows, so the first image
  // is saved before that.
  const Stretched& s = g_stretched;
  ASSERT_EQ(s.calls, 1);
  EXPECT_EQ(s.srcWidth, 856);
  EXPECT_EQ(s.srcHeight, 600);
  EXPECT_EQ(s.rc.left, 100);
  EXPECT_EQ(s.rc.height, 2090);
  for (int r = 0; r < 600; ++r)
    for (int c = 0; c < 856; ++c) {
      bool frame = r < 6 || r >= 594 || c < 6 || c >= 850;
      if (frame) {
        ASSERT_EQ(s.bits[static_cast<size_t>(r) * 856 + c], 0) << r << "," << c;
      }
    }
  EXPECT_EQ(PrintAt(s.bits, 0, 0), 56);
  EXPECT_EQ(PrintAt(s.bits, 843, 587), 56);
  EXPECT_EQ(PrintAt(s.bits, 10, 30), 0);
  EXPECT_EQ(PrintAt(s.bits, 20, 20), 56);
  EXPECT_EQ(PrintAt(s.bits, 30, 30), 117);
  // 225 is the grey of empty areas; none may survive, while colours such as 117 stay as they were.
  EXPECT_EQ(std::count(s.bits.begin(), s.bits.end(), 225), 0);
  // The header is the page's with the bordered size; the colours go along.
  EXPECT_EQ(s.header.bmiHeader.biWidth, 856);
  EXPECT_EQ(s.header.bmiHeader.biHeight, 600);
  EXPECT_EQ(s.header.bmiHeader.biSizeImage, 0u);
  EXPECT_EQ(s.header.bmiHeader.biBitCount, 8);
  EXPECT_EQ(std::memcmp(s.header.bmiColors, page.m_bmp.bmiColors, 1024), 0);
  // The page on screen is untouched.
  EXPECT_TRUE(std::equal(screen.begin(), screen.end(), page.m_lpDib));

  std::vector<std::string> log = LogLines();
  ASSERT_EQ(log.size(), 8u);
  // The log shows the rectangle's fourth value as right and its third as bottom, hence 2090 before
  // 3000.
  EXPECT_EQ(log[0], "rcDraw.left 100 top 200 right 2090 bottom 3000");
  EXPECT_EQ(log[1], "rcDrawTop.left 100 top 200 right 2090 bottom 3000");
  EXPECT_EQ(log[2].rfind("LoadPages::PrintPicDibBottom : m_lpDibPrint ", 0), 0u);
  // 513600 is 856 * 600, the bordered image; 496272 is 844 * 588, the page alone.
  EXPECT_NE(log[2].find("  imageSize 513600  m_bmp.bmiHeader.biSizeImage 496272"),
            std::string::npos);
  EXPECT_EQ(log[3], "LoadPages::PrintPicDibBottom : ZeroMemory");
  EXPECT_EQ(log[4], "LoadPages::PrintPicDibBottom : CONVERT GREY TO WHITE");
  EXPECT_EQ(log[5], "LoadPages::PrintPicDibBottom : COPY TO PRINTER DIB FOR BORDER");
  EXPECT_EQ(log[6], "LoadPages::PrintPicDibBottom : MODIFY BMP STRUCTURE");
  EXPECT_EQ(log[7],
            "LoadPages::PrintPicDibBottom : after StretchDIBits NO ERROR: LINES PRINTED: nError "
            "600 (lines) == biHeight 600 ; GDI_ERROR -1");

  // Printing again gives the same image from fresh buffers.
  Bytes first = s.bits;
  ASSERT_EQ(page.PrintPicDibBottom(nullptr, rc, rcTop, RecordStretch), 1);
  EXPECT_EQ(g_stretched.bits, first);
}

TEST_F(PrintTest, ExceptionFromTheStretchingCallIsCaughtAndLogged) {
  ClearLog();
  EXPECT_EQ(page.PrintPicDibBottom(nullptr, rc, rcTop, ThrowingStretch), 0);
  // The throw leaves no line count, so the message shows nError as 0.
  EXPECT_EQ(LogLines().back(),
            "LoadPages::PrintPicDibBottom :  ERROR3: StretchDIBits nError 0 (lines) == biHeight "
            "600 ; GDI_ERROR -1");
}

int g_stretchAnswer = 0;
int AnsweringStretch(HDC__*, const PlaceRect&, int, int, const uint8_t*, const MYBITMAPINFO&) {
  return g_stretchAnswer;
}

// A stretch that drew no line (0) or failed (GDI_ERROR) is a failure, not
// "NO ERROR".
TEST_F(PrintTest, StretchThatDrawsNothingIsLoggedAsAFailure) {
  for (int answer : {0, -1}) {
    SCOPED_TRACE(answer);
    g_stretchAnswer = answer;
    ClearLog();
    EXPECT_EQ(page.PrintPicDibBottom(nullptr, rc, rcTop, AnsweringStretch), 0);
    const std::string last = LogLines().back();
    EXPECT_EQ(last, "LoadPages::PrintPicDibBottom : StretchDIBits failed: nError " +
                        std::to_string(answer) + " (lines) == biHeight 600 ; GDI_ERROR -1");
    // Looks through the whole log, since a success message could come before the final failure
    // line.
    for (const std::string& line : LogLines()) EXPECT_EQ(line.find("NO ERROR"), std::string::npos);
  }
}

TEST_F(PrintTest, WithNoPageNothingIsDrawnAndTheBuffersExist) {
  // A separate object that never loaded a page; the fixture's own page has one.
  LoadPages none;
  ClearLog();
  EXPECT_EQ(none.PrintPicDibBottom(nullptr, rc, rcTop, RecordStretch), 0);
  EXPECT_EQ(g_stretched.calls, 0);
  // The print buffers are allocated even though the call fails for want of a page.
  EXPECT_NE(none.m_lpDibPrint, nullptr);
  EXPECT_NE(none.m_lpWork, nullptr);
  EXPECT_EQ(none.m_lpDibPrint[0], 0);
  EXPECT_EQ(LogLines().back(), "LoadPages::PrintPicDibBottom : !m_lpDib : no bitmap loaded");
}

}  // namespace
