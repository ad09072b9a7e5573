// The colouring screen's furniture: the frame around the page, the title
// plates, the command buttons, the colour-group tabs and the swatches. Every
// control picture is drawn over the frame at the place where it stands, so
// the controls sit seamlessly on the frame.
#include <cmath>

#include "catalog.h"
#include "makers.h"
#include "page/page_colors.h"
#include "pictures.h"
#include "base/app_ids.h"
#include "base/layout.h"

namespace assetgen {

namespace {

// A rectangle in pixels from the top left corner. On the screen and on the frame canvas the same
// numbers mean the same spot, which is what lets control pictures be cut from the frame.
struct Place {
  int x, y, w, h;
};

// Where the controls stand on the 1024x768 screen: the program's own tables,
// so each picture is cut from the frame exactly where its control stands.
Place PlaceOf(const ButtonDef& d) { return {d.x, d.y, d.width, d.height}; }
// The lookup result is dereferenced unchecked, so an id passed here must be in the command button
// table. The constants below call it during static initialisation, before main.
Place CommandPlace(int32_t id) { return PlaceOf(*FindCommandButton(id)); }
const Place kQuit = CommandPlace(ID_QUIT), kPrint = CommandPlace(ID_PRINT),
            kClear = CommandPlace(ID_CLEAR), kInfo = CommandPlace(ID_INFO),
            kUp = CommandPlace(ID_PAGE_UP), kDown = CommandPlace(ID_PAGE_DOWN);
constexpr Place kTitle{kTitlePlate.x, kTitlePlate.y, kTitlePlate.width, kTitlePlate.height};

Place SwatchPlace(int s) { return PlaceOf(swatchButtons[s]); }

// Colours count from 1 here: callers pass 1 up to kColourCount, and entry 0 of the table is not
// used in this file. The 0..255 components become 0..1 for cairo.
Colour PageColour(int c) {
  return {PageColors[c].r / 255.0, PageColors[c].g / 255.0, PageColors[c].b / 255.0};
}

// Deterministic scatter for the confetti.
struct Lcg {
  // Wraps modulo 2^32 by unsigned overflow, which is part of the generator.
  uint32_t state;
  // Takes the upper 24 bits and divides by 2^24, so the result is at least 0 and stays below 1.
  // Casting Next() * 7 to int therefore gives 0..6 and cannot run past a seven-entry array.
  double Next() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0;
  }
};

// Treats the piece as a square of half-side r and the control as a rectangle grown by margin. Near
// corners this rejects a little more than a true circle test would; exact touching does not count
// as overlap.
bool Overlaps(double x, double y, double r, const Place& p, double margin) {
  return x + r > p.x - margin && x - r < p.x + p.w + margin && y + r > p.y - margin &&
         y - r < p.y + p.h + margin;
}

std::vector<Place> ControlPlaces() {
  std::vector<Place> list = {kQuit, kPrint, kClear, kInfo, kUp, kDown, kTitle};
  for (int g = 0; g < kGroupCount; ++g) list.push_back(PlaceOf(groupTabs[g]));
  for (int s = 0; s < kSwatchCount; ++s) list.push_back(SwatchPlace(s));
  return list;
}

// Calm trays behind the groups of controls.
const Place kTrays[] = {
    {6, 98, 82, 666},     // left swatch column and the corner
    {936, 98, 82, 666},   // right swatch column
    {6, 686, 345, 78},    // bottom left swatches
    {682, 686, 336, 78},  // bottom right swatches
    {343, 686, 338, 76},  // page buttons and title
    {6, 10, 142, 70},     // Quit
    {147, 3, 294, 77},    // left tabs
    {441, 8, 142, 74},    // Print and Clear
    {582, 3, 296, 77},    // right tabs
    {878, 10, 140, 70},   // Info
};

// Paints back to front: background, confetti, trays, then the ribbon, each covering part of what
// lies below. The middle, where the page goes, keeps the plain background.
void DrawFrame(Canvas& canvas) {
  cairo_t* cr = canvas.cr();
  // Sky-to-meadow background.
  cairo_pattern_t* bg = cairo_pattern_create_linear(0, 0, 0, 768);
  cairo_pattern_add_color_stop_rgb(bg, 0.0, 0.70, 0.88, 1.00);
  cairo_pattern_add_color_stop_rgb(bg, 0.55, 0.86, 0.83, 1.00);
  cairo_pattern_add_color_stop_rgb(bg, 1.0, 0.99, 0.84, 0.90);
  // The context takes its own reference to the pattern, so the destroy below only gives up ours.
  cairo_set_source(cr, bg);
  cairo_paint(cr);
  cairo_pattern_destroy(bg);

  // Confetti of stars, hearts and dots, kept clear of every control.
  const Colour confetti[] = {Hex(0xFF6F91), Hex(0xFFC75F), Hex(0x67D5B5), Hex(0x845EC2),
                             Hex(0x4FA3FF), Hex(0xFF9671), Hex(0xF9F871)};
  const std::vector<Place> controls = ControlPlaces();
  // The fixed seed gives the same confetti on every run, so unchanged pictures encode to the same
  // bytes.
  Lcg rng{20261220u};
  int placed = 0;
  // Stops at 140 pieces or after 4000 tries, whichever comes first, so a crowded layout ends with
  // fewer pieces instead of looping forever.
  for (int tries = 0; tries < 4000 && placed < 140; ++tries) {
    // Six numbers are drawn per try, before any test can reject it. Adding, removing or reordering
    // a draw changes all the confetti after it.
    double x = rng.Next() * 1024, y = rng.Next() * 768, r = 3 + rng.Next() * 5;
    int kind = static_cast<int>(rng.Next() * 3);
    Colour c = confetti[static_cast<int>(rng.Next() * 7)];
    double turn = rng.Next() * M_PI;
    if (x > 80 && x < 944 && y > 80 && y < 688) continue;  // the page
    bool free = true;
    // The margin of 5 leaves room for stars, which are drawn at 1.5 r: with r just under 8 they
    // reach about 12, inside the 13 that is tested.
    for (const Place& p : controls) free = free && !Overlaps(x, y, r, p, 5);
    if (!free) continue;
    ++placed;
    if (kind == 0)
      Star(cr, x, y, r * 1.5, r * 0.65, 5, turn);
    else if (kind == 1)
      Heart(cr, x, y, r);
    else
      cairo_arc(cr, x, y, r * 0.8, 0, 2 * M_PI);
    SetColour(cr, c, 0.75);
    cairo_fill_preserve(cr);
    SetColour(cr, Hex(0xFFFFFF), 0.8);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
  }

  // Trays: soft white, slightly see-through, with a gentle edge.
  for (const Place& t : kTrays) {
    RoundedRect(cr, t.x, t.y, t.w, t.h, 16);
  }
  // All trays form one path and are filled once with the winding rule, so overlaps such as the
  // left column and the bottom left tray get 0.55 white a single time. Filling them one by one
  // would give about 0.80 there.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  SetColour(cr, Hex(0xFFFFFF), 0.55);
  cairo_fill(cr);
  // The inset of 0.75 is half the line width, so the edge lies inside the tray and does not spill
  // over its outline.
  for (const Place& t : kTrays) RoundedRect(cr, t.x + 0.75, t.y + 0.75, t.w - 1.5, t.h - 1.5, 15);
  SetColour(cr, Hex(0xFFFFFF), 0.9);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);

  // A crayon-box ribbon round the page: bands of colour between two dark lines.
  const double x0 = 81.5, y0 = 81.5, x1 = 942.5, y1 = 686.5;
  const Colour bands[] = {Hex(0xFF5A5F), Hex(0xFFA62B), Hex(0xFFD93D),
                          Hex(0x6BCB77), Hex(0x4D96FF), Hex(0x9B5DE5)};
  // Saves the state because the clip and the even-odd rule set below must not outlive the wedges.
  cairo_save(cr);
  RoundedRect(cr, x0, y0, x1 - x0, y1 - y0, 10);
  RoundedRect(cr, kPageLeft, kPageTop, kPageWidth, kPageHeight, 0);
  // With even-odd, a point inside both rectangles is outside the clip. Only the ring between the
  // ribbon's outer edge and the page remains paintable.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(cr);
  // Colour bands as wedges from the page centre, so the corners turn cleanly.
  const double cx = kPageLeft + kPageWidth / 2.0, cy = kPageTop + kPageHeight / 2.0;
  // 48 wedges of 7.5 degrees run through the six colours eight times, so the last wedge (colour 5)
  // meets the first (colour 0) without repeating a colour.
  const int n = 48;
  for (int i = 0; i < n; ++i) {
    double a0 = 2 * M_PI * i / n, a1 = 2 * M_PI * (i + 1) / n;
    cairo_move_to(cr, cx, cy);
    // A radius of 900 goes well past the ribbon, whose corners lie about 526 from its centre, so
    // the clip alone shapes the outer edge.
    cairo_line_to(cr, cx + 900 * std::cos(a0), cy + 900 * std::sin(a0));
    cairo_line_to(cr, cx + 900 * std::cos(a1), cy + 900 * std::sin(a1));
    cairo_close_path(cr);
    SetColour(cr, bands[i % 6]);
    cairo_fill(cr);
  }
  // The clip has to go before the outlines are stroked, or the half of the outer line that lies
  // outside the ring would be cut off.
  cairo_restore(cr);
  cairo_set_line_width(cr, 2.5);
  SetColour(cr, Hex(0x33406B));
  RoundedRect(cr, x0, y0, x1 - x0, y1 - y0, 10);
  cairo_stroke(cr);
  // Centred at 88.75 with width 2.5, this line covers 87.5 to 90. The numbers are fixed and not
  // derived from kPageLeft and kPageTop, so they must be adjusted if the page moves.
  cairo_rectangle(cr, 88.75, 88.75, 846.5, 590.5);
  cairo_stroke(cr);
}

// Draws into the 64x64 cell starting at ox, over the piece of frame already there, which stays
// visible round the rounded corners. Both states are centred on 32, 32, so the swatch does not
// jump when it is selected.
void DrawSwatch(Canvas& canvas, int ox, Colour colour, bool selected) {
  cairo_t* cr = canvas.cr();
  cairo_save(cr);
  cairo_translate(cr, ox, 0);
  if (!selected) {
    RoundedRect(cr, 8, 9, 50, 50, 13);
    SetColour(cr, Hex(0x203050), 0.22);
    cairo_fill(cr);
    RoundedRect(cr, 7, 7, 50, 50, 13);
    SetColour(cr, colour);
    cairo_fill_preserve(cr);
    SetColour(cr, Mix(Darker(colour, 0.5), Hex(0x33406B), 0.4));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // A little shine in the corner, away from the centre.
    cairo_arc(cr, 17, 16, 4, 0, 2 * M_PI);
    SetColour(cr, Hex(0xFFFFFF), 0.45);
    cairo_fill(cr);
  } else {
    // Nested opaque rectangles leave rings: 2.5 pixels of blue, 4.5 of gold and 3 of white, then
    // the colour itself. The order matters, as each one covers the middle of the last.
    RoundedRect(cr, 1, 1, 62, 62, 17);
    SetColour(cr, Hex(0x1F3A7A));
    cairo_fill(cr);
    RoundedRect(cr, 3.5, 3.5, 57, 57, 15);
    SetColour(cr, Hex(0xFFC400));
    cairo_fill(cr);
    RoundedRect(cr, 8, 8, 48, 48, 12);
    SetColour(cr, Hex(0xFFFFFF));
    cairo_fill(cr);
    RoundedRect(cr, 11, 11, 42, 42, 10);
    SetColour(cr, colour);
    cairo_fill_preserve(cr);
    SetColour(cr, Mix(Darker(colour, 0.5), Hex(0x33406B), 0.4));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_arc(cr, 20, 19, 3.5, 0, 2 * M_PI);
    SetColour(cr, Hex(0xFFFFFF), 0.5);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// Draws into the 60x65 cell that starts at oy. Nothing clips to the cell, so every shape has to
// end above 65; the lowest, the shadows, end at 64.
void DrawTab(Canvas& canvas, int oy, int group, bool selected) {
  cairo_t* cr = canvas.cr();
  cairo_save(cr);
  cairo_translate(cr, 0, oy);
  const double cx = selected ? 29 : 30, cy = selected ? 31 : 34, r = selected ? 24 : 23;
  if (selected) {
    // Raised: lifted up and left over a deeper shadow, ringed in gold.
    RoundedRect(cr, 3, 4, 56, 60, 14);
    SetColour(cr, Hex(0x203050), 0.3);
    cairo_fill(cr);
    RoundedRect(cr, 1, 1, 56, 60, 14);
    SetColour(cr, Hex(0x1F3A7A));
    cairo_fill(cr);
    RoundedRect(cr, 3.5, 3.5, 51, 55, 12);
    SetColour(cr, Hex(0xFFC400));
    cairo_fill(cr);
    RoundedRect(cr, 7, 7, 44, 48, 9);
    SetColour(cr, Hex(0xFFFFFF));
    cairo_fill(cr);
  } else {
    RoundedRect(cr, 5, 8, 52, 56, 12);
    SetColour(cr, Hex(0x203050), 0.2);
    cairo_fill(cr);
    RoundedRect(cr, 4, 6, 52, 56, 12);
    SetColour(cr, Hex(0xFFFFFF), 0.92);
    cairo_fill_preserve(cr);
    SetColour(cr, Hex(0x8A9CC8));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }
  // A wheel of the group's 28 colours, swatch 0 at the top, clockwise.
  for (int s = 0; s < 28; ++s) {
    // Angles start at the top and grow clockwise because y points down. The extra 0.004 radians on
    // each side makes neighbours overlap slightly, which hides the thin seams antialiasing would
    // leave.
    double a0 = -M_PI / 2 + 2 * M_PI * s / 28 - 0.004,
           a1 = -M_PI / 2 + 2 * M_PI * (s + 1) / 28 + 0.004;
    cairo_move_to(cr, cx, cy);
    cairo_arc(cr, cx, cy, r, a0, a1);
    cairo_close_path(cr);
    // Group 2, swatch 5 gives 28 * 2 + 5 + 1 = 62, the same 1-based numbering the swatch loop in
    // MakeFurniture uses.
    SetColour(cr, PageColour(28 * group + s + 1));
    cairo_fill(cr);
  }
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  SetColour(cr, Hex(0x33406B));
  cairo_set_line_width(cr, selected ? 2.2 : 1.6);
  cairo_stroke(cr);
  // The white hub also hides the point where all the wedges meet.
  cairo_arc(cr, cx, cy, r * 0.28, 0, 2 * M_PI);
  SetColour(cr, Hex(0xFFFFFF));
  cairo_fill_preserve(cr);
  SetColour(cr, Hex(0x33406B));
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void DrawTitlePlate(Canvas& canvas, int oy, const std::string& name) {
  cairo_t* cr = canvas.cr();
  cairo_save(cr);
  cairo_translate(cr, 0, oy);
  RoundedRect(cr, 3, 4, 191, 35, 14);
  SetColour(cr, Hex(0x203050), 0.2);
  cairo_fill(cr);
  RoundedRect(cr, 2, 2, 191, 35, 14);
  VerticalGradient(cr, 2, 37, Hex(0xFFF6C8), Hex(0xFFD86B));
  cairo_fill_preserve(cr);
  SetColour(cr, Hex(0xE39B1B));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  double size = FitSize(cr, name, 172, 25, BoldFace());
  // 97.5, 19.5 is the middle of the plate: 2 + 191 / 2 and 2 + 35 / 2.
  OutlinedText(cr, name, 97.5, 19.5, size, Hex(0x2B4A9B), Hex(0xFFFFFF), 1.5, BoldFace());
  cairo_restore(cr);
}

}  // namespace

// The whole frame is drawn first, since every picture below starts as a copy of some part of it.
// The finished canvases are owned by the set, and Generate checks their sizes against the
// catalogue.
void MakeFurniture(PictureSet* out) {
  Canvas frame(kScreenWidth, kScreenHeight);
  DrawFrame(frame);

  // Each strip holds the pieces of the frame that the program copies from it.
  auto cut = [&](Canvas& strip, const BorderPiece& piece) {
    // Copies in the opposite direction to the program: dest is the place on the screen, so it is
    // the source here, and srcX, srcY is where the strip keeps the piece.
    Blit(frame, piece.dest.x, piece.dest.y, piece.dest.width, piece.dest.height, strip, piece.srcX,
         piece.srcY);
  };
  auto top = std::make_unique<Canvas>(kTopBottomWidth, kTopBottomHeight);
  cut(*top, kTopBorder);
  cut(*top, kBottomBorder);
  (*out)["TopBottomBorder.bmp"] = std::move(top);
  auto sides = std::make_unique<Canvas>(kLeftRightWidth, kLeftRightHeight);
  cut(*sides, kLeftBorder);
  cut(*sides, kRightBorder);
  (*out)["LeftRightBorder.bmp"] = std::move(sides);

  auto titles = std::make_unique<Canvas>(kTitlePlate.width, kTitlesBitmapHeight);
  // One row per title, each with its own copy of the same piece of frame beneath the plate.
  for (int r = 0; r < kTitleCount; ++r) {
    const int rowTop = kTitlePlate.height * r;
    Blit(frame, kTitle.x, kTitle.y, kTitle.w, kTitle.h, *titles, 0, rowTop);
    DrawTitlePlate(*titles, rowTop, kTitleNames[r]);
  }
  (*out)["Titles.bmp"] = std::move(titles);

  for (int g = 0; g < kGroupCount; ++g) {
    // Two cells stacked: normal on top, selected below. The second background goes to p.h but the
    // second tab to 65, so the two agree only while the table's tab height is 65.
    auto tab = std::make_unique<Canvas>(60, 130);
    const Place p = PlaceOf(groupTabs[g]);
    Blit(frame, p.x, p.y, p.w, p.h, *tab, 0, 0);
    Blit(frame, p.x, p.y, p.w, p.h, *tab, 0, p.h);
    DrawTab(*tab, 0, g, false);
    DrawTab(*tab, 65, g, true);
    (*out)[TabFile(kGroupTabResourceFirst + g)] = std::move(tab);
  }

  for (int c = 1; c <= kColourCount; ++c) {
    // Colours of all groups share the same swatch places, so the background repeats every
    // kSwatchCount colours: colour 1 uses place 0, and so does colour kSwatchCount + 1.
    const Place p = SwatchPlace((c - 1) % kSwatchCount);
    // Normal on the left, selected on the right, each over its own copy of the frame.
    auto sw = std::make_unique<Canvas>(128, 64);
    Blit(frame, p.x, p.y, 64, 64, *sw, 0, 0);
    Blit(frame, p.x, p.y, 64, 64, *sw, 64, 0);
    DrawSwatch(*sw, 0, PageColour(c), false);
    DrawSwatch(*sw, 64, PageColour(c), true);
    (*out)[SwatchFile(kSwatchResourceFirst + c - 1)] = std::move(sw);
  }

  struct ButtonJob {
    const char* up;
    const char* down;
    Place place;
    ButtonKind kind;
  };
  const ButtonJob jobs[] = {
      {"QuitBtn.bmp", "QuitBtnDn.bmp", kQuit, ButtonKind::kQuit},
      {"InfoBtn.bmp", "InfoBtnDn.bmp", kInfo, ButtonKind::kInfo},
      {"PrintBtn.bmp", "PrintBtnDn.bmp", kPrint, ButtonKind::kPrint},
      {"ClearBtn.bmp", "ClearBtnDn.bmp", kClear, ButtonKind::kClear},
      {"UpBtn.bmp", "UpBtnDn.bmp", kUp, ButtonKind::kUp},
      {"DownBtn.bmp", "DownBtnDn.bmp", kDown, ButtonKind::kDown},
  };
  for (const ButtonJob& j : jobs)
    for (bool pressed : {false, true}) {
      auto b = std::make_unique<Canvas>(j.place.w, j.place.h);
      // Both states start from the same untouched piece of frame, so the pressed picture carries
      // no traces of the raised one.
      Blit(frame, j.place.x, j.place.y, j.place.w, j.place.h, *b, 0, 0);
      DrawButton(*b, j.kind, pressed);
      (*out)[pressed ? j.down : j.up] = std::move(b);
    }
}

}  // namespace assetgen
