#pragma once
// The one colouring page in memory, its file format and its operations.
// Win32 handle types are named without windows.h so this header stays
// platform-neutral; the members that take them live in *_win32.cpp files.
#include <cstdint>

struct HDC__;
struct HWND__;

// Placement of a picture on paper: left, top, width, height.
struct PlaceRect {
  int32_t left, top, width, height;
};

class LoadPages {
 public:
  LoadPages();
  virtual ~LoadPages();

  int BuildPalette();
  int LoadCOL(const char* path);
  int SaveBMP(const char* path);
  void MarkColoured();
  void MarkCleared();
  int IsCleared() const;
  int IsPointOnDIBFillLocation(int x, int y, int colour);

  // Win32 layer.
  int Draw(HDC__* dc);
  int DrawToWindow(HWND__* window);
  void FillAt(HWND__* window, int x, int y, int colour);
  void ClearPage(HWND__* window);
  int PrintPicDibBottom(HDC__* printerDc, const PlaceRect& rcDraw, const PlaceRect& rcDrawTop);
};

// The program-wide page object, created on first use.
LoadPages& Pages();

class PageCounter {
 public:
  virtual ~PageCounter() = default;
  int GetPageNumber() const;
  void NextPage();
  void PrevPage();
  int GetTitleIndex() const;
};

PageCounter& ThePageCounter();
#define pageCounter (ThePageCounter())

constexpr int kPageCount = 6;
extern const char* const PageFileNames[kPageCount];
extern const int PageTitleRows[kPageCount];
