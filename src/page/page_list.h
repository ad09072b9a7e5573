#pragma once
// The counter that names the current one of the six pages (their files and
// title rows are in page/page_titles.h), and finding a page that loads.
#include <cstdint>

#include "page/page_titles.h"

class PageCounterBase {
 public:
  virtual ~PageCounterBase() = default;
};

// The number of the current page (0-5). The number itself is shared: every
// counter object reads and turns the same one.
class PageCounter : public PageCounterBase {
 public:
  int GetPageNumber() const;
  void NextPage();
  void PrevPage();
  int GetTitleIndex() const;

 private:
  static int32_t s_page;
};

// The program's page counter.
inline PageCounter pageCounter;

// Loads the current page or, while that fails, steps the counter (forwards
// for step > 0, backwards otherwise) and tries again, until each of the six
// pages has been tried once. 1 when a page loaded; the counter then names it.
// On 0 the counter is where it was.
int LoadPageFrom(int step);
// A page turn: saves the current page, then tries the pages from the next one
// in the direction of `step`, the one just left last. On 0 nothing loaded:
// the counter still names the page in memory.
int TurnPage(int step);
