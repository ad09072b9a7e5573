// The six pages, the page counter and finding a page that loads.
#include <string>

#include "diag/log.h"
#include "page/load_pages.h"
#include "page/page_list.h"
#include "page/page_platform.h"

int32_t PageCounter::s_page = 0;

int PageCounter::GetPageNumber() const { return s_page; }
void PageCounter::NextPage() { s_page = s_page + 1 >= kPageCount ? 0 : s_page + 1; }
void PageCounter::PrevPage() { s_page = s_page - 1 < 0 ? kPageCount - 1 : s_page - 1; }
int PageCounter::GetTitleIndex() const { return PageTitleRows[s_page]; }

namespace {

void Step(int step) {
  if (step > 0) {
    pageCounter.NextPage();
  } else {
    pageCounter.PrevPage();
  }
}

// Tries the six pages once each in the direction of `step`, the first of
// them `first` steps away from the current one (0 or 1). When none loads the
// counter goes back to where it was, so that it still names the page in
// memory and a later save writes that page into its own file.
int FindPage(int step, int first) {
  const int start = pageCounter.GetPageNumber();
  if (first) Step(step);
  for (int tried = 0; tried < kPageCount; ++tried) {
    if (tried > 0) Step(step);
    if (Pages().LoadCOL(PageFileNames[pageCounter.GetPageNumber()])) return 1;
  }
  while (pageCounter.GetPageNumber() != start) Step(step);
  return 0;
}

}  // namespace

int LoadPageFrom(int step) { return FindPage(step, 0); }

int TurnPage(int step) {
  Pages().SaveBMP(PageFileNames[pageCounter.GetPageNumber()]);
  return FindPage(step, 1);
}
