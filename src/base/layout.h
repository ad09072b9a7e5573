#pragma once
// Where the page, the frame, the title plate and the intro picture sit on the
// 1024 by 768 screen, and where their pictures come from.

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// The page: its place on the screen and its size, which is also the size of
// every page file.
constexpr int kPageLeft = 90;
constexpr int kPageTop = 90;
constexpr int kPageWidth = 844;
constexpr int kPageHeight = 588;

struct ScreenRect {
  int x, y, width, height;
};

// A block copied from a strip bitmap to the screen.
struct BorderPiece {
  int srcX, srcY;
  ScreenRect dest;
};

constexpr int kBorder = 90;
// "TopBottomBorder" is the top strip above the bottom one; "LeftRightBorder"
// the left strip beside the right one.
constexpr int kTopBottomWidth = kScreenWidth, kTopBottomHeight = 2 * kBorder;
constexpr int kLeftRightWidth = 2 * kBorder, kLeftRightHeight = kPageHeight;

constexpr BorderPiece kTopBorder = {0, 0, {0, 0, kScreenWidth, kBorder}};
constexpr BorderPiece kBottomBorder = {
    0, kBorder, {0, kPageTop + kPageHeight, kScreenWidth, kBorder}};
constexpr BorderPiece kLeftBorder = {0, 0, {0, kPageTop, kBorder, kPageHeight}};
constexpr BorderPiece kRightBorder = {
    kBorder, 0, {kPageLeft + kPageWidth, kPageTop, kBorder, kPageHeight}};

static_assert(kPageLeft == kBorder && kPageTop == kBorder);
static_assert(kPageLeft + kPageWidth + kBorder == kScreenWidth);
static_assert(kPageTop + kPageHeight + kBorder == kScreenHeight);

// "Titles" is a column of 51 pictures of 196 by 40.
constexpr int kTitleCount = 51;
constexpr ScreenRect kTitlePlate = {414, 705, 196, 40};
constexpr int kTitlesBitmapHeight = kTitleCount * kTitlePlate.height;  // 2040

// The intro: an 8 by 8 tile over the screen, the picture, and a shadow of
// the tile along the picture's right and bottom edges.
constexpr int kTileSize = 8;
constexpr int kTileColumns = kScreenWidth / kTileSize;  // 128
constexpr int kTileRows = kScreenHeight / kTileSize;    // 96
static_assert(kTileColumns * kTileRows == 12288);
constexpr ScreenRect kIntroPicture = {282, 150, 460, 468};
constexpr int kStripColumnX = kIntroPicture.x + kIntroPicture.width;  // 742
constexpr int kStripColumnTop = kIntroPicture.y + kTileSize;          // 158
constexpr int kStripRowY = kIntroPicture.y + kIntroPicture.height;    // 618
constexpr int kStripRowLeft = kIntroPicture.x + kTileSize;            // 290

// The flat colour of "DotPattern".
constexpr unsigned char kPatternRed = 150, kPatternGreen = 199, kPatternBlue = 214;
