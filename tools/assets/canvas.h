#pragma once
// Small drawing helpers over cairo shared by the picture makers.
#include <cairo.h>

#include <string>

namespace assetgen {

struct Colour {
  double r, g, b;
};
Colour Hex(unsigned rgb);
Colour Mix(Colour a, Colour b, double t);
Colour Lighter(Colour c, double t);  // towards white
Colour Darker(Colour c, double t);   // towards black

// An image surface with its context; RGB24 unless alpha is asked for.
class Canvas {
 public:
  Canvas(int width, int height, bool alpha = false);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_, height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

void SetColour(cairo_t* cr, Colour c, double alpha = 1.0);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
          double turn = 0);
void Heart(cairo_t* cr, double cx, double cy, double size);
// Vertical linear gradient between two colours as the current source.
void VerticalGradient(cairo_t* cr, double y0, double y1, Colour top, Colour bottom);

// The bold DejaVu face, loaded from its file so every run uses the same font.
cairo_font_face_t* BoldFace();
cairo_font_face_t* RegularFace();

// Lays the text's path centred on (cx, cy) at the given pixel size.
void TextPath(cairo_t* cr, const std::string& text, double cx, double cy, double size,
              cairo_font_face_t* face);
// Largest size at most maxSize for which the text fits maxWidth.
double FitSize(cairo_t* cr, const std::string& text, double maxWidth, double maxSize,
               cairo_font_face_t* face);
// Friendly lettering: a soft outline of width outline in the edge colour,
// filled with the fill colour.
void OutlinedText(cairo_t* cr, const std::string& text, double cx, double cy, double size,
                  Colour fill, Colour edge, double outline, cairo_font_face_t* face);

// Copies a rectangle of one canvas into another at (dx, dy).
void Blit(const Canvas& from, int sx, int sy, int w, int h, Canvas& to, int dx, int dy);

}  // namespace assetgen
