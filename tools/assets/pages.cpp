// The six colouring pages, drawn from shape descriptions. Page order:
// Fish, House, Butterfly, Train, Rocket, Owl.
#include <array>
#include <cmath>

#include "makers.h"
#include "page_art.h"

namespace assetgen {

namespace {

// Draws a leaf whose base sits at (x, y) and whose tip lies len away along angle. Cairo's y axis
// points down, so a negative angle lifts the tip: -0.6 points up to the right and M_PI + 0.6 is
// its mirror image, up to the left. The save and restore keep the leaf's own axes from leaking
// into the caller's drawing.
void Leaf(PageArt& a, double x, double y, double len, double angle) {
  cairo_t* cr = a.cr();
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  auto shape = [&] {
    a.Smooth({{0, 0},
              {len * 0.35, -len * 0.24},
              {len * 0.75, -len * 0.18},
              {len, 0},
              {len * 0.75, len * 0.18},
              {len * 0.35, len * 0.24}},
             true);
  };
  shape();
  a.Shape();
  // The outline is laid a second time because the vein needs it as a clip region after Shape has
  // drawn it.
  shape();
  a.ClipBegin();
  // The vein starts 5 before the base and the clip trims the excess, so it meets the outline
  // without a gap. It stops at 0.9 of the length, short of the tip.
  a.Line(-5, 0, len * 0.9, 0);
  a.Outline();
  a.ClipEnd();
  cairo_restore(cr);
}

// Draws a fish around (cx, cy) with its nose at s and its tail reaching back to about 1.38 s. The
// points are laid for a fish facing right; left mirrors the x axis, so eye, mouth and stripes turn
// round with it and need no separate case.
void Fish(PageArt& a, double cx, double cy, double s, bool left, int stripes) {
  cairo_t* cr = a.cr();
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  if (left) cairo_scale(cr, -1, 1);
  // Tail behind the body.
  a.Smooth({{-s * 0.6, -s * 0.2},
            {-s * 1.0, -s * 0.42},
            {-s * 1.38, -s * 0.58},
            {-s * 1.22, 0},
            {-s * 1.38, s * 0.58},
            {-s * 1.0, s * 0.42},
            {-s * 0.6, s * 0.2}},
           true);
  a.Shape();
  // Fins on top and below.
  a.Smooth(
      {{-s * 0.35, -s * 0.45}, {-s * 0.1, -s * 0.85}, {s * 0.3, -s * 0.75}, {s * 0.35, -s * 0.4}},
      true);
  a.Shape();
  // Only a fish larger than 80 gets the lower fin: on FishPage that is the one of 150, while those
  // of 50 to 60 go without.
  if (s > 80) {
    a.Smooth(
        {{-s * 0.2, s * 0.45}, {-s * 0.05, s * 0.72}, {s * 0.2, s * 0.65}, {s * 0.25, s * 0.4}},
        true);
    a.Shape();
  }
  // Body.
  auto body = [&] {
    a.Smooth({{s, 0},
              {s * 0.6, -s * 0.5},
              {0, -s * 0.58},
              {-s * 0.6, -s * 0.4},
              {-s * 0.88, 0},
              {-s * 0.6, s * 0.4},
              {0, s * 0.58},
              {s * 0.6, s * 0.5}},
             true);
  };
  body();
  a.Shape();
  body();
  a.ClipBegin();
  // Stripes across the body.
  for (int i = 0; i < stripes; ++i) {
    // Stripes start behind the centre and step towards the nose by 0.42 s: for s = 150 they lie at
    // -82.5, -19.5 and 43.5. They run from -0.7 s to 0.7 s, past the body's points at 0.58 s, so
    // the clip sets their real ends.
    double x = -s * 0.55 + i * s * 0.42;
    a.Smooth({{x - s * 0.08, -s * 0.7}, {x + s * 0.06, 0}, {x - s * 0.08, s * 0.7}}, false);
    a.Outline();
  }
  a.ClipEnd();
  // The edge is stroked again after the stripes, so it lies over their cut ends.
  body();
  a.Outline();
  // Eye, gill, mouth.
  a.Circle(s * 0.58, -s * 0.12, s * 0.15);
  a.Shape();
  // The pupil sits slightly nearer the nose than the eye's centre. Its radius has a floor of 5: s
  // = 150 gives 9, but s = 55 would give 3.3 and is raised to 5.
  a.Circle(s * 0.62, -s * 0.12, std::max(5.0, s * 0.06));
  a.Ink();
  // The arc runs through the lower part of its circle, which makes a smile. cairo_arc draws a line
  // from an existing current point, so the path must be empty here.
  cairo_arc(cr, s * 0.72, s * 0.12, s * 0.14, 0.3 * M_PI, 0.75 * M_PI);
  a.Outline();
  cairo_restore(cr);
}

void Bubble(PageArt& a, double x, double y, double r) {
  a.Circle(x, y, r);
  a.Shape();
}

// Builds the stem from seven points rising from bottom to bottom - h, then hangs five leaves on
// it. The offset sway * sin(3t) is zero at the root, close to its largest halfway up and small
// again at the tip: a sway of 26 gives about 0, 25.9 and 3.7. A negative sway bends the plant the
// other way.
void Seaweed(PageArt& a, double x, double bottom, double h, double sway) {
  // A swaying stem with leaves on alternate sides.
  std::vector<Pt> stem;
  for (int i = 0; i <= 6; ++i) {
    double t = i / 6.0;
    stem.push_back({x + sway * std::sin(t * 3.0), bottom - h * t});
  }
  a.Smooth(stem, false);
  // The pen width is kept in the PageArt and outlasts this stroke, so it is set back to 5 before
  // the leaves are drawn.
  a.Width(7);
  a.Outline();
  a.Width(5);
  for (int i = 1; i <= 5; ++i) {
    double t = i / 6.0;
    // This repeats the stem's formula at the same values of t, so each leaf grows from a point the
    // curve passes through. Change both together.
    double sx = x + sway * std::sin(t * 3.0), sy = bottom - h * t;
    bool right = i % 2;
    // Leaves shorten towards the top, from 54 at i = 1 to 38 at i = 5. Odd ones point up to the
    // right, even ones up to the left.
    Leaf(a, sx, sy, 58 - i * 4, right ? -0.6 : M_PI + 0.6);
  }
}

// Draws a fan: nine points over the upper half circle, from M_PI to 2 M_PI because y points down,
// closed by a short base at cy + 0.25 s. The same points serve first as the shape and then as the
// clip for the ridges.
void Shell(PageArt& a, double cx, double cy, double s) {
  std::vector<Pt> pts;
  for (int i = 0; i <= 8; ++i) {
    double t = M_PI + M_PI * i / 8;
    pts.push_back({cx + s * std::cos(t), cy + s * 0.95 * std::sin(t)});
  }
  pts.push_back({cx + s * 0.25, cy + s * 0.25});
  pts.push_back({cx - s * 0.25, cy + s * 0.25});
  a.Polygon(pts);
  a.Shape();
  a.Polygon(pts);
  a.ClipBegin();
  for (int i = 1; i < 5; ++i) {
    double t = M_PI + M_PI * i / 5;
    // Ridges spread from the middle of the base at steps of 36 degrees. They are 1.2 s long
    // measured from (cx, cy), beyond the rim at s, so the clip ends them exactly at the edge.
    a.Line(cx, cy + s * 0.25, cx + s * 1.2 * std::cos(t), cy + s * 1.2 * std::sin(t));
    a.Outline();
  }
  a.ClipEnd();
  // The hinge hides where the ridges meet.
  a.Ellipse(cx, cy + s * 0.22, s * 0.32, s * 0.14);
  a.Shape();
}

// Draws from back to front, since later shapes cover earlier ones: sky, water line, sand and what
// lies on it, seaweed, fish, bubbles. Moving a call changes what hides what.
std::vector<uint8_t> FishPage() {
  PageArt a;
  // Sky and a sun above the water line.
  PageSun(a, 90, 20, 34, 9);
  PageCloud(a, 600, 52, 48);
  PageCloud(a, 360, 50, 36);
  // Water surface.
  std::vector<Pt> wave;
  // Fifteen points from x = -20 to 862. Starting left of the page keeps the curve's end out of
  // sight.
  for (int i = 0; i <= 14; ++i) wave.push_back({-20 + i * 63.0, 92 + 10 * std::sin(i * 1.3)});
  a.Smooth(wave, false);
  a.Outline();
  // Sand with pebbles, a starfish and a shell.
  std::vector<Pt> sand;
  for (int i = 0; i <= 10; ++i) sand.push_back({-20 + i * 90.0, 505 + 14 * std::sin(i * 0.9 + 1)});
  a.Smooth(sand, false);
  a.Outline();
  a.Ellipse(60, 555, 28, 14);
  a.Shape();
  a.Ellipse(300, 560, 22, 12, 0.2);
  a.Shape();
  a.Ellipse(560, 555, 32, 15, -0.1);
  a.Shape();
  a.Ellipse(790, 560, 26, 13);
  a.Shape();
  PageStar(a, 420, 548, 34, 0.15);
  a.Circle(420, 550, 10);
  a.Shape();
  Shell(a, 680, 560, 36);
  // Seaweed from the sand.
  Seaweed(a, 150, 520, 250, 26);
  Seaweed(a, 310, 515, 110, -14);
  Seaweed(a, 720, 520, 280, -24);
  // Fish.
  Fish(a, 430, 285, 150, false, 3);
  Fish(a, 150, 180, 55, true, 2);
  Fish(a, 700, 180, 60, true, 2);
  Fish(a, 620, 420, 50, false, 2);
  // Bubbles rising from the big fish.
  Bubble(a, 610, 200, 14);
  Bubble(a, 632, 150, 10);
  Bubble(a, 600, 112, 12);
  Bubble(a, 390, 425, 12);
  Bubble(a, 410, 462, 9);
  Bubble(a, 80, 330, 13);
  Bubble(a, 820, 300, 12);
  return a.Finish();
}

// ---------------------------------------------------------------- House

void Window4(PageArt& a, double x, double y, double w, double h) {
  a.Polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
  a.Shape();
  a.Line(x + w / 2, y, x + w / 2, y + h);
  a.Outline();
  a.Line(x, y + h / 2, x + w, y + h / 2);
  a.Outline();
}

// Takes two opposite corners, not a corner and a size as the window helper does: 250, 250, 560,
// 470 gives a box 310 wide and 220 high. The box is filled white, so it hides whatever was drawn
// there before.
void Rect(PageArt& a, double x0, double y0, double x1, double y1) {
  a.Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
  a.Shape();
}

// Builds the scene from the sky down to the garden. The order carries the overlaps: the crown
// covers the top of the trunk, the roof covers the foot of the chimney, and the attic window
// clears the tile lines under it.
std::vector<uint8_t> HousePage() {
  PageArt a;
  PageSun(a, 750, 85, 40, 10);
  PageCloud(a, 170, 80, 62);
  PageCloud(a, 560, 64, 46);
  // Ground.
  a.Smooth({{-20, 440}, {200, 420}, {420, 436}, {640, 418}, {870, 432}}, false);
  a.Outline();
  // Tree behind the fence, on the right.
  a.Smooth({{648, 445}, {655, 360}, {650, 300}, {690, 300}, {686, 360}, {694, 445}}, true);
  a.Shape();
  a.Smooth({{600, 290},
            {580, 240},
            {600, 190},
            {645, 165},
            {700, 168},
            {742, 200},
            {758, 250},
            {735, 295},
            {690, 312},
            {640, 310}},
           true);
  a.Shape();
  for (auto [x, y] : std::vector<Pt>{{620, 230}, {672, 200}, {720, 240}, {650, 280}, {700, 282}}) {
    a.Circle(x, y, 13);
    a.Shape();
  }
  // Chimney and its smoke, behind the roof.
  Rect(a, 470, 120, 510, 210);
  Rect(a, 462, 108, 518, 126);
  a.Circle(505, 88, 13);
  a.Shape();
  a.Circle(530, 60, 17);
  a.Shape();
  a.Circle(566, 30, 20);
  a.Shape();
  // House body.
  Rect(a, 250, 250, 560, 470);
  // Roof with rows of tiles.
  auto roof = [&] { a.Polygon({{215, 258}, {405, 112}, {595, 258}}); };
  roof();
  a.Shape();
  roof();
  a.ClipBegin();
  for (int row = 0; row < 3; ++row) {
    // Rows start at y = 162, 196 and 230. The joints of the last row reach 264, below the eaves at
    // 258, and the clip cuts them there.
    double y = 162 + row * 34;
    a.Line(200, y, 620, y);
    a.Outline();
    // Joints are 52 apart and the odd row is shifted by 26, half a tile, so they start at 240, 266
    // and 240 and do not line up from row to row.
    for (double x = 240 + (row % 2) * 26; x < 600; x += 52) {
      a.Line(x, y, x, y + 34);
      a.Outline();
    }
  }
  a.ClipEnd();
  roof();
  a.Outline();
  // Round attic window.
  a.Circle(405, 205, 24);
  a.Shape();
  a.Line(405, 181, 405, 229);
  a.Outline();
  a.Line(381, 205, 429, 205);
  a.Outline();
  // Windows with shutters and sills.
  for (double x : {282.0, 458.0}) {
    Rect(a, x - 22, 285, x - 2, 355);
    Rect(a, x + 72, 285, x + 92, 355);
    Window4(a, x, 285, 70, 70);
    // The sill overlaps the bottom edges of the shutters and window by starting on their lowest
    // line, so the two share one outline.
    Rect(a, x - 8, 355, x + 78, 368);
    // A flower box under each window.
    a.Circle(x + 14, 390, 11);
    a.Shape();
    a.Circle(x + 56, 390, 11);
    a.Shape();
    // The box comes after the blooms and starts at 396, which hides the lower part of circles that
    // reach down to 401.
    Rect(a, x - 4, 396, x + 74, 420);
  }
  // Door with an arched top, a little window and a knob.
  cairo_move_to(a.cr(), 372, 470);
  cairo_line_to(a.cr(), 372, 388);
  // The arc passes over the top, since y points down. Its ends must match the door's sides: 405 -
  // 33 = 372 and 405 + 33 = 438. Change the radius, the centre or the sides together, or cairo
  // adds a joining line.
  cairo_arc(a.cr(), 405, 388, 33, M_PI, 2 * M_PI);
  cairo_line_to(a.cr(), 438, 470);
  cairo_close_path(a.cr());
  a.Shape();
  a.Circle(405, 385, 13);
  a.Shape();
  a.Circle(426, 430, 5);
  a.Ink();
  Rect(a, 362, 470, 448, 480);
  // Path from the door, paved in three rows.
  auto path = [&] {
    a.Smooth({{372, 480}, {350, 530}, {300, 592}}, false);
    // This carries on from the last point of the open curve at (300, 592), goes along the bottom
    // and then back up to (438, 480). The curve therefore has to be laid first and left open.
    cairo_line_to(a.cr(), 530, 592);
    cairo_curve_to(a.cr(), 490, 545, 460, 515, 438, 480);
    cairo_close_path(a.cr());
  };
  path();
  a.Shape();
  path();
  a.ClipBegin();
  // Two lines make the three rows. They are wider than the path, which clips them to its curved
  // sides.
  for (double y : {512.0, 550.0}) {
    a.Line(250, y, 580, y);
    a.Outline();
  }
  a.ClipEnd();
  // Picket fence on the left.
  for (int i = 0; i < 7; ++i) {
    // Pickets are 20 wide and 32 apart, which leaves gaps of 12.
    double x = 12 + i * 32;
    a.Polygon({{x, 470}, {x, 398}, {x + 10, 384}, {x + 20, 398}, {x + 20, 470}});
    a.Shape();
  }
  for (double y : {405.0, 440.0}) {
    for (int i = 0; i < 6; ++i) {
      // The rails are drawn as separate pieces that just fill the gaps: the first picket ends at
      // 32 and the next begins at 44. Seven pickets have six gaps, so this loop runs once less
      // than the one above.
      double x = 32 + i * 32;
      Rect(a, x, y, x + 12, y + 12);
    }
  }
  // Flowers in the grass.
  PageFlower(a, 100, 500, 24, 5, 575);
  PageFlower(a, 205, 525, 22, 6, 580);
  PageFlower(a, 615, 512, 22, 6, 578);
  PageFlower(a, 715, 498, 26, 5, 575);
  PageFlower(a, 800, 530, 22, 5, 580);
  return a.Finish();
}

// ---------------------------------------------------------------- Butterfly

void Wing(PageArt& a, const std::vector<Pt>& outline,
          const std::vector<std::array<double, 3>>& dots, double side) {
  std::vector<Pt> pts;
  for (auto [x, y] : outline) pts.push_back({422 + side * x, y});
  a.Smooth(pts, true);
  a.Shape();
  a.Smooth(pts, true);
  a.ClipBegin();
  // Dots are filled white in list order, so of two with the same centre the larger must come first
  // or it would cover the smaller. The clip trims a dot that reaches over the wing's edge.
  for (const auto& d : dots) {
    a.Circle(422 + side * d[0], d[1], d[2]);
    a.Shape();
  }
  a.ClipEnd();
}

// Flowers come before the wings and the wings before the body, so the butterfly stands in front of
// the meadow and its body hides the roots of the wings.
std::vector<uint8_t> ButterflyPage() {
  PageArt a;
  PageSun(a, 70, 62, 34, 9);
  PageCloud(a, 700, 70, 60);
  PageCloud(a, 230, 40, 40);
  // Meadow.
  a.Smooth({{-20, 500}, {220, 480}, {440, 505}, {660, 478}, {870, 498}}, false);
  a.Outline();
  PageFlower(a, 110, 400, 46, 6, 510);
  PageFlower(a, 735, 395, 50, 7, 505);
  PageFlower(a, 640, 470, 30, 5, 520);
  PageFlower(a, 225, 470, 28, 5, 520);
  // A ladybird in the grass and a snail.
  a.Ellipse(380, 548, 30, 22);
  a.Shape();
  a.Ellipse(380, 548, 30, 22);
  a.ClipBegin();
  a.Line(380, 520, 380, 580);
  a.Outline();
  a.ClipEnd();
  a.Circle(350, 545, 12);
  a.Shape();
  a.Circle(370, 540, 5);
  a.Ink();
  a.Circle(392, 556, 5);
  a.Ink();
  a.Smooth({{470, 565}, {500, 560}, {560, 562}, {575, 545}, {580, 570}, {560, 578}, {470, 578}},
           true);
  a.Shape();
  a.Circle(520, 540, 26);
  a.Shape();
  a.Circle(520, 540, 14);
  a.Outline();
  // Each side gets the same numbers through side, which keeps the butterfly symmetric. The lower
  // wing follows the upper one and covers it where they overlap. The antennae start inside the
  // circle of the head, which is drawn later and hides their roots.
  for (int side : {-1, 1}) {
    // Upper wing, lower wing.
    Wing(a, {{10, 185}, {80, 95}, {200, 60}, {275, 105}, {260, 205}, {160, 262}, {20, 238}},
         {{150, 150, 46}, {150, 150, 20}, {240, 115, 15}, {235, 190, 14}, {80, 205, 17}}, side);
    Wing(a, {{14, 250}, {120, 275}, {210, 320}, {215, 400}, {150, 440}, {70, 420}, {16, 320}},
         {{135, 360, 34}, {135, 360, 14}, {60, 290, 15}, {190, 400, 12}}, side);
    // Antenna with a round end.
    a.Smooth({{422 + side * 8, 128}, {422 + side * 30, 80}, {422 + side * 62, 58}}, false);
    a.Outline();
    a.Circle(422 + side * 66, 54, 10);
    a.Shape();
  }
  // Body: head, chest and a striped tail.
  a.Ellipse(422, 300, 18, 88);
  a.Shape();
  a.Ellipse(422, 300, 18, 88);
  a.ClipBegin();
  for (double y : {270.0, 305.0, 340.0}) {
    a.Line(380, y, 470, y + 6);
    a.Outline();
  }
  a.ClipEnd();
  a.Ellipse(422, 200, 22, 38);
  a.Shape();
  a.Circle(422, 142, 24);
  a.Shape();
  a.Circle(413, 137, 4);
  a.Ink();
  a.Circle(431, 137, 4);
  a.Ink();
  cairo_arc(a.cr(), 422, 145, 10, 0.2 * M_PI, 0.8 * M_PI);
  a.Outline();
  return a.Finish();
}

// ---------------------------------------------------------------- Train

void Wheel(PageArt& a, double cx, double cy, double r) {
  a.Circle(cx, cy, r);
  a.Shape();
  a.Circle(cx, cy, r);
  a.ClipBegin();
  for (int i = 0; i < 4; ++i) {
    double t = M_PI / 4 + i * M_PI / 2;
    a.Line(cx, cy, cx + r * 1.1 * std::cos(t), cy + r * 1.1 * std::sin(t));
    a.Outline();
  }
  a.ClipEnd();
  a.Circle(cx, cy, r * 0.28);
  a.Shape();
}

// Draws a carriage between x0 and x1 at fixed heights, with a roof that overhangs by 8 on each
// side. The door is centred with a small window near each end; without a door, two wide windows
// share the wall. From 40 to 230 these span 58 to 127 and 143 to 212.
void Carriage(PageArt& a, double x0, double x1, bool door) {
  Rect(a, x0, 300, x1, 440);
  RoundedRect(a.cr(), x0 - 8, 282, x1 - x0 + 16, 24, 10);
  a.Shape();
  const double w = x1 - x0;
  if (door) {
    Window4(a, x0 + 18, 325, 44, 56);
    Rect(a, x0 + w / 2 - 22, 320, x0 + w / 2 + 22, 440);
    a.Circle(x0 + w / 2 + 12, 385, 4);
    a.Ink();
    Window4(a, x1 - 62, 325, 44, 56);
  } else {
    Rect(a, x0 + 18, 325, x0 + w / 2 - 8, 385);
    Rect(a, x0 + w / 2 + 8, 325, x1 - 18, 385);
  }
  a.Line(x0, 410, x1, 410);
  a.Outline();
  // A wheel stands on the rail when its centre plus its radius is 490, the rail's top edge: 462 +
  // 28 here, and 450 + 40 for the large engine wheels.
  Wheel(a, x0 + 42, 462, 28);
  Wheel(a, x1 - 42, 462, 28);
}

// Lays hills, track and smoke first, then the carriages and the engine. Smoke comes before the
// chimney so that its rim hides the bottom of the lowest puff.
std::vector<uint8_t> TrainPage() {
  PageArt a;
  PageSun(a, 90, 82, 38, 10);
  PageCloud(a, 420, 66, 58);
  PageCloud(a, 760, 60, 44);
  // Hills behind.
  a.Smooth({{-20, 330}, {160, 250}, {330, 300}, {520, 240}, {700, 300}, {870, 260}}, false);
  a.Outline();
  a.Smooth({{180, 282}, {250, 300}, {330, 300}}, false);
  a.Outline();
  // Sleepers, then the rail on top of them.
  for (double x = -10; x < 860; x += 62) Rect(a, x, 500, x + 38, 528);
  Rect(a, -10, 490, 860, 504);
  // Little flowers by the track.
  for (double x : {80.0, 300.0, 560.0, 780.0}) PageFlower(a, x, 560, 22, 5, 0);
  // Smoke puffs from the chimney.
  a.Circle(690, 198, 20);
  a.Shape();
  a.Circle(640, 150, 27);
  a.Shape();
  a.Circle(570, 110, 32);
  a.Shape();
  // Carriages.
  Carriage(a, 40, 230, false);
  Carriage(a, 260, 445, true);
  // The couplings bridge the gaps and overlap slightly: the first runs from 228 to 262 between
  // carriages that end at 230 and begin at 260.
  Rect(a, 228, 418, 262, 430);
  Rect(a, 443, 418, 478, 430);
  // Engine: cabin, roof, window.
  Rect(a, 478, 250, 600, 420);
  RoundedRect(a.cr(), 465, 232, 150, 24, 10);
  a.Shape();
  Window4(a, 500, 275, 76, 62);
  // Boiler with bands, dome and chimney.
  a.Polygon({{690, 300}, {678, 228}, {728, 228}, {716, 300}});
  a.Shape();
  Rect(a, 670, 214, 736, 232);
  // A full circle serves as the dome, because the boiler drawn over it starts at y = 300 and hides
  // its lower half.
  a.Circle(640, 302, 22);
  a.Shape();
  Rect(a, 600, 300, 775, 412);
  Rect(a, 600, 300, 775, 412);
  a.Line(645, 300, 645, 412);
  a.Outline();
  a.Line(715, 300, 715, 412);
  a.Outline();
  a.Ellipse(775, 356, 20, 56);
  a.Shape();
  a.Circle(780, 340, 11);
  a.Shape();
  // Cowcatcher.
  a.Polygon({{760, 412}, {820, 480}, {750, 480}});
  a.Shape();
  a.Polygon({{760, 412}, {820, 480}, {750, 480}});
  a.ClipBegin();
  a.Line(770, 412, 780, 480);
  a.Outline();
  a.Line(785, 420, 800, 480);
  a.Outline();
  a.ClipEnd();
  // Frame and wheels with a rod.
  Rect(a, 470, 410, 770, 436);
  Wheel(a, 530, 450, 40);
  Wheel(a, 630, 450, 40);
  Wheel(a, 720, 462, 28);
  // The rod runs from 524 to 636, 6 past the centres of the two large wheels at 530 and 630, and
  // has to come after them to lie in front.
  RoundedRect(a.cr(), 524, 444, 112, 14, 6);
  a.Shape();
  return a.Finish();
}

// ---------------------------------------------------------------- Rocket

std::vector<uint8_t> RocketPage() {
  PageArt a;
  cairo_t* cr = a.cr();
  // Stars all round.
  const double stars[][3] = {{60, 300, 18},  {250, 40, 16},  {120, 540, 18}, {400, 40, 18},
                             {810, 250, 20}, {660, 250, 16}, {40, 420, 16},  {800, 380, 16},
                             {480, 555, 14}, {330, 200, 16}, {620, 410, 16}, {40, 40, 14},
                             {60, 190, 14}, {560, 520, 14}, {650, 40, 14}};
  for (const auto& s : stars) PageStar(a, s[0], s[1], s[2], 0.2);
  // Moon with craters.
  a.Circle(735, 115, 62);
  a.Shape();
  a.Circle(712, 95, 16);
  a.Shape();
  a.Circle(760, 140, 12);
  a.Shape();
  a.Circle(722, 150, 9);
  a.Shape();
  // Ringed planet: back ring, planet, then the front of the ring.
  cairo_save(cr);
  cairo_translate(cr, 150, 165);
  cairo_rotate(cr, -0.32);
  auto ring = [&](double grow) { a.Ellipse(0, 0, 125 + grow, 32 + grow); };
  // Two ellipses in one path with the even-odd rule leave the middle unfilled, so Shape whitens
  // only the band between them. The rule stays in the context until changed, hence the return to
  // winding straight after.
  ring(0);
  a.Ellipse(0, 0, 92, 18);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  a.Shape();
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  // The planet is drawn three times at the same place, each time under a different clip, so the
  // pieces fit together into one disc with the ring passing in front of its lower half.
  auto planet = [&] {
    a.Circle(0, 0, 64);
    a.Shape();
    a.Circle(0, 0, 64);
    a.ClipBegin();
    a.Smooth({{-80, -28}, {0, -20}, {80, -30}}, false);
    a.Outline();
    a.Smooth({{-80, 36}, {0, 44}, {80, 34}}, false);
    a.Outline();
    a.ClipEnd();
  };
  // Upper half of the planet hides the back of the ring.
  cairo_save(cr);
  cairo_rectangle(cr, -200, -200, 400, 200);
  cairo_clip(cr);
  planet();
  cairo_restore(cr);
  // Seen through the ring's hole.
  cairo_save(cr);
  a.Ellipse(0, 0, 92, 18);
  cairo_clip(cr);
  planet();
  cairo_restore(cr);
  // Below the ring.
  cairo_save(cr);
  cairo_rectangle(cr, -200, 0, 400, 200);
  cairo_clip(cr);
  // Rectangle and ellipse together, under the even-odd rule, give the area outside the ring; the
  // earlier clip limits it to the lower half. On the middle line the band from y = 18 to 32 stays
  // free for the ring and the planet shows again from 32 to 64.
  cairo_rectangle(cr, -200, -200, 400, 400);
  a.Ellipse(0, 0, 125, 32);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  planet();
  cairo_restore(cr);
  // The ring's edges in front.
  cairo_save(cr);
  // Only the near half of both edges is stroked. The clip begins 3 above the long axis, so these
  // strokes overlap the ones already drawn at the ring's ends.
  cairo_rectangle(cr, -200, -3, 400, 200);
  cairo_clip(cr);
  ring(0);
  a.Outline();
  a.Ellipse(0, 0, 92, 18);
  a.Outline();
  cairo_restore(cr);
  cairo_restore(cr);
  // Small planet low on the left.
  a.Circle(150, 430, 40);
  a.Shape();
  a.Circle(150, 430, 40);
  a.ClipBegin();
  a.Line(100, 420, 200, 400);
  a.Outline();
  a.Line(100, 455, 200, 435);
  a.Outline();
  a.ClipEnd();
  // A little flying saucer.
  a.Ellipse(720, 470, 40, 34);
  a.Shape();
  a.Ellipse(720, 500, 90, 26);
  a.Shape();
  a.Ellipse(720, 500, 90, 26);
  a.ClipBegin();
  // The seam is the lower edge of a larger ellipse, clipped to the hull; at the centre it lies at
  // 470 + 38 = 508, level with the lights.
  a.Ellipse(720, 470, 130, 38);
  a.Outline();
  a.ClipEnd();
  for (double x : {670.0, 720.0, 770.0}) {
    a.Circle(x, 508, 8);
    a.Shape();
  }
  // The rocket, tipped to fly up to the right.
  cairo_save(cr);
  cairo_translate(cr, 420, 290);
  cairo_rotate(cr, 0.55);
  cairo_scale(cr, 1.18, 1.18);
  // The pen is scaled with the drawing, so dividing by 1.18 keeps outlines at 5 pixels: about 4.24
  // times 1.18.
  a.Width(5 / 1.18);
  // Flames, behind everything.
  a.Smooth({{-42, 140}, {-62, 205}, {-24, 196}, {0, 262}, {24, 196}, {62, 205}, {42, 140}}, true);
  a.Shape();
  a.Smooth({{-24, 145}, {-30, 190}, {0, 222}, {30, 190}, {24, 145}}, true);
  a.Shape();
  // Side fins.
  a.Polygon({{-62, 30}, {-122, 130}, {-112, 165}, {-52, 130}});
  a.Shape();
  a.Polygon({{62, 30}, {122, 130}, {112, 165}, {52, 130}});
  a.Shape();
  Rect(a, -40, 128, 40, 150);
  auto body = [&] {
    a.Smooth({{0, -200}, {52, -120}, {68, 0}, {58, 132}, {-58, 132}, {-68, 0}, {-52, -120}}, true);
  };
  body();
  a.Shape();
  body();
  a.ClipBegin();
  a.Smooth({{-80, -108}, {0, -94}, {80, -108}}, false);
  a.Outline();
  a.Smooth({{-80, 70}, {0, 84}, {80, 70}}, false);
  a.Outline();
  a.Smooth({{-80, 100}, {0, 114}, {80, 100}}, false);
  a.Outline();
  a.ClipEnd();
  body();
  a.Outline();
  // Portholes.
  a.Circle(0, -35, 30);
  a.Shape();
  a.Circle(0, -35, 19);
  a.Shape();
  a.Circle(0, 30, 20);
  a.Shape();
  a.Circle(0, 30, 11);
  a.Shape();
  cairo_restore(cr);
  // cairo_restore brings back the matrix but not the width, which is a field of PageArt, so it is
  // reset by hand.
  a.Width(5);
  return a.Finish();
}

// ---------------------------------------------------------------- Owl

std::vector<uint8_t> OwlPage() {
  PageArt a;
  // Moon and stars of the night.
  a.Circle(105, 100, 58);
  a.Shape();
  a.Circle(85, 82, 14);
  a.Shape();
  a.Circle(126, 122, 11);
  a.Shape();
  a.Circle(90, 128, 8);
  a.Shape();
  for (auto [x, y] :
       std::vector<Pt>{{250, 60}, {640, 50}, {760, 130}, {590, 150}, {230, 200}, {790, 40}})
    PageStar(a, x, y, 18, 0.1);
  // Hills and bushes far below.
  a.Smooth({{-20, 520}, {150, 490}, {320, 520}, {520, 495}, {700, 515}, {870, 490}}, false);
  a.Outline();
  for (double x : {90.0, 760.0}) {
    PageCloud(a, x, 545, 50);
  }
  // Ear tufts behind the head.
  a.Polygon({{338, 190}, {320, 108}, {398, 165}});
  a.Shape();
  a.Polygon({{506, 190}, {524, 108}, {446, 165}});
  a.Shape();
  // Body.
  auto body = [&] {
    a.Smooth({{422, 148},
              {515, 172},
              {548, 270},
              {528, 380},
              {470, 432},
              {374, 432},
              {316, 380},
              {296, 270},
              {329, 172}},
             true);
  };
  body();
  a.Shape();
  // Belly with rows of feathers.
  a.Ellipse(422, 352, 78, 72);
  a.Shape();
  a.Ellipse(422, 352, 78, 72);
  a.ClipBegin();
  for (int row = 0; row < 4; ++row) {
    double y = 312 + row * 30;
    // Scallops are 36 apart, twice their radius, so neighbours touch. Odd rows shift by 18, which
    // puts each arc below the joint of two above.
    for (double x = 350 + (row % 2) * 18; x < 500; x += 36) {
      // A new sub-path keeps cairo from joining this arc to an earlier point. Going from M_PI down
      // to 0 in the negative direction passes through the bottom, so the arc hangs like a U.
      cairo_new_sub_path(a.cr());
      cairo_arc_negative(a.cr(), x, y, 18, M_PI, 0);
      a.Outline();
    }
  }
  a.ClipEnd();
  // Wings with feather lines.
  for (int side : {-1, 1}) {
    std::vector<Pt> w;
    for (auto [x, y] :
         std::vector<Pt>{{118, 222}, {150, 290}, {136, 380}, {96, 420}, {82, 330}, {92, 262}})
      w.push_back({422 + side * x, y});
    a.Smooth(w, true);
    a.Shape();
    a.Smooth(w, true);
    a.ClipBegin();
    for (double y : {300.0, 345.0, 388.0}) {
      a.Line(422 + side * 70, y - 20, 422 + side * 170, y + 10);
      a.Outline();
    }
    a.ClipEnd();
  }
  // Face: a heart-shaped mask, big eyes, beak.
  a.Smooth({{422, 205},
            {470, 178},
            {520, 200},
            {522, 262},
            {470, 300},
            {422, 312},
            {374, 300},
            {322, 262},
            {324, 200},
            {374, 178}},
           true);
  a.Shape();
  for (double x : {378.0, 466.0}) {
    a.Circle(x, 242, 38);
    a.Shape();
    a.Circle(x, 242, 22);
    a.Shape();
    // The pupils move 4 towards the beak: 378 becomes 382 and 466 becomes 462.
    a.Circle(x + (x < 422 ? 4 : -4), 244, 9);
    a.Ink();
  }
  a.Polygon({{408, 272}, {436, 272}, {422, 302}});
  a.Shape();
  // Branch across the page, with a twig and leaves.
  a.Smooth({{-20, 430},
            {200, 438},
            {422, 428},
            {640, 420},
            {870, 405},
            {870, 452},
            {640, 466},
            {422, 474},
            {200, 482},
            {-20, 478}},
           true);
  a.Shape();
  a.Smooth({{700, 420}, {745, 360}, {800, 320}}, false);
  a.Width(9);
  a.Outline();
  a.Width(5);
  Leaf(a, 800, 320, 70, -0.5);
  Leaf(a, 760, 352, 64, -1.8);
  Leaf(a, 740, 380, 60, 0.4);
  Leaf(a, 120, 470, 70, 1.2);
  Leaf(a, 180, 474, 66, 0.5);
  Leaf(a, 60, 440, 60, -2.2);
  // Feet on the branch.
  for (double x : {388.0, 456.0})
    for (int t = -1; t <= 1; ++t) {
      // Three toes per foot, 13 apart and turned outwards by 0.25 radians: for x = 388 they stand
      // at 375, 388 and 401.
      a.Ellipse(x + t * 13, 434, 8, 15, t * 0.25);
      a.Shape();
    }
  return a.Finish();
}

}  // namespace

// Picks the page by its index from 0. The last page is the default case, so 5 and also any index
// out of range, negative ones included, give the owl.
std::vector<uint8_t> MakePage(int index) {
  switch (index) {
    case 0:
      return FishPage();
    case 1:
      return HousePage();
    case 2:
      return ButterflyPage();
    case 3:
      return TrainPage();
    case 4:
      return RocketPage();
    default:
      return OwlPage();
  }
}

}  // namespace assetgen
