// The Print command under Wine with a real printer: a PDF queue on a private
// cupsd that each test starts for itself. The PDF it writes is rendered with
// pdftoppm and compared with the page on screen.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>

#include "harness.h"
#include "page/page_colors.h"
#include "print_support.h"
#include "base/app_ids.h"
#include "base/layout.h"
#include "ui/controls.h"

namespace {

using e2e::Rgb8;
using e2e::Seconds;
using printtest::Box;
using printtest::Sheet;
using printtest::Shell;

constexpr char kNoDc[] = "CPrinter::CPrinter: Unable to get a printer DC";
constexpr char kJobFailed[] = "CPrinter::CPrinter error trying to print";
constexpr char kGotDc[] = "Pinter: m_printDlg.hDC ";
constexpr char kFillDone[] = "OnLButtonDown : fill done after";
// The print image: the page with a 6-pixel frame on every side.
constexpr int kFrame = 6;
constexpr int kImageWidth = kPageWidth + 2 * kFrame;
constexpr int kImageHeight = kPageHeight + 2 * kFrame;
// The program starts on this colour group.
constexpr int kStartGroup = 1;
constexpr int kDpi = 100;

int Count(const std::string& text, const std::string& what) {
  return static_cast<int>(e2e::Occurrences(text, what));
}

bool NearWhite(Rgb8 p) { return p.r >= 245 && p.g >= 245 && p.b >= 245; }
bool Dark(Rgb8 p) { return p.r < 80 && p.g < 80 && p.b < 80; }
bool Near(Rgb8 a, Rgb8 b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

class PrintJobTest : public printtest::PrintingTest {
 protected:
  size_t JobCount() const { return m_cups.Jobs().size(); }

  void StopCups() { ASSERT_TRUE(m_cups.Stop()) << "the private cupsd did not end"; }

  std::string State() { return Probe({"state"}).out; }
  bool Enabled() { return State().find("enabled=1") != std::string::npos; }

  // Starts the test build, leaves the intro and waits for the first page (and
  // the window taking input: nothing is started between that and the next
  // key).
  void StartColouring() {
    StartToColouring();
    if (HasFatalFailure()) return;
    const Rgb8 empty = e2e::FromPage(PageColors[kEmptyValue]);
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
          e2e::Image page = Grab(kPageLeft, kPageTop, kPageWidth, kPageHeight);
          int empties = 0;
          for (const Rgb8& p : page.pixels) empties += p == empty;
          return empties * 2 > static_cast<int>(page.pixels.size());
        },
        Seconds(30)))
        << "no page appeared after the intro\n"
        << Log();
  }

  // Picks the most vivid swatch of the start group, so that on paper it
  // cannot be mistaken for the outline, the frame or white; answers its
  // colour number.
  int PickVividColour() {
    int best = 0, bestSpread = -1;
    for (int s = 0; s < kSwatchCount; ++s) {
      const Rgb& c = PageColors[ColourNumberOf(kStartGroup, s)];
      const int spread = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
      if (spread > bestSpread) {
        best = s;
        bestSpread = spread;
      }
    }
    const ButtonDef& swatch = swatchButtons[best];
    Click(swatch.x + swatch.width / 2, swatch.y + swatch.height / 2);
    return ColourNumberOf(kStartGroup, best);
  }

  // Fills an empty area of the page with colour `colourNumber` (already
  // selected); answers the screen point clicked.
  std::optional<std::pair<int, int>> FillEmptyArea(int colourNumber) {
    const Rgb8 empty = e2e::FromPage(PageColors[kEmptyValue]);
    const Rgb8 colour = e2e::FromPage(PageColors[colourNumber]);
    e2e::Image page = Grab(kPageLeft, kPageTop, kPageWidth, kPageHeight);
    auto emptyAround = [&](int cx, int cy, int r) {
      for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x)
          if (page.At(x, y) != empty) return false;
      return true;
    };
    for (int y = kPageTop + 40; y < kPageTop + kPageHeight - 40; y += 10)
      for (int x = kPageLeft + 40; x < kPageLeft + kPageWidth - 40; x += 10) {
        if (!emptyAround(x, y, 12)) continue;
        const size_t opens = InputOpens();
        const size_t fills = e2e::Occurrences(Log(), kFillDone);
        Click(x, y);
        // The animation has ended, and its input is thrown away, once the
        // program says so; then the area shows the colour.
        if (!e2e::WaitUntil([&] { return e2e::Occurrences(Log(), kFillDone) > fills; },
                            Seconds(120)) ||
            !WaitForInputOpen(opens))
          return std::nullopt;
        if (!e2e::WaitUntil([&] { return Pixel(x, y) == colour; }, Seconds(20)))
          return std::nullopt;
        return std::make_pair(x, y);
      }
    return std::nullopt;
  }

  // Presses P (or clicks the Print button) and waits for the print dialog.
  // Wine gives the dialog the keyboard itself: Return confirms it, Escape
  // cancels it.
  bool OpenPrintDialog(bool byButton = false) {
    if (byButton) {
      const ButtonDef* print = FindCommandButton(ID_PRINT);
      if (!print) return false;
      Click(print->x + print->width / 2, print->y + print->height / 2);
    } else {
      Key("p");
    }
    std::optional<e2e::XWindowInfo> dialog;
    if (!e2e::WaitUntil(
            [&] {
              dialog = FindWindow("Print");
              return dialog && dialog->mapped;
            },
            Seconds(30)))
      return false;
    return true;
  }

  bool DialogGone() {
    return e2e::WaitUntil(
        [&] {
          std::optional<e2e::XWindowInfo> dialog = FindWindow("Print");
          return !dialog || !dialog->mapped;
        },
        Seconds(20));
  }

  // Waits until the printer has written `count` jobs; answers the last one's
  // path. A job's file appears whole, in one rename.
  std::string WaitForPdf(size_t count = 1) {
    std::string path;
    e2e::WaitUntil(
        [&] {
          const std::vector<std::string> jobs = m_cups.Jobs();
          if (jobs.size() < count) return false;
          path = jobs.back();
          return true;
        },
        Seconds(90));
    if (!path.empty() && Shell("pdfinfo '" + path + "' >/dev/null 2>&1") != 0)
      ADD_FAILURE() << path << " is not a PDF";
    return path;
  }

};

// Wherever the build tree lies, the private server's filters reach the job:
// run as root they run as the user "lp", and a checkout only its owner may
// enter (a home of mode 0700, mktemp -d) used to hand the printer an empty
// job, which came out as a blank sheet.
TEST(PrivateCupsTest, PrintsAPageFromABuildTreeOthersCannotEnter) {
  struct Folder {
    std::string path = e2e::MakeTempDir("tintalo-closed-");
    ~Folder() { e2e::RemoveTree(path); }
  } closed;
  ASSERT_FALSE(closed.path.empty());
  ASSERT_EQ(chmod(closed.path.c_str(), 0700), 0);
  printtest::PrivateCups cups;  // ended before the folder goes
  const std::string why = cups.Start(closed.path + "/build/e2e-cups");
  ASSERT_EQ(why, "") << why;

  const std::string page = closed.path + "/square.ps";
  ASSERT_TRUE(e2e::WriteFile(page,
                             "%!PS-Adobe-3.0\n%%Pages: 1\n%%EndComments\n%%Page: 1 1\n"
                             "100 100 moveto 300 0 rlineto 0 300 rlineto -300 0 rlineto "
                             "closepath fill\nshowpage\n%%EOF\n"));
  std::string out;
  ASSERT_EQ(Shell("lp -h '" + cups.Socket() + "' -d PDF '" + page + "' 2>&1", &out), 0) << out;
  ASSERT_TRUE(e2e::WaitUntil([&] { return !cups.Jobs().empty(); }, Seconds(60)))
      << "no PDF arrived\n" << cups.ErrorLog();
  const Sheet sheet = printtest::RenderPdf(cups.Jobs().front(), 50, closed.path);
  ASSERT_FALSE(sheet.Empty()) << "pdftoppm could not render " << cups.Jobs().front();
  EXPECT_GT(printtest::InkBox(sheet).width(), 0) << "the sheet is blank\n" << cups.ErrorLog();
}

TEST_F(PrintJobTest, ConfirmedDialogPrintsTheCentredPageInLandscape) {
  StartColouring();
  const int colourNumber = PickVividColour();
  std::optional<std::pair<int, int>> filled = FillEmptyArea(colourNumber);
  ASSERT_TRUE(filled) << "no empty area of the page could be filled";
  const e2e::Image screen = Grab(kPageLeft, kPageTop, kPageWidth, kPageHeight);

  ASSERT_TRUE(OpenPrintDialog()) << "P did not open the print dialog";
  Key("Return");
  const std::string pdf = WaitForPdf();
  ASSERT_FALSE(pdf.empty()) << "no PDF arrived\n" << Log();
  EXPECT_EQ(JobCount(), 1u);
  EXPECT_TRUE(DialogGone());
  const std::string log = Log();
  EXPECT_EQ(Count(log, kGotDc), 1) << log;
  EXPECT_EQ(log.find(kJobFailed), std::string::npos) << log;
  EXPECT_EQ(log.find("Printer error"), std::string::npos) << log;

  Sheet sheet = printtest::RenderPdf(pdf, kDpi, WorkDir());
  ASSERT_FALSE(sheet.Empty()) << "pdftoppm could not render " << pdf;
  EXPECT_GT(sheet.width, sheet.height) << "the sheet is not landscape";

  // Placement: three quarters of the width, centred both ways, in the page's
  // proportion, and where the job's own log line put it.
  const Box box = printtest::InkBox(sheet);
  ASSERT_GT(box.width(), 0) << "the sheet is blank";
  EXPECT_NEAR(box.width() / static_cast<double>(sheet.width), 0.75, 0.01);
  EXPECT_NEAR(box.left, sheet.width - box.right, 2);
  EXPECT_NEAR(box.top, sheet.height - box.bottom, 2);
  EXPECT_NEAR(box.height() / static_cast<double>(box.width()),
              kPageHeight / static_cast<double>(kPageWidth), 0.01);
  int xPage = 0, yPage = 0, left = 0, top = 0, width = 0, height = 0;
  size_t at = log.find("GetDeviceCaps : xPage ");
  ASSERT_NE(at, std::string::npos) << log;
  ASSERT_EQ(std::sscanf(log.c_str() + at, "GetDeviceCaps : xPage %d  yPage %d", &xPage, &yPage), 2);
  at = log.find("rcBMP.left ");
  ASSERT_NE(at, std::string::npos) << log;
  ASSERT_EQ(std::sscanf(log.c_str() + at, "rcBMP.left %d  top %d  right %d  bottom %d", &left, &top,
                        &width, &height),
            4);
  EXPECT_GT(xPage, yPage) << "the printer context is not landscape";
  EXPECT_EQ(width, xPage * 3 / 4);
  const double scale = sheet.width / static_cast<double>(xPage);
  EXPECT_NEAR(box.left, left * scale, 2);
  EXPECT_NEAR(box.top, top * scale, 2);
  EXPECT_NEAR(box.width(), width * scale, 2);
  EXPECT_NEAR(box.height(), height * scale, 2);

  // The frame: a black band around the picture.
  const double px = box.width() / static_cast<double>(kImageWidth);
  const double py = box.height() / static_cast<double>(kImageHeight);
  const int bandX = static_cast<int>(kFrame * px), bandY = static_cast<int>(kFrame * py);
  ASSERT_GE(bandX, 3);
  ASSERT_GE(bandY, 3);
  std::ostringstream frameFaults;
  int frameSamples = 0;
  for (int i = 1; i < 20; ++i) {
    const int x = box.left + box.width() * i / 20, y = box.top + box.height() * i / 20;
    for (int d = 1; d < bandY - 1; ++d) {
      for (Rgb8 p : {sheet.At(x, box.top + d), sheet.At(x, box.bottom - 1 - d)}) {
        ++frameSamples;
        if (!Dark(p)) frameFaults << "(" << x << ", row " << d << ") " << p << "\n";
      }
    }
    for (int d = 1; d < bandX - 1; ++d) {
      for (Rgb8 p : {sheet.At(box.left + d, y), sheet.At(box.right - 1 - d, y)}) {
        ++frameSamples;
        if (!Dark(p)) frameFaults << "(column " << d << ", " << y << ") " << p << "\n";
      }
    }
  }
  EXPECT_GT(frameSamples, 100);
  EXPECT_TRUE(frameFaults.str().empty()) << "frame pixels not black:\n" << frameFaults.str();

  // The picture: every spot that is uniform on screen has its paper colour
  // at the matching place on the sheet: empty grey as white, the fill in its
  // colour, the outline black.
  const Rgb8 empty = e2e::FromPage(PageColors[kEmptyValue]);
  const Rgb8 colour = e2e::FromPage(PageColors[colourNumber]);
  const Rgb8 outline = e2e::FromPage(PageColors[kOutlineValue]);
  ASSERT_FALSE(NearWhite(empty)) << "the empty colour is already white; nothing to tell apart";
  int whites = 0, fills = 0, blacks = 0, faults = 0;
  std::ostringstream faultText;
  for (int y = 4; y < kPageHeight - 4; y += 3)
    for (int x = 4; x < kPageWidth - 4; x += 3) {
      const Rgb8 c = screen.At(kPageLeft + x, kPageTop + y);
      bool uniform = true;
      for (int dy = -3; dy <= 3 && uniform; ++dy)
        for (int dx = -3; dx <= 3 && uniform; ++dx)
          uniform = screen.At(kPageLeft + x + dx, kPageTop + y + dy) == c;
      if (!uniform) continue;
      const int sx = box.left + static_cast<int>((kFrame + x + 0.5) * px);
      const int sy = box.top + static_cast<int>((kFrame + y + 0.5) * py);
      const Rgb8 p = sheet.At(sx, sy);
      bool ok = true;
      if (c == empty) {
        ++whites;
        ok = NearWhite(p);
      } else if (c == colour) {
        ++fills;
        ok = Near(p, colour, 16);
      } else if (c == outline) {
        ++blacks;
        ok = Dark(p);
      }
      if (!ok && faults++ < 10)
        faultText << "page (" << x << ", " << y << ") " << c << " printed as " << p << "\n";
    }
  EXPECT_GT(whites, 1000);
  EXPECT_GT(fills, 50);
  EXPECT_EQ(faults, 0) << faultText.str();
}

TEST_F(PrintJobTest, EscapeCancelsPrintsNothingAndKeepsTheWindow) {
  StartColouring();
  ASSERT_TRUE(OpenPrintDialog(/*byButton=*/true)) << "the Print button did not open the dialog";
  Key("Escape");
  ASSERT_TRUE(DialogGone()) << "Esc did not close the print dialog";
  ASSERT_TRUE(WaitForLog(kJobFailed)) << Log();
  std::string log = Log();
  const size_t noDc = log.find(kNoDc);
  ASSERT_NE(noDc, std::string::npos) << log;
  EXPECT_LT(noDc, log.find(kJobFailed)) << log;
  EXPECT_EQ(log.find(kGotDc), std::string::npos) << log;
  const std::string state = State();
  EXPECT_NE(state.find("enabled=1"), std::string::npos) << state;
  EXPECT_NE(state.find("foreground=1"), std::string::npos) << state;

  // The main window has the keyboard back, although the button was clicked:
  // P opens the dialog again, and this time a sheet comes out. The printer's
  // queue is first in, first out, so anything the cancelled dialog had sent
  // would have come first.
  ASSERT_TRUE(OpenPrintDialog()) << "P after cancelling did not open the print dialog";
  Key("Return");
  ASSERT_FALSE(WaitForPdf().empty()) << Log();
  EXPECT_EQ(JobCount(), 1u);
  EXPECT_EQ(Count(Log(), kGotDc), 1) << Log();
}

TEST_F(PrintJobTest, KeysPressedDuringTheJobAreDropped) {
  StartColouring();
  ASSERT_TRUE(FillEmptyArea(PickVividColour())) << "no empty area of the page could be filled";
  const e2e::Image page = Grab(kPageLeft, kPageTop, kPageWidth, kPageHeight);
  const e2e::Image title = Grab(kTitlePlate);

  ASSERT_TRUE(OpenPrintDialog()) << "P did not open the print dialog";
  // With the print server held still the job cannot end: once the program
  // says it has its printer, Clear and two page turns reach it while the job
  // runs with the window disabled, however slow this machine is.
  ASSERT_TRUE(m_cups.Pause());
  Key("Return");
  ASSERT_TRUE(WaitForLog(kGotDc)) << "the job did not start\n" << Log();
  Key("c");
  Key("Next");
  Key("Down");
  ASSERT_TRUE(m_cups.Resume());
  ASSERT_FALSE(WaitForPdf().empty()) << Log();

  // P again: once its dialog is up, every key queued before it has been
  // handled, or dropped. Then nothing may have changed on the page.
  ASSERT_TRUE(OpenPrintDialog()) << "the window did not take P after the job";
  Key("Escape");
  ASSERT_TRUE(DialogGone());
  ASSERT_TRUE(WaitForLog(kJobFailed)) << Log();
  // The area under the dialog is repainted a moment after it goes.
  EXPECT_TRUE(e2e::WaitUntil(
      [&] { return Grab(kPageLeft, kPageTop, kPageWidth, kPageHeight).pixels == page.pixels; },
      Seconds(20)))
      << "the page changed after the job: a key pressed during it took effect";
  EXPECT_TRUE(e2e::WaitUntil([&] { return Grab(kTitlePlate).pixels == title.pixels; }, Seconds(20)))
      << "the title changed";
  EXPECT_EQ(Count(Log(), kGotDc), 1) << Log();
  EXPECT_TRUE(program().Running());
}

// The print server refuses the job (its queue stopped taking jobs after the
// dialog listed it): the document cannot end, which is a failed job, not a
// printed sheet; the program goes on, and prints once the queue takes jobs.
TEST_F(PrintJobTest, JobTheServerRefusesIsAFailedJob) {
  StartColouring();
  ASSERT_TRUE(OpenPrintDialog()) << "P did not open the print dialog";
  std::string out;
  ASSERT_EQ(Shell("cupsreject -h '" + m_cups.Socket() + "' PDF 2>&1", &out), 0) << out;
  Key("Return");
  ASSERT_TRUE(WaitForLog(kJobFailed)) << Log();
  const std::string log = Log();
  EXPECT_NE(log.find("Printer error: EndDoc failed"), std::string::npos) << log;
  EXPECT_EQ(Count(log, kGotDc), 1) << log;
  EXPECT_TRUE(Enabled()) << State();
  EXPECT_EQ(JobCount(), 0u);

  ASSERT_EQ(Shell("cupsaccept -h '" + m_cups.Socket() + "' PDF 2>&1", &out), 0) << out;
  ASSERT_TRUE(OpenPrintDialog()) << "P after the refused job did not open the print dialog";
  Key("Return");
  ASSERT_FALSE(WaitForPdf().empty()) << Log();
  EXPECT_EQ(Count(Log(), kJobFailed), 1) << Log();
}

TEST_F(PrintJobTest, PrintWithCupsdStoppedDoesNotCrash) {
  StopCups();
  StartColouring();
  Key("p");
  // Without cupsd Wine lists no printer, so no dialog comes up and the job
  // ends as if it had been cancelled.
  ASSERT_TRUE(WaitForLog(kJobFailed)) << Log();
  EXPECT_NE(Log().find(kNoDc), std::string::npos) << Log();
  EXPECT_FALSE(FindWindow("Print") && FindWindow("Print")->mapped);
  EXPECT_TRUE(program().Running());
  // And again: nothing was left half done by the first try. (No job
  // started, so no input is thrown away: the key is taken after the first.)
  Key("p");
  EXPECT_TRUE(e2e::WaitUntil([&] { return Count(Log(), kJobFailed) == 2; }, Seconds(20))) << Log();
  EXPECT_TRUE(program().Running());
  EXPECT_TRUE(Enabled()) << State();
  EXPECT_EQ(Log().find(kGotDc), std::string::npos) << Log();
  EXPECT_TRUE(JobCount() == 0);
}

}  // namespace
