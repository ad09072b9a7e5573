/*
 * Holds the tables that place the main window's buttons, plus a lookup by command id. Each row
 * starts with a null window and receives its handle when the button is created, so the tables are
 * layout and shared live state at once. The static_asserts stop the build when rows, ids and
 * constants drift apart.
 */
#include "ui/controls.h"

#include <iterator>

// Row order matters: row 0 is the intro button, rows 1-6 are created together later, and the row
// of zeros is the spare.
ButtonDef commandButtons[] = {
    {nullptr, ID_INTRO_OK, 450, 538, 128, 50}, {nullptr, ID_QUIT, 13, 20, 128, 50},
    {nullptr, ID_PRINT, 447, 15, 64, 60},      {nullptr, ID_CLEAR, 513, 15, 64, 60},
    {nullptr, ID_INFO, 885, 20, 128, 50},      {nullptr, ID_PAGE_UP, 350, 694, 64, 60},
    {nullptr, ID_PAGE_DOWN, 609, 694, 64, 60}, {nullptr, 0, 0, 0, 0, 0},
};

// Paired with commandButtons by row index, so a row moved in one table must move in the other.
const ButtonPictures commandButtonPictures[] = {
    {"OKButtonUp", "OKButtonDown"}, {"QuitBtn", "QuitBtnDn"}, {"PrintBtn", "PrintBtnDn"},
    {"ClearBtn", "ClearBtnDn"},     {"InfoBtn", "InfoBtnDn"}, {"UpBtn", "UpBtnDn"},
    {"DownBtn", "DownBtnDn"},       {nullptr, nullptr},
};

// Four tabs left and four right of Print and Clear, on a pitch of 74.
ButtonDef groupTabs[] = {
    {nullptr, 2000, 154, 9, kTabWidth, kTabHeight}, {nullptr, 2001, 228, 9, kTabWidth, kTabHeight},
    {nullptr, 2002, 302, 9, kTabWidth, kTabHeight}, {nullptr, 2003, 376, 9, kTabWidth, kTabHeight},
    {nullptr, 2004, 589, 9, kTabWidth, kTabHeight}, {nullptr, 2005, 663, 9, kTabWidth, kTabHeight},
    {nullptr, 2006, 737, 9, kTabWidth, kTabHeight}, {nullptr, 2007, 811, 9, kTabWidth, kTabHeight},
};

// A U around the page on a pitch of 65: down the left, along the bottom on
// both sides of Up, title and Down, and up the right.
#define SWATCH(id, x, y) \
  { nullptr, id, x, y, kSwatchSize, kSwatchSize }
ButtonDef swatchButtons[] = {
    SWATCH(2008, 15, 109),  SWATCH(2009, 15, 174),  SWATCH(2010, 15, 239),  SWATCH(2011, 15, 304),
    SWATCH(2012, 15, 369),  SWATCH(2013, 15, 434),  SWATCH(2014, 15, 499),  SWATCH(2015, 15, 564),
    SWATCH(2016, 15, 629),  SWATCH(2017, 15, 694),  SWATCH(2018, 80, 694),  SWATCH(2019, 145, 694),
    SWATCH(2020, 210, 694), SWATCH(2021, 275, 694), SWATCH(2022, 689, 694), SWATCH(2023, 754, 694),
    SWATCH(2024, 819, 694), SWATCH(2025, 884, 694), SWATCH(2026, 949, 694), SWATCH(2027, 949, 629),
    SWATCH(2028, 949, 564), SWATCH(2029, 949, 499), SWATCH(2030, 949, 434), SWATCH(2031, 949, 369),
    SWATCH(2032, 949, 304), SWATCH(2033, 949, 239), SWATCH(2034, 949, 174), SWATCH(2035, 949, 109),
};
#undef SWATCH

static_assert(std::size(commandButtons) == kCommandButtonRows);
static_assert(std::size(commandButtonPictures) == kCommandButtonRows);
static_assert(std::size(groupTabs) == kGroupCount);
static_assert(std::size(swatchButtons) == kSwatchCount);
static_assert(ID_GROUP_LAST - ID_GROUP_FIRST + 1 == kGroupCount);
static_assert(ID_SWATCH_LAST - ID_SWATCH_FIRST + 1 == kSwatchCount);
// The last swatch of the last group: 28 * 7 + 27 + 1 = 224.
static_assert(ColourNumberOf(kGroupCount - 1, kSwatchCount - 1) == kColourCount);

// The pointer leads into the table itself, so a change made through it changes the live row. Id 0
// finds nothing, although the spare row carries it.
ButtonDef* FindCommandButton(int32_t id) {
  for (ButtonDef& row : commandButtons)
    if (row.id != 0 && row.id == id) return &row;
  return nullptr;
}
