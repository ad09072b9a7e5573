// Two of the README's pictures, taken from the running program under Wine
// as a parent would get there: a drawing of the parent's own is dropped on
// the page tool and becomes the first page, the child colours it in, and
// the Print command prints it onto a PDF printer of a private print server,
// whose sheet is rendered with pdftoppm.
//   TINTALO_SCREENSHOTS=DIR tintalo-e2e-readme-shots
// writes DIR/own-page.png (the screen) and DIR/printed.png (the sheet).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "page/load_pages.h"
#include "page/page_colors.h"
#include "base/page_format.h"
#include "pages_tool.h"
#include "pictures.h"
#include "print_support.h"
#include "base/app_ids.h"
#include "base/layout.h"
#include "ui/controls.h"

namespace {

using e2e::Rgb8;
using e2e::Seconds;

// The drawing is twice the page each way, so a point of the drawing is at
// half its coordinates on the page.
constexpr int kScale = 2;
constexpr int kDrawW = kPageWidth * kScale, kDrawH = kPageHeight * kScale;

// A parent's drawing: thick black lines on white, a flower, a snail, the
// sun, a cloud and the ground.
class Drawing {
 public:
  Drawing() : m_grey(static_cast<size_t>(kDrawW) * kDrawH, 255) {}

  void Line(double x0, double y0, double x1, double y1, double width = 9) {
    const double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    Ink(std::min(x0, x1) - width, std::min(y0, y1) - width, std::max(x0, x1) + width,
        std::max(y0, y1) + width, [&](double x, double y) {
          const double t = len2 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0, 1.0) : 0;
          return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2;
        });
  }
  void Ellipse(double cx, double cy, double rx, double ry, double width = 9) {
    Ink(cx - rx - width, cy - ry - width, cx + rx + width, cy + ry + width, [&](double x, double y) {
      const double d = std::hypot((x - cx) / rx, (y - cy) / ry);
      return std::abs(d - 1) * std::min(rx, ry) <= width / 2;
    });
  }
  void Circle(double cx, double cy, double r, double width = 9) { Ellipse(cx, cy, r, r, width); }

  Picture ToPicture() const {
    Picture p;
    p.width = kDrawW;
    p.height = kDrawH;
    for (uint8_t g : m_grey) p.argb.push_back(0xFF000000u | g << 16 | g << 8 | g);
    return p;
  }

 private:
  template <typename Inside>
  void Ink(double left, double top, double right, double bottom, Inside inside) {
    for (int y = std::max(0, int(top)); y < std::min(kDrawH, int(bottom) + 1); ++y)
      for (int x = std::max(0, int(left)); x < std::min(kDrawW, int(right) + 1); ++x)
        if (inside(x, y)) m_grey[static_cast<size_t>(y) * kDrawW + x] = 0;
  }
  std::vector<uint8_t> m_grey;
};

Picture GardenDrawing() {
  Drawing d;
  d.Line(0, 1000, kDrawW, 1000);  // the ground
  // The sun with its rays.
  d.Circle(1420, 220, 110);
  for (int i = 0; i < 10; ++i) {
    const double a = i * 2 * M_PI / 10;
    d.Line(1420 + 140 * std::cos(a), 220 + 140 * std::sin(a), 1420 + 210 * std::cos(a),
           220 + 210 * std::sin(a));
  }
  // A cloud of three puffs on a flat bottom.
  d.Ellipse(330, 230, 130, 85);
  d.Ellipse(500, 190, 140, 110);
  d.Ellipse(660, 240, 120, 80);
  // The flower: a stem, two leaves, six petals round a middle.
  d.Line(500, 1000, 500, 565);
  d.Ellipse(420, 820, 80, 32);
  d.Ellipse(580, 880, 80, 32);
  for (int i = 0; i < 6; ++i) {
    const double a = i * 2 * M_PI / 6;
    d.Circle(500 + 115 * std::cos(a), 500 + 115 * std::sin(a), 55);
  }
  d.Circle(500, 500, 62);
  // The snail: a shell of three rings on a long body with two feelers.
  d.Ellipse(1180, 955, 260, 45);
  d.Circle(1180, 800, 150);
  d.Circle(1180, 800, 95);
  d.Circle(1180, 800, 42);
  d.Line(1420, 930, 1470, 800);
  d.Line(1400, 930, 1400, 790);
  d.Circle(1475, 785, 16);
  d.Circle(1400, 775, 16);
  return d.ToPicture();
}

// Where the child clicks (drawing coordinates) and the colour it looks for.
struct Stroke {
  int x, y;
  Rgb8 target;
};
const Stroke kStrokes[] = {
    {800, 120, {150, 210, 250}},  // sky
    {800, 1100, {110, 200, 90}},  // ground
    {1420, 220, {255, 215, 40}},  // sun
    {500, 200, {250, 250, 250}},  // cloud
    {500, 500, {255, 160, 40}},   // middle of the flower
    {615, 500, {250, 110, 150}},  {557, 600, {200, 120, 220}}, {443, 600, {250, 110, 150}},
    {385, 500, {200, 120, 220}},  {443, 400, {250, 110, 150}}, {557, 400, {200, 120, 220}},
    {420, 820, {60, 160, 60}},    {580, 880, {60, 160, 60}},    // leaves
    {1180, 678, {200, 130, 70}},  {1180, 732, {240, 190, 110}}, {1180, 800, {200, 130, 70}},
    {1000, 960, {160, 220, 200}},  // the snail's body
};

class ReadmeShots : public printtest::PrintingTest {
 protected:
  // The palette colour nearest to `target`, chosen through its tab and
  // swatch as a child would; answers its colour number.
  int Choose(Rgb8 target) {
    int best = 1;
    auto distance = [&](int c) {
      const Rgb& p = PageColors[c];
      return (p.r - target.r) * (p.r - target.r) + (p.g - target.g) * (p.g - target.g) +
             (p.b - target.b) * (p.b - target.b);
    };
    for (int c = 2; c <= kColourCount; ++c)
      if (distance(c) < distance(best)) best = c;
    const ButtonDef& tab = groupTabs[(best - 1) / kSwatchCount];
    Click(tab.x + tab.width / 2, tab.y + tab.height / 2);
    const ButtonDef& s = swatchButtons[(best - 1) % kSwatchCount];
    Click(s.x + s.width / 2, s.y + s.height / 2);
    return best;
  }

  // `extra`: ImageMagick options, such as a line round a white sheet.
  void Save(const std::string& from, const std::string& name, const std::string& extra = "") {
    const std::string to = std::string(std::getenv("TINTALO_SCREENSHOTS")) + "/" + name;
    const std::string cmd = "convert '" + from + "' " + extra +
                            " -strip -define png:compression-level=9 '" + to + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }

};

TEST_F(ReadmeShots, OwnPageColouredAndPrinted) {
  const char* dir = std::getenv("TINTALO_SCREENSHOTS");
  ASSERT_TRUE(dir && *dir) << "TINTALO_SCREENSHOTS names no folder";
  std::filesystem::create_directories(dir);

  // The parent drops the drawing on the page tool and answers 1 (the first
  // page) when it asks which page the drawing replaces.
  const std::string drawing = WorkPath("../garden.png");
  ASSERT_EQ(WritePng(drawing, GardenDrawing()), "");
  std::istringstream answer("1\n\n");
  std::ostringstream out, err;
  ASSERT_EQ(RunPagesTool({drawing}, answer, out, err, WorkDir()), 0) << out.str() << err.str();
  LoadPages page;
  ASSERT_EQ(page.LoadCOL(WorkPath("SaveTintalo14/p0003.t14").c_str()), 1) << out.str();

  StartToColouring();
  ASSERT_FALSE(HasFatalFailure());
  for (const Stroke& s : kStrokes) {
    const int x = s.x / kScale, y = s.y / kScale;
    ASSERT_EQ(page.m_lpDib[page.PixelIndex(x, y)], kEmptyValue)
        << "(" << s.x << ", " << s.y << ") of the drawing is not in an empty area";
    const int colour = Choose(s.target);
    ASSERT_TRUE(SyncWithProgram());
    const size_t opens = InputOpens();
    Click(kPageLeft + x, kPageTop + y);
    ASSERT_TRUE(WaitForInputOpen(opens)) << "the fill at (" << s.x << ", " << s.y << ") never ended";
    // Mark the area as the program has it now, so a later stroke into the
    // same area is caught.
    const Rgb8 want = e2e::FromPage(PageColors[colour]);
    ASSERT_EQ(Pixel(kPageLeft + x, kPageTop + y), want);
    page.m_lpDib[page.PixelIndex(x, y)] = static_cast<uint8_t>(colour);
  }
  MoveMouse(1000, 4);
  ASSERT_TRUE(SyncWithProgram());
  const std::string screen = WorkPath("../own-page-raw.png");
  ASSERT_TRUE(Grab().SavePng(screen));
  Save(screen, "own-page.png");

  // Print: P, then Return in the print dialog; the printer writes a PDF.
  const size_t opens = InputOpens();
  Key("p");
  ASSERT_TRUE(e2e::WaitUntil(
      [&] {
        std::optional<e2e::XWindowInfo> dialog = FindWindow("Print");
        return dialog && dialog->mapped;
      },
      Seconds(30)))
      << "P did not open the print dialog";
  Key("Return");
  ASSERT_TRUE(e2e::WaitUntil([&] { return !m_cups.Jobs().empty(); }, Seconds(90)))
      << "no PDF arrived\n"
      << Log();
  const std::string pdf = m_cups.Jobs().front();
  const std::string sheet = WorkPath("../printed");
  const std::string render = "pdftoppm -r 60 -singlefile -png '" + pdf + "' '" + sheet + "'";
  ASSERT_EQ(std::system(render.c_str()), 0) << render;
  Save(sheet + ".png", "printed.png", "-bordercolor '#999999' -border 1");

  ASSERT_TRUE(WaitForInputOpen(opens));
  EXPECT_EQ(QuitThroughEndingScreen().value_or(-1), 0);
}

}  // namespace
