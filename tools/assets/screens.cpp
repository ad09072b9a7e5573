// The intro picture, the about face, the ending screen and their buttons,
// the intro's background tile, the paint-bucket cursor and the icon. Where
// a dialog button stands, the picture is kept to the plain cream that the
// button pictures are drawn on, so they sit on it without a seam.
#include <cmath>

#include "base/layout.h"
#include "catalog.h"
#include "makers.h"
#include "pictures.h"
#include "scenery.h"
#include "tintalo_version.h"

namespace assetgen {

namespace {

const Colour kDotBlue = {kPatternRed / 255.0, kPatternGreen / 255.0, kPatternBlue / 255.0};

// A cream card with a sunny double edge filling the canvas.
void Card(cairo_t* cr, double w, double h, Colour around) {
  SetColour(cr, around);
  cairo_paint(cr);
  RoundedRect(cr, 1, 1, w - 2, h - 2, 26);
  SetColour(cr, kNavy);
  cairo_fill(cr);
  RoundedRect(cr, 3.5, 3.5, w - 7, h - 7, 24);
  SetColour(cr, Hex(0xFFB627));
  cairo_fill(cr);
  RoundedRect(cr, 8, 8, w - 16, h - 16, 19);
  SetColour(cr, kNavy);
  cairo_fill(cr);
  RoundedRect(cr, 10, 10, w - 20, h - 20, 17);
  SetColour(cr, kPlainCream);
  cairo_fill(cr);
}

std::unique_ptr<Canvas> MakeIntro() {
  auto c = std::make_unique<Canvas>(kIntroPicture.width, kIntroPicture.height);
  cairo_t* cr = c->cr();
  Card(cr, kIntroPicture.width, kIntroPicture.height, kDotBlue);
  // Sky window for the picture.
  cairo_save(cr);
  RoundedRect(cr, 28, 108, 404, 260, 18);
  cairo_clip_preserve(cr);
  VerticalGradient(cr, 108, 368, Hex(0xBFE7FF), Hex(0xE9F7FF));
  cairo_fill(cr);
  DrawRainbow(cr, 230, 372, 190, 17);
  DrawSun(cr, 370, 160, 30);
  DrawCloud(cr, 92, 160, 70);
  DrawCloud(cr, 292, 208, 48);
  // Green hills with flowers.
  cairo_move_to(cr, 20, 330);
  cairo_curve_to(cr, 120, 290, 200, 300, 260, 330);
  cairo_curve_to(cr, 320, 300, 400, 290, 440, 320);
  cairo_line_to(cr, 440, 380);
  cairo_line_to(cr, 20, 380);
  cairo_close_path(cr);
  SetColour(cr, Hex(0x7ED957));
  cairo_fill_preserve(cr);
  SetColour(cr, kNavy);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  const double flowers[][2] = {{60, 340}, {120, 326}, {380, 330}, {410, 350}};
  const Colour petals[] = {Hex(0xFF6F91), Hex(0xFFD21F), Hex(0xB05CE6), Hex(0xFF9A1F)};
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 5; ++k) {
      double a = 2 * M_PI * k / 5;
      cairo_arc(cr, flowers[i][0] + 7 * std::cos(a), flowers[i][1] + 7 * std::sin(a), 5.5, 0,
                2 * M_PI);
      SetColour(cr, petals[i]);
      cairo_fill_preserve(cr);
      SetColour(cr, kNavy);
      cairo_set_line_width(cr, 1.5);
      cairo_stroke(cr);
    }
    cairo_arc(cr, flowers[i][0], flowers[i][1], 4.5, 0, 2 * M_PI);
    SetColour(cr, Hex(0xFFF3A0));
    cairo_fill_preserve(cr);
    SetColour(cr, kNavy);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  RoundedRect(cr, 28, 108, 404, 260, 18);
  SetColour(cr, kNavy);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // Paint pots and a brush in front.
  DrawPaintPot(cr, 150, 334, 44, Hex(0xFF4D5E));
  DrawPaintPot(cr, 206, 342, 44, Hex(0xFFD21F));
  DrawPaintPot(cr, 262, 334, 44, Hex(0x2F9BFF));
  DrawBrush(cr, 372, 360, 300, 262, 13, Hex(0x9B5DE5));
  RainbowWord(cr, "Tintalo 14", 230, 62, 62, 2.6);
  return c;
}

std::unique_ptr<Canvas> MakeAbout() {
  auto c = std::make_unique<Canvas>(360, 360);
  cairo_t* cr = c->cr();
  // It opens over the page, which may have any colour there: the corners
  // outside the rounded edge are the edge's own navy, not a guess at the page.
  Card(cr, 360, 360, kNavy);
  RainbowWord(cr, "Tintalo 14", 180, 50, 44, 2.0);
  auto line = [cr](const std::string& text, double y, double size, Colour col,
                   cairo_font_face_t* face) {
    cairo_new_path(cr);
    TextPath(cr, text, 180, y, size, face);
    SetColour(cr, col);
    cairo_fill(cr);
  };
  line("Version " TINTALO_VERSION, 92, 15, kNavy, BoldFace());
  line("Made with love for little artists", 116, 13, Hex(0x6A5A8C), RegularFace());
  // How to colour: three small steps, each with a picture.
  const double y0 = 152, step = 44;
  const char* steps[] = {"Pick a colour", "Click in the picture", "Print it, or turn the page"};
  for (int i = 0; i < 3; ++i) {
    double y = y0 + i * step;
    cairo_arc(cr, 52, y, 15, 0, 2 * M_PI);
    SetColour(cr, i == 0 ? Hex(0xFF6F91) : i == 1 ? Hex(0x3DBE5A) : Hex(0x2F9BFF));
    cairo_fill_preserve(cr);
    SetColour(cr, kNavy);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_new_path(cr);
    TextPath(cr, std::to_string(i + 1), 52, y, 17, BoldFace());
    SetColour(cr, Hex(0xFFFFFF));
    cairo_fill(cr);
    cairo_set_font_face(cr, BoldFace());
    double size = FitSize(cr, steps[i], 250, 16, BoldFace());
    cairo_text_extents_t e;
    cairo_set_font_size(cr, size);
    cairo_text_extents(cr, steps[i], &e);
    cairo_new_path(cr);
    TextPath(cr, steps[i], 78 + e.width / 2 + e.x_bearing, y, size, BoldFace());
    SetColour(cr, kNavy);
    cairo_fill(cr);
  }
  // Small swatch dots under step 1 and a star beside the title.
  const Colour dots[] = {Hex(0xFF4D5E), Hex(0xFF9A1F), Hex(0xFFD21F),
                         Hex(0x3DBE5A), Hex(0x2F9BFF), Hex(0x9B5DE5)};
  for (int i = 0; i < 6; ++i) {
    cairo_arc(cr, 88 + i * 16, y0 + 17, 5, 0, 2 * M_PI);
    SetColour(cr, dots[i]);
    cairo_fill(cr);
  }
  return c;
}

std::unique_ptr<Canvas> MakeEnding() {
  auto c = std::make_unique<Canvas>(kScreenWidth, kScreenHeight);
  cairo_t* cr = c->cr();
  VerticalGradient(cr, 0, 768, Hex(0x9ED8FF), Hex(0xE8F6FF));
  cairo_paint(cr);
  DrawRainbow(cr, 512, 620, 470, 34);
  DrawSun(cr, 880, 130, 60);
  DrawCloud(cr, 150, 140, 130);
  DrawCloud(cr, 640, 110, 90);
  DrawCloud(cr, 330, 250, 80);
  // Hills.
  cairo_move_to(cr, 0, 600);
  cairo_curve_to(cr, 200, 540, 360, 560, 512, 610);
  cairo_curve_to(cr, 680, 560, 860, 540, 1024, 590);
  cairo_line_to(cr, 1024, 768);
  cairo_line_to(cr, 0, 768);
  cairo_close_path(cr);
  SetColour(cr, Hex(0x7ED957));
  cairo_fill_preserve(cr);
  SetColour(cr, kNavy);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  cairo_move_to(cr, 0, 660);
  cairo_curve_to(cr, 240, 630, 400, 650, 600, 690);
  cairo_curve_to(cr, 760, 660, 900, 640, 1024, 660);
  cairo_line_to(cr, 1024, 768);
  cairo_line_to(cr, 0, 768);
  cairo_close_path(cr);
  SetColour(cr, Hex(0x5CC947));
  cairo_fill_preserve(cr);
  SetColour(cr, kNavy);
  cairo_stroke(cr);
  // Balloons floating off.
  DrawBalloon(cr, 120, 420, 42, Hex(0xFF4D5E), 150);
  DrawBalloon(cr, 200, 360, 36, Hex(0xFFD21F), 190);
  DrawBalloon(cr, 850, 400, 44, Hex(0x2F9BFF), 160);
  DrawBalloon(cr, 930, 470, 34, Hex(0xB05CE6), 120);
  DrawBalloon(cr, 770, 300, 30, Hex(0x3DBE5A), 170);
  // Paint pots on the grass, a palette.
  DrawPaintPot(cr, 160, 690, 56, Hex(0xFF9A1F));
  DrawPaintPot(cr, 235, 705, 56, Hex(0x9B5DE5));
  DrawPalette(cr, 850, 690, 120, 3.5);
  RainbowWord(cr, "Bye-bye!", 512, 330, 130, 4.5);
  OutlinedText(cr, "See you soon!", 512, 450, 50, Hex(0x2A3560), Hex(0xFFFFFF), 4, BoldFace());
  // Plain plaque where the Quit button stands (450, 696, 124 by 52).
  RoundedRect(cr, 428, 680, 168, 84, 24);
  SetColour(cr, kNavy);
  cairo_fill(cr);
  RoundedRect(cr, 432, 684, 160, 76, 20);
  SetColour(cr, kPlainCream);
  cairo_fill(cr);
  return c;
}

std::unique_ptr<Canvas> PlainButton(int w, int h, ButtonKind kind, bool pressed) {
  auto c = std::make_unique<Canvas>(w, h);
  SetColour(c->cr(), kPlainCream);
  cairo_paint(c->cr());
  DrawButton(*c, kind, pressed);
  return c;
}

}  // namespace

void MakeScreens(PictureSet* out) {
  (*out)["IntroScr.bmp"] = MakeIntro();
  (*out)["AboutTextFrame.bmp"] = MakeAbout();
  (*out)["EndingScrn.bmp"] = MakeEnding();
  auto dots = std::make_unique<Canvas>(kTileSize, kTileSize);
  SetColour(dots->cr(), kDotBlue);
  cairo_paint(dots->cr());
  (*out)["DotPattern.bmp"] = std::move(dots);
  const ButtonDef& ok = *FindCommandButton(ID_INTRO_OK);
  (*out)["OKButtonUp.bmp"] = PlainButton(ok.width, ok.height, ButtonKind::kOK, false);
  (*out)["OKButtonDown.bmp"] = PlainButton(ok.width, ok.height, ButtonKind::kOK, true);
  (*out)["QuitBtnUpEnd.bmp"] = PlainButton(124, 52, ButtonKind::kQuit, false);
  (*out)["QuitBtnDnEnd.bmp"] = PlainButton(124, 52, ButtonKind::kQuit, true);
}

Bytes MakeCursor() {
  // A paint bucket tipped towards the top-left corner, pouring a drop whose
  // tip is the hot spot. Drawn without anti-aliasing in black and white,
  // painter's style, then read back as a two-colour cursor.
  Canvas c(32, 32, true);
  cairo_t* cr = c.cr();
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  auto whiteInBlack = [cr](double line) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
  };
  cairo_save(cr);
  cairo_translate(cr, 19.5, 19.5);
  cairo_rotate(cr, -M_PI / 4);
  // Pail: wide at the mouth, narrower at the bottom.
  cairo_move_to(cr, -10, -8);
  cairo_line_to(cr, 10, -8);
  cairo_line_to(cr, 7, 11);
  cairo_line_to(cr, -7, 11);
  cairo_close_path(cr);
  whiteInBlack(2);
  // A band round the pail.
  cairo_move_to(cr, -8.5, 2);
  cairo_line_to(cr, 8.5, 2);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // The mouth, full of paint.
  cairo_save(cr);
  cairo_translate(cr, 0, -8);
  cairo_scale(cr, 10, 3.2);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_fill(cr);
  cairo_restore(cr);
  // Paint pouring from the mouth into a drop whose tip is the corner.
  cairo_move_to(cr, 6, 6);
  cairo_curve_to(cr, 8, 9, 9, 8, 13, 12);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_move_to(cr, 0, 0);
  cairo_curve_to(cr, 4, 0.5, 8.5, 3, 8.5, 6);
  cairo_arc(cr, 5.5, 5.5, 3, 0, M_PI * 0.75);
  cairo_curve_to(cr, 3, 8.5, 0.5, 4, 0, 0);
  cairo_close_path(cr);
  cairo_fill(cr);
  // Two flying droplets.
  cairo_arc(cr, 12, 4, 1.6, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_arc(cr, 4, 12, 1.6, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_surface_flush(c.surface());
  std::vector<uint8_t> px(32 * 32, 0);
  const uint8_t* d = cairo_image_surface_get_data(c.surface());
  const int stride = cairo_image_surface_get_stride(c.surface());
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const uint8_t* p = d + y * stride + x * 4;
      if (p[3] < 128) continue;
      px[y * 32 + x] = p[1] > 127 ? 2 : 1;
    }
  px[0] = 1;  // the hot spot is always a visible black pixel
  return EncodeCursor(px, 0, 0);
}

Bytes MakeIcon() {
  std::vector<std::unique_ptr<Canvas>> images;
  std::vector<cairo_surface_t*> surfaces;
  for (int size : {16, 32, 48}) {
    auto c = std::make_unique<Canvas>(size, size, true);
    cairo_t* cr = c->cr();
    const double s = size;
    if (size > 16) {
      DrawPalette(cr, s * 0.5, s * 0.52, s * 0.98, s / 22.0);
      DrawBrush(cr, s * 0.95, s * 0.95, s * 0.58, s * 0.56, s * 0.12, Hex(0xFF4D4D));
    } else {
      // At 16 pixels only a round palette with four big dots stays readable.
      cairo_arc(cr, 8, 8, 7.4, 0, 2 * M_PI);
      SetColour(cr, Hex(0xF6D7A7));
      cairo_fill_preserve(cr);
      SetColour(cr, kNavy);
      cairo_set_line_width(cr, 1.2);
      cairo_stroke(cr);
      const double dots[4][2] = {{5, 5}, {10.5, 4.5}, {4.5, 10.5}, {11, 10}};
      const unsigned colours[4] = {0xFF3B3B, 0xFFC800, 0x2F7BFF, 0x2DB84A};
      for (int i = 0; i < 4; ++i) {
        cairo_arc(cr, dots[i][0], dots[i][1], 2.1, 0, 2 * M_PI);
        SetColour(cr, Hex(colours[i]));
        cairo_fill(cr);
      }
    }
    surfaces.push_back(c->surface());
    images.push_back(std::move(c));
  }
  return EncodeIcon(surfaces);
}

}  // namespace assetgen
