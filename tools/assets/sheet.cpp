// The contact sheet: the screens put together as the program shows them,
// then every picture on its own, the six pages and the cursor, with names.
#include <cmath>
#include <cstdio>

#include "base/layout.h"
#include "catalog.h"
#include "makers.h"
#include "page/page_file.h"

namespace assetgen {

namespace {

// Packs tightly stored RGB triples into cairo's RGB24 layout, one native 32-bit word per pixel
// with red in bits 16 to 23. Rows are addressed through the stride, which cairo chooses and which
// is counted in bytes. The caller owns the surface it gets back.
cairo_surface_t* ToSurface(const RgbImage& img) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, img.width, img.height);
  uint8_t* d = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const uint8_t* p = &img.rgb[(static_cast<size_t>(y) * img.width + x) * 3];
      reinterpret_cast<uint32_t*>(d + y * stride)[x] = (p[0] << 16) | (p[1] << 8) | p[2];
    }
  // Cairo must be told that the pixels were written behind its back before it draws from the
  // surface.
  cairo_surface_mark_dirty(s);
  return s;
}

// Turns a row-by-row ink map of kPageWidth by kPageHeight entries into a surface: nonzero becomes
// black, zero a light grey. The caller owns the result.
cairo_surface_t* PageSurface(const std::vector<uint8_t>& ink) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPageWidth, kPageHeight);
  uint8_t* d = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < kPageHeight; ++y)
    for (int x = 0; x < kPageWidth; ++x)
      reinterpret_cast<uint32_t*>(d + y * stride)[x] = ink[y * kPageWidth + x] ? 0 : 0xEFEFEF;
  cairo_surface_mark_dirty(s);
  return s;
}

// Loads pictures and pages on demand and keeps one surface per file, so repeated drawing decodes
// only once. The surfaces belong to the cache: callers borrow them and must not destroy them. Pass
// a Sheet by reference, since a copy would destroy the same surfaces again.
class Sheet {
 public:
  Sheet(const std::string& assets, const std::string& dist) : assets_(assets), dist_(dist) {}
  ~Sheet() {
    for (auto& [name, s] : cache_) cairo_surface_destroy(s);
  }
  bool ok() const { return ok_; }
  // Failures are reported and remembered but do not stop the drawing, so one run names every
  // unreadable file it meets. Nothing sets ok_ back to true.
  void Fail(const std::string& what) {
    std::fprintf(stderr, "sheet: cannot read %s\n", what.c_str());
    ok_ = false;
  }

  cairo_surface_t* Get(const std::string& file) {
    auto it = cache_.find(file);
    if (it != cache_.end()) return it->second;
    Bytes b;
    RgbImage img;
    if (!ReadFile(assets_ + "/" + file, &b) || !DecodeBmp24(b, &img)) {
      std::fprintf(stderr, "sheet: cannot read %s\n", file.c_str());
      ok_ = false;
      // A single white pixel stands in for an unreadable picture. It is cached like a real one, so
      // the message appears once per file however often the picture is drawn.
      img.width = img.height = 1;
      img.rgb.assign(3, 255);
    }
    return cache_[file] = ToSurface(img);
  }
  cairo_surface_t* Page(int i) {
    // The prefix keeps page keys apart from picture file names, as both share one cache.
    std::string key = std::string("page:") + PageFileBaseName(i);
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    Bytes b;
    std::vector<uint8_t> ink;
    const std::string path = dist_ + "/" + kPageFolder + "/" + PageFileBaseName(i);
    if (!ReadFile(path, &b) || !DecodeOneBitPage(b, &ink)) {
      std::fprintf(stderr, "sheet: cannot read page %s\n", PageFileBaseName(i));
      ok_ = false;
      // An unreadable page becomes a full-size page without ink, so the layout around it holds.
      ink.assign(static_cast<size_t>(kPageWidth) * kPageHeight, 0);
    }
    return cache_[key] = PageSurface(ink);
  }
  // Draws the w by h part of a picture that starts at (sx, sy) with its corner at (x, y). A
  // negative w or h means the whole width or height of the picture.
  void Put(cairo_t* cr, const std::string& file, double x, double y, int sx = 0, int sy = 0,
           int w = -1, int h = -1) {
    cairo_surface_t* s = Get(file);
    if (w < 0) w = cairo_image_surface_get_width(s);
    if (h < 0) h = cairo_image_surface_get_height(s);
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    // The whole picture is shifted so that its pixel (sx, sy) lands on (x, y), and the clip hides
    // the rest. With y = 9 and sy = 65 its top lies at -56, so rows from 65 on show from 9 down.
    cairo_set_source_surface(cr, s, x - sx, y - sy);
    cairo_paint(cr);
    cairo_restore(cr);
  }

 private:
  std::string assets_, dist_;
  std::map<std::string, cairo_surface_t*> cache_;
  bool ok_ = true;
};

// y is the text's baseline, not its top, which is why callers add 12 to the top of a label strip.
void Label(cairo_t* cr, const std::string& text, double x, double y) {
  cairo_set_font_face(cr, RegularFace());
  cairo_set_font_size(cr, 13);
  cairo_move_to(cr, x, y);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.2);
  cairo_show_text(cr, text.c_str());
}

// Rebuilds the screen in its own coordinates after moving the origin to (ox, oy). The borders go
// first because the buttons, tabs and swatches are drawn over them. page also indexes
// PageTitleRows, so it must be a valid page number.
void ColouringScreen(Sheet& s, cairo_t* cr, double ox, double oy, int page) {
  cairo_save(cr);
  cairo_translate(cr, ox, oy);
  auto border = [&](const char* file, const BorderPiece& piece) {
    s.Put(cr, file, piece.dest.x, piece.dest.y, piece.srcX, piece.srcY, piece.dest.width,
          piece.dest.height);
  };
  border("TopBottomBorder.bmp", kTopBorder);
  border("TopBottomBorder.bmp", kBottomBorder);
  border("LeftRightBorder.bmp", kLeftBorder);
  border("LeftRightBorder.bmp", kRightBorder);
  cairo_set_source_surface(cr, s.Page(page), kPageLeft, kPageTop);
  cairo_paint(cr);
  // The titles are stacked in one picture, so the row number times the plate height picks the
  // right one.
  s.Put(cr, "Titles.bmp", kTitlePlate.x, kTitlePlate.y, 0, kTitlePlate.height * PageTitleRows[page],
        kTitlePlate.width, kTitlePlate.height);
  s.Put(cr, "QuitBtn.bmp", 13, 20);
  s.Put(cr, "PrintBtn.bmp", 447, 15);
  s.Put(cr, "ClearBtnDn.bmp", 513, 15);
  s.Put(cr, "InfoBtn.bmp", 885, 20);
  s.Put(cr, "UpBtn.bmp", 350, 694);
  s.Put(cr, "DownBtn.bmp", 609, 694);
  const int tabX[8] = {154, 228, 302, 376, 589, 663, 737, 811};
  const int group = 1;
  for (int g = 0; g < 8; ++g)
    s.Put(cr, TabFile(91 + g), tabX[g], 9, 0, g == group ? 65 : 0, 60, 65);
  // Swatches run down the left side, along the bottom in two groups of four, then up the right
  // side. Number 9 lands at y = 109 + 585 = 694, level with the bottom row, and number 27 at 694 -
  // 585 = 109, level with number 0.
  for (int sw = 0; sw < 28; ++sw) {
    int x, y;
    if (sw <= 9)
      x = 15, y = 109 + 65 * sw;
    else if (sw <= 13)
      x = 80 + 65 * (sw - 10), y = 694;
    else if (sw <= 17)
      x = 689 + 65 * (sw - 14), y = 694;
    else
      x = 949, y = 694 - 65 * (sw - 18);
    // The second frame, 64 pixels to the right, is used for swatch 0 only, to show it selected.
    s.Put(cr, SwatchFile(101 + 28 * group + sw), x, y, sw == 0 ? 64 : 0, 0, 64, 64);
  }
  cairo_restore(cr);
}

void IntroScreen(Sheet& s, cairo_t* cr, double ox, double oy) {
  cairo_save(cr);
  cairo_translate(cr, ox, oy);
  for (int y = 0; y < 768; y += 8)
    for (int x = 0; x < 1024; x += 8) s.Put(cr, "DotPattern.bmp", x, y);
  s.Put(cr, "IntroScr.bmp", 282, 150);
  s.Put(cr, "OKButtonUp.bmp", 450, 538);
  // The about box as it opens over the colouring screen.
  s.Put(cr, "AboutTextFrame.bmp", 1024 + 40 + 0, 0);
  s.Put(cr, "OKButtonUp.bmp", 1024 + 40 + 114, 296);
  cairo_restore(cr);
}

}  // namespace

// Returns true only if the PNG was written and every file could be read; with unreadable files the
// sheet is still written.
bool WriteContactSheet(const std::string& assets, const std::string& dist, const std::string& png) {
  Sheet s(assets, dist);
  const int W = 2128;
  std::vector<PictureInfo> pics = AllPictures();
  // Lay the flow of pictures out once to know the sheet's height.
  const double flowTop = 1180 + 768 + 40;
  // This dry run must skip, wrap and advance exactly as the drawing loop below does, or the
  // computed height will not fit the pictures.
  double fx = 20, fy = flowTop, fRow = 0;
  for (const PictureInfo& p : pics) {
    if (p.width >= 1024) continue;
    if (fx + p.width > W - 20) {
      fx = 20;
      fy += fRow + 26;
      fRow = 0;
    }
    // Narrow pictures still take 70 pixels, leaving room for their labels. The 16 added to the row
    // height is the label strip.
    fx += std::max(p.width, 70) + 14;
    fRow = std::max<double>(fRow, p.height + 16);
  }
  // Adds up the bands below the flow: the gap, the label strip, the enlarged cursor, another gap,
  // two rows of pages at 520 each and a margin. Changing a step further down means changing it
  // here too.
  const int H = static_cast<int>(fy + fRow + 26 + 16 + 128 + 30 + 2 * 520 + 20);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.93, 0.93, 0.95);
  cairo_paint(cr);

  Label(cr, "colouring screen (page 0, group 1, swatch 0 selected, Clear pressed)", 20, 18);
  ColouringScreen(s, cr, 20, 26, 0);
  Label(cr, "colouring screen, page 4", 1084, 18);
  ColouringScreen(s, cr, 1084, 26, 4);
  Label(cr, "intro screen", 20, 814);
  IntroScreen(s, cr, 20, 822);
  // The label starts 420 pixels in because the 360 wide about box hangs down beside it on the
  // left.
  Label(cr, "ending screen", 1084 + 420, 1180 - 12);
  cairo_save(cr);
  cairo_translate(cr, 1084, 1180);
  cairo_scale(cr, 1, 1);
  s.Put(cr, "EndingScrn.bmp", 0, 0);
  s.Put(cr, "QuitBtnUpEnd.bmp", 450, 696);
  cairo_restore(cr);

  // Every picture, in a flow.
  double x = 20, y = flowTop, rowH = 0;
  for (const PictureInfo& p : pics) {
    if (p.width >= 1024) continue;  // shown above
    if (x + p.width > W - 20) {
      x = 20;
      y += rowH + 26;
      rowH = 0;
    }
    Label(cr, p.resource, x, y + 12);
    s.Put(cr, p.file, x, y + 16);
    x += std::max(p.width, 70) + 14;
    rowH = std::max<double>(rowH, p.height + 16);
  }
  // Cursor and icon, enlarged, over a checkerboard that shows transparency.
  x = 20;
  y += rowH + 26;
  Bytes file;
  std::vector<uint8_t> cursor;
  int hotX = 0, hotY = 0;
  if (ReadFile(assets + "/EditCursor.cur", &file) && DecodeCursor(file, &cursor, &hotX, &hotY)) {
    Label(cr, "EditCursor x4 (hot spot " + std::to_string(hotX) + ", " + std::to_string(hotY) + ")",
          x, y + 12);
    for (int py = 0; py < 32; ++py)
      for (int px = 0; px < 32; ++px) {
        // 0 is transparent and lets the checkerboard through, 2 is white and other values are
        // black. Each checker square covers 4 by 4 cursor pixels, or 16 by 16 on the sheet.
        const uint8_t v = cursor[py * 32 + px];
        const bool light = ((px / 4) + (py / 4)) % 2;
        if (v == 0)
          cairo_set_source_rgb(cr, light ? 0.75 : 0.55, light ? 0.9 : 0.7, 0.8);
        else
          cairo_set_source_rgb(cr, v == 2, v == 2, v == 2);
        cairo_rectangle(cr, x + px * 4, y + 16 + py * 4, 4, 4);
        cairo_fill(cr);
      }
    x += 128 + 110;
  } else {
    s.Fail("EditCursor.cur");
  }
  std::vector<RgbaImage> icons;
  if (ReadFile(assets + "/TINTALOIcon.ico", &file) && DecodeIcon(file, &icons)) {
    Label(cr, "TINTALOIcon x2", x, y + 12);
    for (const RgbaImage& icon : icons) {
      cairo_surface_t* is =
          cairo_image_surface_create(CAIRO_FORMAT_ARGB32, icon.width, icon.height);
      uint8_t* d = cairo_image_surface_get_data(is);
      const int stride = cairo_image_surface_get_stride(is);
      for (int py = 0; py < icon.height; ++py)
        for (int px = 0; px < icon.width; ++px) {
          const uint8_t* p = &icon.rgba[(static_cast<size_t>(py) * icon.width + px) * 4];
          const uint32_t a = p[3];
          // ARGB32 expects colours already multiplied by alpha: red 200 at alpha 128 is stored as
          // 200 * 128 / 255 = 100.
          reinterpret_cast<uint32_t*>(d + py * stride)[px] =
              (a << 24) | ((p[0] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[2] * a / 255);
        }
      cairo_surface_mark_dirty(is);
      cairo_save(cr);
      cairo_translate(cr, x, y + 16);
      cairo_scale(cr, 2, 2);
      cairo_set_source_surface(cr, is, 0, 0);
      // The filter belongs to the current source, so it is set after the source; nearest keeps the
      // doubled pixels sharp.
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
      cairo_paint(cr);
      cairo_restore(cr);
      cairo_surface_destroy(is);
      x += icon.width * 2 + 16;
    }
  } else {
    s.Fail("TINTALOIcon.ico");
  }
  y += 16 + 128 + 30;
  for (int i = 0; i < kPageCount; ++i) {
    // Three pages to a row: page 4 falls in column 1 of row 1, at x = 720 and y + 520.
    double px = 20 + (i % 3) * 700, py = y + (i / 3) * 520;
    Label(cr, std::string(PageFileBaseName(i)) + " : " + kTitleNames[PageTitleRows[i]], px,
          py + 12);
    cairo_save(cr);
    cairo_translate(cr, px, py + 18);
    cairo_scale(cr, 0.8, 0.8);
    cairo_set_source_surface(cr, s.Page(i), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(surface, png.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok && s.ok();
}

}  // namespace assetgen
