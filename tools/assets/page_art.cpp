/*
 * Draws black outlines on a white-filled cartoon page with cairo and turns the result into a mask
 * of one byte per pixel. The path methods only add to the current path; Shape, Outline, Ink and
 * ClipBegin use it up, so each figure is a path call followed by one of these. Shape fills with
 * white before it strokes, hiding lines underneath, so pictures are built from back to front.
 * Finish comes last, once every clip has been closed.
 */
#include "page_art.h"

#include <cmath>

#include "page/page_areas.h"

namespace assetgen {

PageArt::PageArt() : canvas_(kPageWidth, kPageHeight) {
  cairo_t* c = cr();
  cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  cairo_set_tolerance(c, 0.05);
}

// The new sub-path keeps cairo from joining the previous point to the start of the arc.
void PageArt::Circle(double cx, double cy, double r) {
  cairo_new_sub_path(cr());
  cairo_arc(cr(), cx, cy, r, 0, 2 * M_PI);
  cairo_close_path(cr());
}

// Adds a unit circle under a scaled matrix. Restoring the matrix keeps the path but lets a later
// stroke have even width all round. Neither radius may be zero, as cairo cannot invert such a
// matrix.
void PageArt::Ellipse(double cx, double cy, double rx, double ry, double angle) {
  cairo_t* c = cr();
  cairo_save(c);
  cairo_translate(c, cx, cy);
  cairo_rotate(c, angle);
  cairo_scale(c, rx, ry);
  cairo_new_sub_path(c);
  cairo_arc(c, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(c);
  cairo_restore(c);
}

void PageArt::Polygon(const std::vector<Pt>& pts) {
  cairo_new_sub_path(cr());
  for (size_t i = 0; i < pts.size(); ++i)
    (i ? cairo_line_to : cairo_move_to)(cr(), pts[i].first, pts[i].second);
  cairo_close_path(cr());
}

// A Catmull-Rom curve through every point, written as Bezier pieces whose handles are a sixth of
// the distance between the neighbours. Open curves repeat their end points as missing neighbours;
// fewer than two points add nothing.
void PageArt::Smooth(const std::vector<Pt>& p, bool closed) {
  const size_t n = p.size();
  if (n < 2) return;
  auto at = [&](long i) -> Pt {
    // Wraps negative indexes too: with 8 points, -1 becomes 7.
    if (closed) return p[((i % (long)n) + n) % n];
    if (i < 0) return p[0];
    if (i >= (long)n) return p[n - 1];
    return p[i];
  };
  cairo_new_sub_path(cr());
  cairo_move_to(cr(), p[0].first, p[0].second);
  const long segments = closed ? n : n - 1;
  for (long i = 0; i < segments; ++i) {
    Pt p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    cairo_curve_to(cr(), p1.first + (p2.first - p0.first) / 6,
                   p1.second + (p2.second - p0.second) / 6, p2.first - (p3.first - p1.first) / 6,
                   p2.second - (p3.second - p1.second) / 6, p2.first, p2.second);
  }
  if (closed) cairo_close_path(cr());
}

void PageArt::Line(double x0, double y0, double x1, double y1) {
  cairo_move_to(cr(), x0, y0);
  cairo_line_to(cr(), x1, y1);
}

void PageArt::Shape() {
  cairo_set_source_rgb(cr(), 1, 1, 1);
  cairo_fill_preserve(cr());
  Outline();
}

void PageArt::Outline() {
  cairo_set_source_rgb(cr(), 0, 0, 0);
  cairo_set_line_width(cr(), width_);
  cairo_stroke(cr());
}

void PageArt::Ink() {
  cairo_set_source_rgb(cr(), 0, 0, 0);
  cairo_fill(cr());
}

// The current path becomes the clip for everything drawn until ClipEnd, which must follow to
// restore the earlier state.
void PageArt::ClipBegin() {
  cairo_save(cr());
  cairo_clip(cr());
}

void PageArt::ClipEnd() { cairo_restore(cr()); }

std::vector<uint8_t> PageArt::Finish(int minArea) {
  // The page's own edge is a border line too.
  cairo_rectangle(cr(), 0, 0, kPageWidth, kPageHeight);
  // The stroke is centred on the canvas edge, so 5 of its 10 pixels remain inside.
  cairo_set_source_rgb(cr(), 0, 0, 0);
  cairo_set_line_width(cr(), 10);
  cairo_stroke(cr());
  cairo_surface_flush(canvas_.surface());
  const uint8_t* d = cairo_image_surface_get_data(canvas_.surface());
  const int stride = cairo_image_surface_get_stride(canvas_.surface());
  std::vector<uint8_t> ink(static_cast<size_t>(kPageWidth) * kPageHeight);
  for (int y = 0; y < kPageHeight; ++y)
    for (int x = 0; x < kPageWidth; ++x) {
      uint32_t p = reinterpret_cast<const uint32_t*>(d + y * stride)[x];
      // Antialiased edges are cut at the middle: an average of 127 is ink, 128 is not.
      int grey = (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
      ink[y * kPageWidth + x] = grey < 128;
    }
  InkCrumbs(ink, kPageWidth, kPageHeight, minArea);
  return ink;
}

void PageSun(PageArt& a, double cx, double cy, double r, int rays) {
  for (int i = 0; i < rays; ++i) {
    double t = 2 * M_PI * i / rays;
    // Each ray fills 55% of its share: with 12 rays, 16.5 of 30 degrees.
    double w = M_PI / rays * 0.55;
    a.Polygon({{cx + (r + 12) * std::cos(t - w), cy + (r + 12) * std::sin(t - w)},
               {cx + (r + 42) * std::cos(t), cy + (r + 42) * std::sin(t)},
               {cx + (r + 12) * std::cos(t + w), cy + (r + 12) * std::sin(t + w)}});
    a.Shape();
  }
  a.Circle(cx, cy, r);
  a.Shape();
  // A smiling face.
  a.Circle(cx - r * 0.35, cy - r * 0.2, r * 0.1);
  a.Ink();
  a.Circle(cx + r * 0.35, cy - r * 0.2, r * 0.1);
  a.Ink();
  // Angles between 0 and pi lie below the centre because y points down, so the mouth curves into a
  // smile.
  cairo_arc(a.cr(), cx, cy + r * 0.05, r * 0.45, 0.2 * M_PI, 0.8 * M_PI);
  a.Outline();
}

void PageCloud(PageArt& a, double cx, double cy, double s) {
  a.Smooth({{cx - s, cy + s * 0.3},
            {cx - s * 0.85, cy - s * 0.15},
            {cx - s * 0.45, cy - s * 0.3},
            {cx - s * 0.15, cy - s * 0.6},
            {cx + s * 0.35, cy - s * 0.55},
            {cx + s * 0.6, cy - s * 0.2},
            {cx + s * 0.95, cy - s * 0.05},
            {cx + s, cy + s * 0.3}},
           true);
  a.Shape();
}

void PageFlower(PageArt& a, double cx, double cy, double r, int petals, double stemTo) {
  // A stemTo at or above the centre means no stem. The stem is drawn first so that petals, which
  // reach 1.12 r, can cover its top at cy + r.
  if (stemTo > cy) {
    // Stem as a narrow closed shape, with a leaf.
    const double mid = (cy + r + stemTo) / 2;
    a.Smooth({{cx - 6, cy + r},
              {cx - 8, mid},
              {cx - 6, stemTo},
              {cx + 7, stemTo},
              {cx + 6, mid},
              {cx + 6, cy + r}},
             true);
    a.Shape();
    double ly = cy + r + (stemTo - cy - r) * 0.5;
    a.Smooth({{cx + 3, ly},
              {cx + r * 0.9, ly - r * 0.7},
              {cx + r * 1.8, ly - r * 0.5},
              {cx + r * 1.0, ly + r * 0.1}},
             true);
    a.Shape();
  }
  for (int i = 0; i < petals; ++i) {
    double t = 2 * M_PI * i / petals - M_PI / 2;
    // Turning the ellipse by t points its long axis outwards. The inner ends, at 0.12 r, vanish
    // under the centre disc drawn last.
    a.Ellipse(cx + r * 0.62 * std::cos(t), cy + r * 0.62 * std::sin(t), r * 0.5, r * 0.3, t);
    a.Shape();
  }
  a.Circle(cx, cy, r * 0.36);
  a.Shape();
}

void PageStar(PageArt& a, double cx, double cy, double r, double turn) {
  std::vector<Pt> pts;
  // Tips and notches alternate every 36 degrees, starting with a tip pointing up when turn is 0.
  for (int i = 0; i < 10; ++i) {
    double t = -M_PI / 2 + turn + i * M_PI / 5;
    double rr = (i % 2) ? r * 0.45 : r;
    pts.push_back({cx + rr * std::cos(t), cy + rr * std::sin(t)});
  }
  a.Polygon(pts);
  a.Shape();
}

}  // namespace assetgen
