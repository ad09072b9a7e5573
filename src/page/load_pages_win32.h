#pragma once
// The page on the main window: painting it, and the fill and the clearing
// animated on the window with the system's clock, messages and sounds.
#include <windows.h>

#include "page/load_pages.h"

// Paints the page at its place on the screen. 1 when it was drawn.
int Draw(const LoadPages& pages, HDC dc);
// The same on the window's own context, taken and released for the call.
int DrawToWindow(const LoadPages& pages, HWND window);
void FillAt(LoadPages& pages, HWND window, int x, int y, int colour);
// 1 when the whole page was cleared (LoadPages::ClearPage).
int ClearPage(LoadPages& pages, HWND window);
