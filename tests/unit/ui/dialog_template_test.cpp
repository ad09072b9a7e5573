/*
 * Checks dialog templates built in memory, byte by byte. WriteDialogTemplate is tested as a whole
 * for two dialog kinds, and WriteDialogHeader, WriteDialogItem and AlignDword on their own,
 * because a template is a header followed by items that start on DWORD boundaries. The byte-exact
 * tests write into a zeroed Block and compare up to the end pointer the writer returns, so a wrong
 * length fails as well as a wrong byte.
 */
#include "ui/dialog_template.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A zero-filled, DWORD-aligned block like the one GlobalAlloc hands out.
struct Block {
  // The alignment makes an offset that is a multiple of 4 an address that is one too, so the tests
  // can state boundaries as offsets. The zeros make skipped pad bytes predictable.
  alignas(8) uint8_t bytes[kDialogTemplateBytes] = {};
};

// end must point into b or just past it; the null returned for a kind without a table must not
// come here.
std::vector<uint8_t> Written(const Block& b, const uint8_t* end) {
  return std::vector<uint8_t>(b.bytes, end);
}

// "BUTTON" then "&OK", zero-terminated UTF-16.
#define BUTTON_TEXT \
  'B', 0, 'U', 0, 'T', 0, 'T', 0, 'O', 0, 'N', 0, 0, 0, '&', 0, 'O', 0, 'K', 0, 0, 0

TEST(DialogTemplate, AboutBoxIsByteExactAtCommonBaseUnits) {
  Block b;
  // Dialog units are pixels * 4 / baseX across and pixels * 8 / baseY down, so at 8 by 16 one unit
  // is two pixels each way: 360 pixels give 180 and 114 give 57.
  const uint8_t* end = WriteDialogTemplate(b.bytes, DLG_ABOUT, 8, 16);
  const std::vector<uint8_t> want = {
      0x00, 0x00, 0x00, 0x80,  // WS_POPUP
      0, 0, 0, 0,              // extended style
      1, 0,                    // one item
      0, 0, 0, 0,              // x, y
      180, 0, 180, 0,          // 360 by 360 pixels
      0, 0, 0, 0, 0, 0,        // no menu, standard class, no caption
      // item at offset 24, already DWORD-aligned
      0x0B, 0x00, 0x00, 0x50,       // BS_OWNERDRAW | WS_VISIBLE | WS_CHILD
      0, 0, 0, 0,                   // extended style
      57, 0, 148, 0, 64, 0, 25, 0,  // at (114, 296), 128 by 50 pixels
      1, 0,                         // IDOK
      BUTTON_TEXT, 0, 0,            // no creation data
  };
  EXPECT_EQ(Written(b, end), want);
  // Nothing may be written beyond the returned end.
  for (size_t i = want.size(); i < kDialogTemplateBytes; ++i) ASSERT_EQ(b.bytes[i], 0) << i;
}

TEST(DialogTemplate, EndingDialogIsByteExactAtCommonBaseUnits) {
  Block b;
  const uint8_t* end = WriteDialogTemplate(b.bytes, DLG_ENDING, 8, 16);
  // Words are stored low byte first: 0x00, 0x02 is 512 units for 1024 pixels, and 0x5C, 0x01 is
  // 348 units for 696.
  const std::vector<uint8_t> want = {
      0x00, 0x00, 0x00,        0x80, 0,    0,    0,    0,    1,    0,    0, 0,
      0,    0,    0x00,        0x02, 0x80, 0x01,  // 512 by 384: the whole screen
      0,    0,    0,           0,    0,    0,    0x0B, 0x00, 0x00, 0x50, 0, 0,
      0,    0,    225,         0,    0x5C, 0x01, 62,   0,    26,   0,  // at (450, 696), 124 by 52
                                                                       // pixels
      1,    0,    BUTTON_TEXT, 0,    0,
  };
  EXPECT_EQ(Written(b, end), want);
}

TEST(DialogTemplate, OtherBaseUnitsScaleSizesAndItemsButNotDialogPosition) {
  struct Case {
    int baseX, baseY;
    int16_t cx, cy, itemX, itemY, itemCx, itemCy;
  } cases[] = {
      // Truncating divisions: 180 * 8 / 6, 180 * 16 / 13, 57 * 8 / 6, ...
      {6, 13, 240, 221, 76, 182, 85, 30},
      {7, 14, 205, 205, 65, 169, 73, 28},
      {16, 32, 90, 90, 28, 74, 32, 12},
  };
  for (const Case& c : cases) {
    Block b;
    WriteDialogTemplate(b.bytes, DLG_ABOUT, c.baseX, c.baseY);
    // Joins two bytes, low byte first, into a signed 16-bit value, the type of the template's
    // coordinates.
    auto at = [&](size_t off) {
      return static_cast<int16_t>(b.bytes[off] | b.bytes[off + 1] << 8);
    };
    SCOPED_TRACE(testing::Message() << c.baseX << "x" << c.baseY);
    // The dialog's x, y, width and height lie at 10 to 16. The item starts at 24 with 8 bytes of
    // styles, so its rectangle lies at 32 to 38. In the last case 57 * 8 / 16 is 28.5 and is cut
    // to 28.
    EXPECT_EQ(at(10), 0);
    EXPECT_EQ(at(12), 0);
    EXPECT_EQ(at(14), c.cx);
    EXPECT_EQ(at(16), c.cy);
    EXPECT_EQ(at(32), c.itemX);
    EXPECT_EQ(at(34), c.itemY);
    EXPECT_EQ(at(36), c.itemCx);
    EXPECT_EQ(at(38), c.itemCy);
  }
}

TEST(DialogTemplate, ZeroBaseUnitsDoNotDivideByZero) {
  Block a, b;
  // Zero units must give the same bytes as 8 by 16.
  const uint8_t* endA = WriteDialogTemplate(a.bytes, DLG_ABOUT, 0, 0);
  const uint8_t* endB = WriteDialogTemplate(b.bytes, DLG_ABOUT, 8, 16);
  EXPECT_EQ(Written(a, endA), Written(b, endB));
}

TEST(DialogTemplate, KindWithoutTableWritesNothing) {
  Block b;
  EXPECT_EQ(WriteDialogTemplate(b.bytes, DLG_NONE, 8, 16), nullptr);
  // Besides returning null, the call must leave the block untouched.
  for (uint8_t byte : b.bytes) ASSERT_EQ(byte, 0);
}

TEST(DialogTemplate, HeaderWritesStringsAndFontOnlyUnderSetFont) {
  Block b;
  // The x of -1 is stored as 0xFF, 0xFF, the item count stays 0, and an empty class name takes one
  // zero word. The size 10 and "Ab" are passed but must not appear, as the style lacks kDsSetFont.
  uint8_t* end = WriteDialogHeader(b.bytes, kWsPopup, -1, 2, 3, 4, u"M", u"", u"Hi", 10, u"Ab");
  std::vector<uint8_t> want = {0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0,   0xFF, 0xFF, 2, 0, 3,
                               0, 4, 0, 'M',  0, 0, 0, 0, 0, 'H', 0,    'i',  0, 0, 0};
  EXPECT_EQ(Written(b, end), want);

  Block f;
  end = WriteDialogHeader(f.bytes, kWsPopup | kDsSetFont, 0, 0, 1, 1, u"", u"", u"", 10, u"Ab");
  // With the flag set, the point size and the font name follow the three empty strings.
  want = {0x40, 0, 0, 0x80, 0, 0, 0, 0, 0,  0, 0,   0, 0,   0, 1, 0,
          1,    0, 0, 0,    0, 0, 0, 0, 10, 0, 'A', 0, 'b', 0, 0, 0};
  EXPECT_EQ(Written(f, end), want);
}

TEST(DialogTemplate, ItemStartsOnNextDwordBoundary) {
  for (size_t start = 0; start < 4; ++start) {
    Block b;
    uint8_t* end = WriteDialogItem(b.bytes + 16 + start, 1, 2, 3, 4, 7, 0, u"X", u"");
    // Offset 16 is already a boundary; 17, 18 and 19 all move up to 20.
    const size_t itemAt = start == 0 ? 16 : 20;
    SCOPED_TRACE(start);
    for (size_t i = 0; i < itemAt; ++i) ASSERT_EQ(b.bytes[i], 0);
    // The style passed is 0, yet 0x40000000 is expected: the writer adds WS_CHILD itself.
    const std::vector<uint8_t> want = {0, 0, 0, 0x40, 0, 0,   0, 0, 1, 0, 2, 0, 3,
                                       0, 4, 0, 7,    0, 'X', 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(b.bytes + itemAt, end), want);
  }
}

TEST(DialogTemplate, AlignDwordRoundsUpOnly) {
  Block b;
  for (size_t off = 0; off < 12; ++off)
    EXPECT_EQ(AlignDword(b.bytes + off) - b.bytes, static_cast<ptrdiff_t>((off + 3) / 4 * 4));
}

TEST(DialogTemplate, SecondItemIsAlignedAndCounted) {
  // Two items through the writer as the template builder chains them: the
  // first ends two bytes past a boundary, so the second gets two pad bytes.
  Block b;
  // The header takes 18 bytes and three empty strings of 2, so it ends at 24. The first item takes
  // 26 and ends at 50, and the next boundary is 52.
  uint8_t* p = WriteDialogHeader(b.bytes, kWsPopup, 0, 0, 10, 10, u"", u"", u"", 0, u"");
  p = WriteDialogItem(p, 0, 0, 1, 1, 1, 0, u"A", u"");
  EXPECT_EQ((p - b.bytes) % 4, 2);
  uint8_t* second = AlignDword(p);
  // Gets the unaligned p on purpose, as the writer has to skip the pad bytes itself.
  WriteDialogItem(p, 0, 0, 1, 1, 2, 0, u"A", u"");
  EXPECT_EQ(second - p, 2);
  EXPECT_EQ(second[3], 0x40);  // the second item's style
  EXPECT_EQ(second[16], 2);    // and its id
}

}  // namespace
