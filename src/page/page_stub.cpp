// Placeholder until the page engine lands: no page ever loads.
#include "page/load_pages.h"

LoadPages::LoadPages() {}
LoadPages::~LoadPages() {}
int LoadPages::BuildPalette() { return 1; }
int LoadPages::LoadCOL(const char*) { return 0; }
int LoadPages::SaveBMP(const char*) { return 0; }
void LoadPages::MarkColoured() {}
void LoadPages::MarkCleared() {}
int LoadPages::IsCleared() const { return 0; }
int LoadPages::IsPointOnDIBFillLocation(int, int, int) { return 0; }
LoadPages& Pages() {
  static LoadPages pages;
  return pages;
}

namespace {
int g_page = 0;
}
int PageCounter::GetPageNumber() const { return g_page; }
void PageCounter::NextPage() { g_page = g_page + 1 >= kPageCount ? 0 : g_page + 1; }
void PageCounter::PrevPage() { g_page = g_page - 1 < 0 ? kPageCount - 1 : g_page - 1; }
int PageCounter::GetTitleIndex() const { return PageTitleRows[g_page]; }
PageCounter& ThePageCounter() {
  static PageCounter counter;
  return counter;
}

const char* const PageFileNames[kPageCount] = {
    ".\\SaveTintalo14\\p0003.t14", ".\\SaveTintalo14\\p0013.t14", ".\\SaveTintalo14\\p0016.t14",
    ".\\SaveTintalo14\\p0021.t14", ".\\SaveTintalo14\\p0048.t14", ".\\SaveTintalo14\\p0000.t14",
};
const int PageTitleRows[kPageCount] = {3, 13, 16, 21, 48, 0};
