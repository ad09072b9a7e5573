#pragma once
// Mouse and keyboard handlers of the main window and the page commands.
#include <windows.h>

#include <cstdint>

struct MousePoint {
  int32_t x, y;
};
extern MousePoint mousePoint;

LRESULT OnLButtonDown(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT OnMouseMove(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT OnChar(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT OnKeyDown(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT OnClear(HWND window);
LRESULT OnPageUp(HWND window);
LRESULT OnPageDown(HWND window);
void FlashButton(HWND button);
