// Command buttons: a glossy rounded face with a soft shadow; pressed, the
// face sinks by its shadow's depth, darkens and loses the shadow.
#include <cmath>

#include "pictures.h"

namespace assetgen {

namespace {

const Colour kInk = Hex(0x2A3560);

// The switch has no default, so a value outside the listed kinds drops to the grey at the end.
// DrawButton derives the gradient, rim and lettering edge from this one colour by lightening or
// darkening it.
Colour FaceColour(ButtonKind k) {
  switch (k) {
    case ButtonKind::kQuit:
      return Hex(0xF25C54);
    case ButtonKind::kInfo:
      return Hex(0x3D8BEB);
    case ButtonKind::kOK:
      return Hex(0x3DBE5A);
    case ButtonKind::kPrint:
      return Hex(0x9B6DDB);
    case ButtonKind::kClear:
      return Hex(0xFF9F1C);
    case ButtonKind::kUp:
    case ButtonKind::kDown:
      return Hex(0x1FB5A8);
  }
  return Hex(0x888888);
}

// Icons are drawn in a box of 1 unit centred on (0, 0): white with an ink edge.
void IconStroke(cairo_t* cr, double unit) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  SetColour(cr, kInk);
  // Cairo measures line width in the scaled user space, so dividing by the scale keeps the edge 3
  // pixels wide at any icon size: at 40 it is 0.075 units, and 0.075 * 40 = 3. The white fill that
  // follows hides the inner half, leaving 1.5 pixels of ink outside the shape.
  cairo_set_line_width(cr, 3.0 / unit);
  cairo_stroke_preserve(cr);
  SetColour(cr, Hex(0xFFFFFF));
  cairo_fill(cr);
}

void DrawArrow(cairo_t* cr, double u, bool up) {
  // Cairo transforms path points as they are added, and save and restore leave the path alone. The
  // flip therefore moves only the points (the tip goes from -0.42 to 0.42) and is gone again
  // before the edge is stroked.
  cairo_save(cr);
  if (!up) cairo_scale(cr, 1, -1);
  cairo_move_to(cr, 0, -0.42);
  cairo_line_to(cr, 0.40, 0.02);
  cairo_line_to(cr, 0.17, 0.02);
  cairo_line_to(cr, 0.17, 0.40);
  cairo_line_to(cr, -0.17, 0.40);
  cairo_line_to(cr, -0.17, 0.02);
  cairo_line_to(cr, -0.40, 0.02);
  cairo_close_path(cr);
  cairo_restore(cr);
  IconStroke(cr, u);
}

void DrawPrinter(cairo_t* cr, double u) {
  // Paper going in at the top.
  cairo_rectangle(cr, -0.24, -0.44, 0.48, 0.30);
  // The sheet reaches down to -0.14 while the body starts at -0.20, so the body must be painted
  // afterwards to make the paper look fed in.
  IconStroke(cr, u);
  // Body.
  RoundedRect(cr, -0.44, -0.20, 0.88, 0.40, 0.09);
  // Stroked and filled by hand because IconStroke would fill the body white. The round joins set
  // by the IconStroke call above are still in force.
  SetColour(cr, kInk);
  cairo_set_line_width(cr, 3.0 / u);
  cairo_stroke_preserve(cr);
  SetColour(cr, Hex(0xEDE7FF));
  cairo_fill(cr);
  cairo_arc(cr, 0.30, -0.08, 0.045, 0, 2 * M_PI);
  SetColour(cr, Hex(0x55D66B));
  cairo_fill(cr);
  // The printed page coming out, with a little picture on it.
  cairo_rectangle(cr, -0.28, 0.06, 0.56, 0.38);
  IconStroke(cr, u);
  cairo_arc(cr, -0.10, 0.22, 0.07, 0, 2 * M_PI);
  SetColour(cr, Hex(0xFFC400));
  cairo_fill(cr);
  cairo_move_to(cr, -0.02, 0.36);
  cairo_line_to(cr, 0.10, 0.18);
  cairo_line_to(cr, 0.22, 0.36);
  cairo_close_path(cr);
  SetColour(cr, Hex(0x4D96FF));
  cairo_fill(cr);
}

void DrawSponge(cairo_t* cr, double u) {
  // Bubbles first so the sponge overlaps them.
  const double bubbles[][3] = {{-0.30, -0.34, 0.10}, {-0.10, -0.42, 0.07}, {0.22, -0.36, 0.12}};
  for (const auto& b : bubbles) {
    cairo_arc(cr, b[0], b[1], b[2], 0, 2 * M_PI);
    IconStroke(cr, u);
  }
  cairo_save(cr);
  // A negative angle turns anticlockwise here, as y grows downwards, so the right end rises by
  // about 10 degrees. The holes are drawn before the restore so that they tilt with the body.
  cairo_rotate(cr, -0.18);
  RoundedRect(cr, -0.40, -0.20, 0.80, 0.52, 0.12);
  SetColour(cr, kInk);
  cairo_set_line_width(cr, 3.0 / u);
  cairo_stroke_preserve(cr);
  SetColour(cr, Hex(0xFFE45C));
  cairo_fill(cr);
  const double holes[][3] = {{-0.22, -0.03, 0.06}, {0.05, 0.06, 0.05}, {0.24, -0.06, 0.045},
                             {-0.05, 0.20, 0.05},  {0.24, 0.18, 0.04}, {-0.26, 0.18, 0.035}};
  for (const auto& h : holes) {
    cairo_arc(cr, h[0], h[1], h[2], 0, 2 * M_PI);
    SetColour(cr, Hex(0xE0A82A));
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void DrawDoor(cairo_t* cr, double u) {
  // Door frame, the door swung open, and a little arrow going out.
  cairo_rectangle(cr, -0.34, -0.42, 0.52, 0.84);
  SetColour(cr, kInk);
  cairo_set_line_width(cr, 3.0 / u);
  cairo_stroke_preserve(cr);
  SetColour(cr, Hex(0x5A3E7A));
  cairo_fill(cr);
  // The leaf shares the frame's left edge as its hinge; its free edge at x = 0.02 is shifted down,
  // which gives the look of perspective.
  cairo_move_to(cr, -0.34, -0.42);
  cairo_line_to(cr, 0.02, -0.30);
  cairo_line_to(cr, 0.02, 0.52);
  cairo_line_to(cr, -0.34, 0.42);
  cairo_close_path(cr);
  IconStroke(cr, u);
  cairo_arc(cr, -0.06, 0.06, 0.045, 0, 2 * M_PI);
  SetColour(cr, kInk);
  cairo_fill(cr);
}

void DrawInfo(cairo_t* cr, double u) {
  cairo_arc(cr, 0, 0, 0.44, 0, 2 * M_PI);
  IconStroke(cr, u);
  cairo_arc(cr, 0, -0.21, 0.075, 0, 2 * M_PI);
  SetColour(cr, Hex(0x3D8BEB));
  cairo_fill(cr);
  // The stem takes the blue still set as the source for the dot. It is the same value as
  // FaceColour gives for kInfo, so a change to one needs the other changed too.
  RoundedRect(cr, -0.065, -0.08, 0.13, 0.36, 0.05);
  cairo_fill(cr);
}

void DrawCheck(cairo_t* cr, double u) {
  cairo_move_to(cr, -0.40, 0.02);
  cairo_line_to(cr, -0.12, 0.30);
  cairo_line_to(cr, 0.42, -0.28);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetColour(cr, kInk);
  // The tick is an open line, so it is stroked twice instead of going through IconStroke, whose
  // fill would close it into a triangle. The ink pass is 3 pixels wider than the white one, which
  // leaves 1.5 pixels of edge on each side.
  cairo_set_line_width(cr, 0.30 + 3.0 / u);
  cairo_stroke_preserve(cr);
  SetColour(cr, Hex(0xFFFFFF));
  cairo_set_line_width(cr, 0.30);
  cairo_stroke(cr);
}

// Maps the unit box onto a square of size pixels centred on (cx, cy). The same size goes to the
// drawing function as its scale, so that it can turn pixel line widths into units; the two must
// agree.
void DrawIcon(cairo_t* cr, ButtonKind k, double cx, double cy, double size) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, size, size);
  switch (k) {
    case ButtonKind::kQuit:
      DrawDoor(cr, size);
      break;
    case ButtonKind::kInfo:
      DrawInfo(cr, size);
      break;
    case ButtonKind::kOK:
      DrawCheck(cr, size);
      break;
    case ButtonKind::kPrint:
      DrawPrinter(cr, size);
      break;
    case ButtonKind::kClear:
      DrawSponge(cr, size);
      break;
    case ButtonKind::kUp:
      DrawArrow(cr, size, true);
      break;
    case ButtonKind::kDown:
      DrawArrow(cr, size, false);
      break;
  }
  cairo_restore(cr);
}

const char* Word(ButtonKind k) {
  switch (k) {
    case ButtonKind::kQuit:
      return "Quit";
    case ButtonKind::kInfo:
      return "Info";
    case ButtonKind::kOK:
      return "OK";
    default:
      return "";
  }
}

}  // namespace

// Paints from back to front: shadow, face, rim, inner shadow or gloss, then icon and word. The
// layout follows from the canvas width alone: above 100 pixels the button gets an icon with a word
// beside it, otherwise a centred icon. The canvas is not cleared first.
void DrawButton(Canvas& canvas, ButtonKind kind, bool pressed) {
  cairo_t* cr = canvas.cr();
  const double w = canvas.width(), h = canvas.height();
  const double depth = 3;
  const bool wide = w > 100;
  // On a wide button the radius is half the face height, which makes the ends full half circles. A
  // 124 by 52 canvas gives fh = 45 and r = 22.5.
  const double r = wide ? (h - depth - 4) / 2 : 14;
  const double fx = 2, fw = w - 4, fh = h - depth - 4;
  // With a height of 52 the face covers 2 to 47 when up and 5 to 50 when pressed. The shadow also
  // covers 5 to 50, so a pressed face lands exactly where its shadow was.
  const double fy = 2 + (pressed ? depth : 0);
  const Colour base = FaceColour(kind);

  if (!pressed) {
    RoundedRect(cr, fx + 1, 2 + depth, fw - 1, fh, r);
    SetColour(cr, Hex(0x1B2340), 0.28);
    cairo_fill(cr);
  }
  RoundedRect(cr, fx, fy, fw, fh, r);
  if (pressed)
    VerticalGradient(cr, fy, fy + fh, Darker(base, 0.22), Darker(base, 0.05));
  else
    VerticalGradient(cr, fy, fy + fh, Lighter(base, 0.35), base);
  // The path is kept so that the rim follows the same outline as the fill.
  cairo_fill_preserve(cr);
  SetColour(cr, Darker(base, 0.45));
  cairo_set_line_width(cr, 2.2);
  cairo_stroke(cr);
  if (pressed) {
    // Inner shadow along the top edge.
    cairo_save(cr);
    RoundedRect(cr, fx + 1, fy + 1, fw - 2, fh - 2, r - 1);
    // The clip limits the wide stroke below to the face. That stroke's frame lies 4 pixels outside
    // the left and right edges and 8 below the bottom, so with 4 pixels of ink on each side only
    // its top line reaches in. Clips can only shrink, hence the save and restore around it.
    cairo_clip(cr);
    RoundedRect(cr, fx - 4, fy - 4 + 4, fw + 8, fh + 8, r + 4);
    cairo_set_line_width(cr, 8);
    SetColour(cr, Hex(0x000000), 0.18);
    cairo_stroke(cr);
    cairo_restore(cr);
  } else {
    // Gloss on the upper half.
    RoundedRect(cr, fx + 5, fy + 3, fw - 10, fh * 0.42, r * 0.7);
    // RoundedRect cuts the radius down to half the gloss height: for fh = 45 the gloss is 18.9
    // high, so 15.75 becomes 9.45.
    SetColour(cr, Hex(0xFFFFFF), 0.30);
    cairo_fill(cr);
  }

  // Taken from fy, so the icon and word sink together with the face.
  const double midY = fy + fh / 2;
  if (wide) {
    const double iconSize = fh - 12;
    DrawIcon(cr, kind, fx + 10 + iconSize / 2, midY, iconSize);
    const char* word = Word(kind);
    const double textLeft = fx + 14 + iconSize, textRight = fx + fw - 10;
    // The word gets what the icon leaves: on a 124 by 52 canvas the icon is 33 wide and the text
    // runs from 49 to 112, so lettering wider than 63 is scaled down from size 25.
    double size = FitSize(cr, word, textRight - textLeft, 25, BoldFace());
    OutlinedText(cr, word, (textLeft + textRight) / 2, midY, size, Hex(0xFFFFFF),
                 Darker(base, 0.55), 2.2, BoldFace());
  } else {
    DrawIcon(cr, kind, fx + fw / 2, midY, fh - 10);
  }
}

}  // namespace assetgen
