#pragma once
// The names on the rows of the title strip; a page's title is the row
// PageTitleRows gives it. The asset generator draws the strip from them and
// the page tool lists the pages by them.
constexpr int kTitleRowCount = 51;
extern const char* const PageTitleNames[kTitleRowCount];
