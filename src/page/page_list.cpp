// The six pages, the page counter, saving a page and finding a page that loads.
#include <string>

#include "diag/log.h"
#include "page/load_pages.h"
#include "page/page_list.h"
#include "page/page_platform.h"

const char* const PageFileNames[kPageCount] = {
    ".\\SaveTintalo14\\p0003.t14", ".\\SaveTintalo14\\p0013.t14", ".\\SaveTintalo14\\p0016.t14",
    ".\\SaveTintalo14\\p0021.t14", ".\\SaveTintalo14\\p0048.t14", ".\\SaveTintalo14\\p0000.t14",
};
const int PageTitleRows[kPageCount] = {3, 13, 16, 21, 48, 0};
static_assert(sizeof PageFileNames / sizeof PageFileNames[0] == kPageCount, "one file per page");
static_assert(sizeof PageTitleRows / sizeof PageTitleRows[0] == kPageCount, "one title per page");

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

namespace {

// A virus scanner or an indexer often holds a file it has just seen for a
// moment; the replace is tried again for about a second before giving up.
constexpr unsigned kReplacePauseMillis = 50;
constexpr int kReplaceRetries = 20;

ReplaceResult ReplaceWhenFree(const PageStorage& storage, const char* from, const char* to) {
  ReplaceResult result = storage.replace(from, to);
  for (int retry = 0; result == ReplaceResult::kBusy && retry < kReplaceRetries; ++retry) {
    if (retry == 0) LogMessage("LoadPages::SaveBMP : %s is in use, trying again", to);
    storage.pause(kReplacePauseMillis);
    ClearLastError();
    result = storage.replace(from, to);
  }
  return result;
}

}  // namespace

int LoadPages::SaveBMP(const char* path) {
  LogMessage("LoadPages::SaveBMP %s", path ? path : "(null)");
  // With no page in memory there is nothing to write, and writing empty
  // headers would destroy whatever the file holds.
  if (!path || !m_lpDib) {
    LogMessage("LoadPages::SaveBMP : no page loaded, nothing written");
    return 0;
  }
  const PageStorage& storage = PageGetStorage();
  if (storage.isReadOnly(path)) {
    LogMessage("LoadPages::SaveBMP : %s is read-only, not written", path);
    return 0;
  }

  // The whole page goes to a temporary file beside the page file, which is
  // replaced in one step only when every byte is on disk: a full disk or a
  // failing write leaves the old page as it was.
  std::string temp;
  try {
    temp = std::string(path) + ".tmp";
  } catch (...) {
    LogMessage("LoadPages::SaveBMP : no memory, not written");
    return 0;
  }
  // A temporary file left behind (by a save cut short, or copied in with the
  // folder and marked read-only) is never the only copy of a page, and must
  // not block this save.
  storage.discard(temp.c_str());
  ClearLastError();
  FILE* file = storage.openWrite(temp.c_str());
  if (!file) {
    LogMessage("LoadPages::SaveBMP : cannot create %s", temp.c_str());
    LogLastError();
    return 0;
  }
  uint8_t head[kFileHeaderSize];
  uint8_t info[kInfoRecordSize];
  EncodeFileHeader(m_bmfhead, head);
  EncodeInfoRecord(m_bmp, info);
  const size_t pixels = static_cast<size_t>(Width()) * Height();
  bool ok = storage.write(file, head, sizeof head);
  ok = ok && storage.write(file, info, sizeof info);
  ok = ok && storage.write(file, m_lpDib, pixels);
  ok = storage.finish(file) && ok;
  if (!ok) {
    LogMessage("LoadPages::SaveBMP : writing %s failed, page file left as it was", temp.c_str());
    LogLastError();
    storage.discard(temp.c_str());
    return 0;
  }
  ClearLastError();
  if (ReplaceWhenFree(storage, temp.c_str(), path) != ReplaceResult::kReplaced) {
    LogMessage("LoadPages::SaveBMP : cannot replace %s, page file left as it was", path);
    LogLastError();
    storage.discard(temp.c_str());
    return 0;
  }
  return 1;
}
