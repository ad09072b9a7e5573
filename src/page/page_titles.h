#pragma once
// The six pages in their order: each page's file and the row of the title
// strip that names it, and the names on the rows of the title strip. The
// program, the asset generator and the page tool all take them from here.
#include "base/layout.h"

constexpr int kPageCount = 6;
// The folder, in the program's working folder, that holds the page files.
constexpr char kPageFolder[] = "SaveTintalo14";
// ".\SaveTintalo14\p0003.t14" and so on: the four digits are the title row.
extern const char* const PageFileNames[kPageCount];
extern const int PageTitleRows[kPageCount];
// The file name of `page` without its folder ("p0003.t14").
const char* PageFileBaseName(int page);

// One name for each of the kTitleCount rows of the strip (base/layout.h).
extern const char* const PageTitleNames[kTitleCount];
