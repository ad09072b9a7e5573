#include "page/page_titles.h"

// Defined constexpr so that the names can be checked against the rows below.
constexpr const char* const PageFileNames[kPageCount] = {
    ".\\SaveTintalo14\\p0003.t14", ".\\SaveTintalo14\\p0013.t14", ".\\SaveTintalo14\\p0016.t14",
    ".\\SaveTintalo14\\p0021.t14", ".\\SaveTintalo14\\p0048.t14", ".\\SaveTintalo14\\p0000.t14",
};
constexpr int PageTitleRows[kPageCount] = {3, 13, 16, 21, 48, 0};

namespace {

// ".\" and the folder, then "\".
constexpr int kFolderPrefix = 2 + sizeof kPageFolder - 1 + 1;

constexpr bool SameText(const char* a, const char* b, int n) {
  for (int i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// ".\<folder>\pNNNN.t14" with NNNN the page's title row.
constexpr bool NameFits(const char* name, int row) {
  const char* base = name + kFolderPrefix;
  return SameText(name, ".\\", 2) && SameText(name + 2, kPageFolder, sizeof kPageFolder - 1) &&
         name[kFolderPrefix - 1] == '\\' && base[0] == 'p' && base[1] == '0' + row / 1000 % 10 &&
         base[2] == '0' + row / 100 % 10 && base[3] == '0' + row / 10 % 10 &&
         base[4] == '0' + row % 10 && SameText(base + 5, ".t14", 5);
}

constexpr bool AllNamesFit() {
  for (int i = 0; i < kPageCount; ++i)
    if (!NameFits(PageFileNames[i], PageTitleRows[i]) || PageTitleRows[i] >= kTitleCount)
      return false;
  return true;
}
static_assert(AllNamesFit(), "a page file is named by its title row, in the page folder");

}  // namespace

const char* PageFileBaseName(int page) { return PageFileNames[page] + kFolderPrefix; }

constexpr const char* const PageTitleNames[kTitleCount] = {
    "Owl",       "Apple",    "Bear",     "Fish",     "Bird",    "Boat",     "Bunny",   "Car",
    "Castle",    "Clown",    "Cow",      "Dinosaur", "Dog",     "House",    "Dragon",  "Duck",
    "Butterfly", "Elephant", "Flower",   "Frog",     "Giraffe", "Train",    "Horse",   "Kite",
    "Lion",      "Monkey",   "Mouse",    "Panda",    "Parrot",  "Penguin",  "Pig",     "Robot",
    "Snail",     "Snowman",  "Sun",      "Tiger",    "Tractor", "Tree",     "Turtle",  "Unicorn",
    "Whale",     "Zebra",    "Balloons", "Cake",     "Crab",    "Ladybird", "Octopus", "Teddy",
    "Rocket",    "Bee",      "Seahorse",
};

namespace {

// A missing name would leave its row null.
constexpr bool EveryRowNamed() {
  for (const char* name : PageTitleNames)
    if (!name) return false;
  return true;
}
static_assert(EveryRowNamed(), "one name for every row of the title strip");

}  // namespace
