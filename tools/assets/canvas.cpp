/*
 * Wraps cairo for the picture makers: colour arithmetic, a canvas that owns its surface and
 * context, shapes, text and copying between canvases. The shape functions and TextPath only add to
 * the current path, and SetColour and VerticalGradient only set the source, so the caller still
 * has to fill or stroke. OutlinedText and Blit do paint, and put the drawing state back
 * afterwards. Fonts are loaded on first use and shared from then on; a font that cannot be opened
 * ends the process.
 */
#include "canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace assetgen {

// Takes 0xRRGGBB and ignores higher bits: 0x3D8BEB gives 61, 139 and 235, each divided by 255.
Colour Hex(unsigned rgb) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}
// Moves each channel the fraction t from a to b. t is not clamped, so values outside 0 to 1
// overshoot. Lighter by 0.35 turns a channel of 0.2 into 0.2 + 0.8 * 0.35 = 0.48.
Colour Mix(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Colour Lighter(Colour c, double t) { return Mix(c, {1, 1, 1}, t); }
Colour Darker(Colour c, double t) { return Mix(c, {0, 0, 0}, t); }

// The context is made from surface_, so surface_ has to stay declared before cr_ in the class:
// members are initialised in that order. New image surfaces start zeroed, which is black without
// alpha, hence the white paint; with alpha they stay transparent.
Canvas::Canvas(int width, int height, bool alpha)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width,
                                          height)),
      cr_(cairo_create(surface_)) {
  if (!alpha) {
    cairo_set_source_rgb(cr_, 1, 1, 1);
    cairo_paint(cr_);
  }
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void SetColour(cairo_t* cr, Colour c, double alpha) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Larger radii would make the corner arcs overlap, so they are cut to half the shorter side.
  if (r > w / 2) r = w / 2;
  if (r > h / 2) r = h / 2;
  // Starts a new sub-path so that no line runs in from an earlier point. The arcs go clockwise
  // from the top right, and cairo_arc itself draws the straight side from the end of one to the
  // start of the next.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < 2 * points; ++i) {
    // Corners alternate between the outer and inner radius. Starting at -90 degrees points the
    // first tip upwards, as y grows downwards; 5 points give 10 corners 36 degrees apart. turn is
    // in radians.
    double a = -M_PI / 2 + turn + i * M_PI / points;
    double r = (i % 2) ? inner : outer;
    if (i == 0)
      cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else
      cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

void Heart(cairo_t* cr, double cx, double cy, double s) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx, cy + s * 0.9);
  cairo_curve_to(cr, cx - s * 1.3, cy + s * 0.1, cx - s * 0.9, cy - s * 0.9, cx, cy - s * 0.35);
  cairo_curve_to(cr, cx + s * 0.9, cy - s * 0.9, cx + s * 1.3, cy + s * 0.1, cx, cy + s * 0.9);
  cairo_close_path(cr);
}

// y0 and y1 are positions in the current user space, not relative to a shape, so they should match
// the shape to be filled. The context holds its own reference to the pattern, so it can be
// released here.
void VerticalGradient(cairo_t* cr, double y0, double y1, Colour top, Colour bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

namespace {

cairo_font_face_t* LoadFace(const char* file) {
  static FT_Library library = nullptr;
  if (!library && FT_Init_FreeType(&library) != 0) {
    std::fprintf(stderr, "tintalo-assets: FreeType did not start\n");
    std::exit(1);
  }
  std::string path = std::string("/usr/share/fonts/truetype/dejavu/") + file;
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
    std::fprintf(stderr, "tintalo-assets: cannot open font %s\n", path.c_str());
    std::exit(1);
  }
  // The face lives as long as the process; cairo keeps its own reference.
  return cairo_ft_font_face_create_for_ft_face(face, 0);
}

void UseFace(cairo_t* cr, double size, cairo_font_face_t* face) {
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, size);
  cairo_font_options_t* o = cairo_font_options_create();
  // Without hinting, text extents grow in proportion to the size, which FitSize relies on when it
  // scales from a single measurement.
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, o);
  cairo_font_options_destroy(o);
}

}  // namespace

cairo_font_face_t* BoldFace() {
  static cairo_font_face_t* face = LoadFace("DejaVuSans-Bold.ttf");
  return face;
}
cairo_font_face_t* RegularFace() {
  static cairo_font_face_t* face = LoadFace("DejaVuSans.ttf");
  return face;
}

void TextPath(cairo_t* cr, const std::string& text, double cx, double cy, double size,
              cairo_font_face_t* face) {
  UseFace(cr, size, face);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  // Centre on the ink box horizontally and on the cap height vertically, so
  // words with and without descenders sit at the same place.
  cairo_text_extents_t cap;
  cairo_text_extents(cr, "H", &cap);
  double x = cx - (e.x_bearing + e.width / 2);
  // y_bearing is negative for ink above the baseline: a capital 18 high has -18, which puts the
  // baseline 9 below cy.
  double y = cy - (cap.y_bearing + cap.height / 2);
  cairo_move_to(cr, x, y);
  cairo_text_path(cr, text.c_str());
}

double FitSize(cairo_t* cr, const std::string& text, double maxWidth, double maxSize,
               cairo_font_face_t* face) {
  UseFace(cr, maxSize, face);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  if (e.width <= maxWidth) return maxSize;
  // One proportional step is enough: text 90 wide at size 25 with 63 available gives 17.5. The
  // division is reached only when the text is too wide. The face stays set on the context at
  // maxSize.
  return maxSize * maxWidth / e.width;
}

void OutlinedText(cairo_t* cr, const std::string& text, double cx, double cy, double size,
                  Colour fill, Colour edge, double outline, cairo_font_face_t* face) {
  cairo_save(cr);
  cairo_new_path(cr);
  TextPath(cr, text, cx, cy, size, face);
  if (outline > 0) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // A stroke is centred on the letter edge and the fill then covers its inner half, so double
    // width leaves the requested outline visible.
    cairo_set_line_width(cr, outline * 2);
    SetColour(cr, edge);
    cairo_stroke_preserve(cr);
  }
  SetColour(cr, fill);
  cairo_fill(cr);
  cairo_restore(cr);
}

void Blit(const Canvas& from, int sx, int sy, int w, int h, Canvas& to, int dx, int dy) {
  cairo_t* cr = to.cr();
  cairo_save(cr);
  cairo_rectangle(cr, dx, dy, w, h);
  cairo_clip(cr);
  // The source is placed so that its pixel (sx, sy) falls on (dx, dy): with sx = 10 and dx = 50
  // its origin is at 40. The SOURCE operator replaces pixels, alpha included, instead of blending,
  // and the clip keeps it from wiping the rest of the target.
  cairo_set_source_surface(cr, from.surface(), dx - sx, dy - sy);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace assetgen
