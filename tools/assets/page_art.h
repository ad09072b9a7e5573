#pragma once
// A little drawing language for the colouring pages: shapes are laid as
// cairo paths and drawn with the painter's rule (a shape in front is filled
// white before its outline is stroked, so it hides what lies behind it).
// Outlines are 5 px wide; the result is cut to one bit at half grey.
#include <utility>
#include <vector>

#include "canvas.h"
#include "files.h"
#include "page/page_areas.h"

namespace assetgen {

using Pt = std::pair<double, double>;

class PageArt {
 public:
  PageArt();
  cairo_t* cr() const { return canvas_.cr(); }

  // Path builders (add to the current path).
  void Circle(double cx, double cy, double r);
  void Ellipse(double cx, double cy, double rx, double ry, double angle = 0);
  void Polygon(const std::vector<Pt>& pts);
  void Smooth(const std::vector<Pt>& pts, bool closed);  // Catmull-Rom through the points
  void Line(double x0, double y0, double x1, double y1);

  // Drawing the current path.
  void Shape();    // fill white, then outline
  void Outline();  // outline only
  void Ink();      // solid black
  void Width(double w) { width_ = w; }

  // Draws lines only inside the current path (which is consumed): call
  // ClipBegin after laying the path, draw, then ClipEnd.
  void ClipBegin();
  void ClipEnd();

  // Ink mask: one byte per pixel, top row first, 1 for outline. White
  // specks smaller than minArea are inked so no unfillable crumbs remain.
  std::vector<uint8_t> Finish(int minArea = kSmallestArea);

 private:
  Canvas canvas_;
  double width_ = 5;
};

// Shared scenery for the pages.
void PageSun(PageArt& a, double cx, double cy, double r, int rays);
void PageCloud(PageArt& a, double cx, double cy, double s);
void PageFlower(PageArt& a, double cx, double cy, double r, int petals, double stemTo);
void PageStar(PageArt& a, double cx, double cy, double r, double turn = 0);

}  // namespace assetgen
