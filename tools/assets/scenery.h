#pragma once
// Friendly picture pieces used by the intro, about and ending pictures and
// the icon: suns, clouds, rainbows, balloons, paint pots, brushes.
#include "canvas.h"

namespace assetgen {

extern const Colour kNavy;        // outline ink of the pictures
extern const Colour kPlainCream;  // the plain ground behind dialog buttons

void DrawSun(cairo_t* cr, double cx, double cy, double r);
void DrawCloud(cairo_t* cr, double cx, double cy, double s);
void DrawRainbow(cairo_t* cr, double cx, double cy, double outer, double band);
void DrawBalloon(cairo_t* cr, double cx, double cy, double r, Colour c, double stringLen);
void DrawPaintPot(cairo_t* cr, double cx, double cy, double s, Colour paint);
void DrawBrush(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Colour tip);
void DrawPalette(cairo_t* cr, double cx, double cy, double s, double line);
// Word in big letters, each letter its own rainbow colour.
void RainbowWord(cairo_t* cr, const std::string& word, double cx, double cy, double size,
                 double outline);

}  // namespace assetgen
