/*
 * Paints coloured decorations straight onto a cairo context: sun, cloud, rainbow, balloon, paint
 * pot, brush, palette and a multicoloured word. Each function takes a position and a size and
 * derives its proportions from them, so a drawing scales as a whole. Parts are painted from back
 * to front, mostly by laying a path, filling it and stroking it in navy through two small helpers.
 * Line settings, source colour and fill rule are shared state in the context and remain changed
 * after a call, so a drawing must set what it depends on.
 */
#include "scenery.h"

#include <cmath>
#include <string>
#include <vector>

namespace assetgen {

const Colour kNavy = Hex(0x2A3560);
const Colour kPlainCream = Hex(0xFFF8E7);

namespace {
// Strokes the current path and clears it. Round joins and caps stay set on the context afterwards.
void InkStroke(cairo_t* cr, double width) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  SetColour(cr, kNavy);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}
// Fills first and strokes second, so the inner half of the line lies over the fill. The path is
// preserved between the two and gone at the end.
void FillInk(cairo_t* cr, Colour c, double width) {
  SetColour(cr, c);
  cairo_fill_preserve(cr);
  InkStroke(cr, width);
}
}  // namespace

// Draws twelve separate triangular rays, then the disc, then the face. For r = 100 a ray runs from
// 112 to 155 from the centre, which leaves a gap around the disc.
void DrawSun(cairo_t* cr, double cx, double cy, double r) {
  const int rays = 12;
  for (int i = 0; i < rays; ++i) {
    double a = 2 * M_PI * i / rays;
    double a0 = a - 0.13, a1 = a + 0.13;
    cairo_move_to(cr, cx + r * 1.12 * std::cos(a0), cy + r * 1.12 * std::sin(a0));
    cairo_line_to(cr, cx + r * 1.55 * std::cos(a), cy + r * 1.55 * std::sin(a));
    cairo_line_to(cr, cx + r * 1.12 * std::cos(a1), cy + r * 1.12 * std::sin(a1));
    cairo_close_path(cr);
    FillInk(cr, Hex(0xFFB627), r * 0.06);
  }
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  // The inner circle is shifted up and to the left, so the light seems to come from there.
  cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.96, 0.55);
  cairo_pattern_add_color_stop_rgb(p, 1, 1.0, 0.80, 0.15);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  // The context holds its own reference to the pattern, so this releases only the one created
  // here.
  cairo_pattern_destroy(p);
  InkStroke(cr, r * 0.07);
  // Face: eyes, rosy cheeks and a smile.
  for (int side : {-1, 1}) {
    cairo_arc(cr, cx + side * r * 0.33, cy - r * 0.15, r * 0.10, 0, 2 * M_PI);
    SetColour(cr, kNavy);
    cairo_fill(cr);
    cairo_arc(cr, cx + side * r * 0.30 - r * 0.03, cy - r * 0.19, r * 0.035, 0, 2 * M_PI);
    SetColour(cr, Hex(0xFFFFFF));
    cairo_fill(cr);
    cairo_arc(cr, cx + side * r * 0.55, cy + r * 0.18, r * 0.13, 0, 2 * M_PI);
    SetColour(cr, Hex(0xFF7B7B), 0.6);
    cairo_fill(cr);
  }
  cairo_arc(cr, cx, cy + r * 0.05, r * 0.42, 0.2 * M_PI, 0.8 * M_PI);
  InkStroke(cr, r * 0.08);
}

void DrawCloud(cairo_t* cr, double cx, double cy, double s) {
  // Each puff is an x offset, a y offset and a radius, as fractions of s.
  const double puffs[][3] = {{-0.55, 0.10, 0.32},
                             {-0.20, -0.15, 0.42},
                             {0.25, -0.10, 0.38},
                             {0.58, 0.12, 0.28},
                             {0.0, 0.15, 0.35}};
  cairo_new_path(cr);
  for (const auto& p : puffs) {
    // Without a new sub-path cairo would connect the circles with straight lines.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx + p[0] * s, cy + p[1] * s, p[2] * s, 0, 2 * M_PI);
  }
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  // Outline drawn under the fill: a thick stroke of the union, then the fill.
  SetColour(cr, kNavy);
  cairo_set_line_width(cr, s * 0.07);
  // The fill that follows covers the inner half of the stroke and the arcs inside the union. For s
  // = 100 the line is 7 wide and 3.5 of it remains visible. The winding rule matters, as even-odd
  // would leave holes where puffs overlap.
  cairo_stroke_preserve(cr);
  SetColour(cr, Hex(0xFFFFFF));
  cairo_fill(cr);
  cairo_arc(cr, cx - s * 0.22, cy - s * 0.22, s * 0.16, M_PI * 1.05, M_PI * 1.6);
  SetColour(cr, Hex(0xDDEBFF));
  cairo_set_line_width(cr, s * 0.06);
  cairo_stroke(cr);
}

void DrawRainbow(cairo_t* cr, double cx, double cy, double outer, double band) {
  const Colour bands[] = {Hex(0xFF5A5F), Hex(0xFFA62B), Hex(0xFFE14D),
                          Hex(0x6BCB77), Hex(0x4D96FF), Hex(0x9B5DE5)};
  for (int i = 0; i < 6; ++i) {
    // This is the middle of the band: outer = 100 and band = 10 give 95, 85 and so on down to 45.
    // The inner edge is then 40, so outer has to exceed six bands.
    double r = outer - band * (i + 0.5);
    cairo_arc(cr, cx, cy, r, M_PI, 2 * M_PI);
    SetColour(cr, bands[i]);
    // The extra 0.6 makes neighbouring bands overlap and hides seams. Butt caps end them flat on
    // the base line.
    cairo_set_line_width(cr, band + 0.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_stroke(cr);
  }
  cairo_arc(cr, cx, cy, outer, M_PI, 2 * M_PI);
  cairo_arc_negative(cr, cx, cy, outer - 6 * band, 2 * M_PI, M_PI);
  cairo_close_path(cr);
  InkStroke(cr, band * 0.22);
}

// Draws the string first, then the body, the knot and a shine. The knot's top at 1.14 r reaches
// into the body, whose lower edge is at 1.18 r, so no gap shows.
void DrawBalloon(cairo_t* cr, double cx, double cy, double r, Colour c, double stringLen) {
  cairo_move_to(cr, cx, cy + r * 1.2);
  cairo_curve_to(cr, cx - r * 0.3, cy + r * 1.2 + stringLen * 0.35, cx + r * 0.3,
                 cy + r * 1.2 + stringLen * 0.65, cx, cy + r * 1.2 + stringLen);
  InkStroke(cr, std::max(1.5, r * 0.05));
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, 1, 1.18);
  cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
  // The matrix is restored before stroking: the path keeps its stretched form while the pen stays
  // evenly wide.
  cairo_restore(cr);
  FillInk(cr, c, r * 0.08);
  cairo_move_to(cr, cx - r * 0.14, cy + r * 1.32);
  cairo_line_to(cr, cx, cy + r * 1.14);
  cairo_line_to(cr, cx + r * 0.14, cy + r * 1.32);
  cairo_close_path(cr);
  FillInk(cr, c, r * 0.06);
  cairo_save(cr);
  cairo_translate(cr, cx - r * 0.38, cy - r * 0.45);
  cairo_rotate(cr, -0.6);
  cairo_scale(cr, 1, 0.55);
  cairo_arc(cr, 0, 0, r * 0.22, 0, 2 * M_PI);
  cairo_restore(cr);
  SetColour(cr, Hex(0xFFFFFF), 0.65);
  cairo_fill(cr);
}

void DrawPaintPot(cairo_t* cr, double cx, double cy, double s, Colour paint) {
  // Jar with a lip, filled with paint that drips over the edge.
  const double w = s, h = s * 0.9;
  RoundedRect(cr, cx - w / 2, cy - h / 2, w, h, s * 0.18);
  FillInk(cr, Hex(0xF4F8FF), s * 0.07);
  cairo_rectangle(cr, cx - w / 2, cy - h / 2 + h * 0.28, w, h * 0.6);
  cairo_save(cr);
  RoundedRect(cr, cx - w / 2, cy - h / 2, w, h, s * 0.18);
  // The paint's rectangle reaches below the jar, and this clip trims it to the rounded bottom.
  cairo_clip(cr);
  SetColour(cr, paint);
  cairo_rectangle(cr, cx - w / 2, cy - h / 2 + h * 0.30, w, h);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_new_path(cr);
  // The jar's edge is stroked again because the paint covered the inner half of the line.
  RoundedRect(cr, cx - w / 2, cy - h / 2, w, h, s * 0.18);
  InkStroke(cr, s * 0.07);
  RoundedRect(cr, cx - w * 0.58, cy - h / 2 - s * 0.14, w * 1.16, s * 0.2, s * 0.08);
  FillInk(cr, paint, s * 0.07);
  cairo_move_to(cr, cx - w * 0.2, cy - h / 2 + s * 0.05);
  cairo_line_to(cr, cx - w * 0.2, cy - h / 2 + s * 0.22);
  InkStroke(cr, s * 0.0);
  // A drip.
  cairo_move_to(cr, cx + w * 0.12, cy - h / 2 + s * 0.04);
  cairo_curve_to(cr, cx + w * 0.12, cy - h / 2 + s * 0.3, cx + w * 0.30, cy - h / 2 + s * 0.3,
                 cx + w * 0.30, cy - h / 2 + s * 0.04);
  FillInk(cr, paint, s * 0.05);
  cairo_rectangle(cr, cx - w * 0.36, cy - h / 2 + h * 0.42, w * 0.1, h * 0.35);
  SetColour(cr, Hex(0xFFFFFF), 0.45);
  cairo_fill(cr);
}

// Paints along the x axis from the handle's end at (x0, y0) to the tip at (x1, y1). From (0, 0) to
// (30, 40) the length is 50 and the ferrule starts at 29, just under the handle's end at 30.
void DrawBrush(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Colour tip) {
  double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
  cairo_save(cr);
  cairo_translate(cr, x0, y0);
  cairo_rotate(cr, std::atan2(dy, dx));
  // Handle, ferrule, bristles with paint on the tip (tip at x = len).
  RoundedRect(cr, 0, -width / 2, len * 0.6, width, width / 2);
  FillInk(cr, Hex(0xE86A92), width * 0.22);
  cairo_rectangle(cr, len * 0.58, -width * 0.6, len * 0.14, width * 1.2);
  FillInk(cr, Hex(0xC9D3E6), width * 0.22);
  cairo_move_to(cr, len * 0.72, -width * 0.6);
  cairo_curve_to(cr, len * 0.86, -width * 0.75, len * 0.95, -width * 0.3, len, 0);
  cairo_curve_to(cr, len * 0.95, width * 0.3, len * 0.86, width * 0.75, len * 0.72, width * 0.6);
  cairo_close_path(cr);
  FillInk(cr, Hex(0xF2C57C), width * 0.22);
  cairo_move_to(cr, len * 0.86, -width * 0.55);
  cairo_curve_to(cr, len * 0.92, -width * 0.45, len * 0.97, -width * 0.2, len, 0);
  cairo_curve_to(cr, len * 0.97, width * 0.2, len * 0.92, width * 0.45, len * 0.86, width * 0.55);
  cairo_close_path(cr);
  FillInk(cr, tip, width * 0.18);
  cairo_restore(cr);
}

void DrawPalette(cairo_t* cr, double cx, double cy, double s, double line) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, s, s);
  cairo_new_path(cr);
  cairo_move_to(cr, 0.05, -0.46);
  cairo_curve_to(cr, 0.40, -0.46, 0.52, -0.15, 0.48, 0.08);
  cairo_curve_to(cr, 0.44, 0.32, 0.20, 0.22, 0.18, 0.36);
  cairo_curve_to(cr, 0.16, 0.48, 0.00, 0.50, -0.18, 0.46);
  cairo_curve_to(cr, -0.45, 0.38, -0.52, 0.10, -0.46, -0.12);
  cairo_curve_to(cr, -0.38, -0.38, -0.20, -0.46, 0.05, -0.46);
  cairo_close_path(cr);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, 0.10, 0.22, 0.08, 2 * M_PI, 0);
  // Restoring here keeps line in the caller's units; under the scale it would grow s times. The
  // blobs below therefore multiply by s themselves.
  cairo_restore(cr);
  // Even-odd leaves the thumb hole unpainted, so the background shows through it.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  SetColour(cr, Hex(0xF6D7A7));
  cairo_fill_preserve(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  InkStroke(cr, line);
  const double blobs[][2] = {
      {-0.24, -0.22}, {0.06, -0.30}, {0.30, -0.12}, {-0.30, 0.10}, {-0.10, 0.28}};
  const Colour colours[] = {Hex(0xFF4D4D), Hex(0xFFD21F), Hex(0x3D8BEB), Hex(0x3DBE5A),
                            Hex(0xB05CE6)};
  for (int i = 0; i < 5; ++i) {
    cairo_arc(cr, cx + blobs[i][0] * s, cy + blobs[i][1] * s, s * 0.105, 0, 2 * M_PI);
    SetColour(cr, colours[i]);
    cairo_fill_preserve(cr);
    InkStroke(cr, line * 0.6);
  }
}

// Centres the word on (cx, cy) and colours its letters in turn. It walks through single bytes, so
// the word has to be plain ASCII.
void RainbowWord(cairo_t* cr, const std::string& word, double cx, double cy, double size,
                 double outline) {
  const Colour letters[] = {Hex(0xFF4D5E), Hex(0xFF9A1F), Hex(0xFFD21F),
                            Hex(0x3DBE5A), Hex(0x2F9BFF), Hex(0x9B5DE5)};
  // Measure each letter with the whole word's spacing, then draw each one.
  cairo_set_font_face(cr, BoldFace());
  cairo_set_font_size(cr, size);
  cairo_text_extents_t all;
  cairo_text_extents(cr, word.c_str(), &all);
  cairo_text_extents_t cap;
  cairo_text_extents(cr, "H", &cap);
  double x = cx - all.width / 2 - all.x_bearing;
  // Height is taken from a capital H, so descenders do not shift the word. With a bearing of -70
  // and a height of 70 the baseline lies 35 below cy.
  double y = cy - (cap.y_bearing + cap.height / 2);
  int colour = 0;
  // Outline pass for the whole word first, so letters never cut each other.
  cairo_move_to(cr, x, y);
  cairo_text_path(cr, word.c_str());
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetColour(cr, Hex(0xFFFFFF));
  // Half of each stroke falls outside the letters: with outline = 5 white reaches 8 out and navy
  // 4, which leaves a white rim of 4.
  cairo_set_line_width(cr, outline * 3.2);
  cairo_stroke_preserve(cr);
  SetColour(cr, kNavy);
  cairo_set_line_width(cr, outline * 1.6);
  cairo_stroke(cr);
  for (size_t i = 0; i < word.size(); ++i) {
    std::string ch(1, word[i]);
    cairo_text_extents_t e;
    cairo_text_extents(cr, ch.c_str(), &e);
    if (word[i] != ' ') {
      cairo_move_to(cr, x, y);
      cairo_text_path(cr, ch.c_str());
      // The counter moves only for drawn letters, so a space uses up no colour, and it wraps after
      // six.
      SetColour(cr, letters[colour++ % 6]);
      cairo_fill(cr);
    }
    x += e.x_advance;
  }
}

}  // namespace assetgen
