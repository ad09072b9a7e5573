#pragma once
// The colouring screen's frame around the page and its title plate, drawn
// from the bitmaps the caller loaded and keeps.
#include <windows.h>

// The four border strips: top and bottom from `topBottom`, left and right
// from `leftRight`. The page area is left for the page.
void DrawBorders(HDC dc, HBITMAP topBottom, HBITMAP leftRight);

// Title row `row` of the column of titles in `titles`, on the title plate.
// The reference context only lends its format to the memory context.
void DrawTitle(HDC dc, HDC reference, HBITMAP titles, int row);
