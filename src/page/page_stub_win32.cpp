// Placeholder until the page engine lands.
#include <windows.h>

#include "page/load_pages.h"

int LoadPages::Draw(HDC) { return 0; }
int LoadPages::DrawToWindow(HWND) { return 0; }
void LoadPages::FillAt(HWND, int, int, int) {}
void LoadPages::ClearPage(HWND) {}
int LoadPages::PrintPicDibBottom(HDC, const PlaceRect&, const PlaceRect&) { return 0; }
