#pragma once
// State of the user interface, owned by the shell and shared by its files;
// the code below the shell is handed what it needs of it.
#include <windows.h>

#include <cstdint>

#include "base/app_ids.h"

extern int32_t screenState;
extern int32_t inputLock;
extern int32_t currentGroupId;
extern int32_t groupBase;
extern int32_t currentSwatchId;
extern int32_t colourNumber;

// What keeps the main window disabled on purpose: a fill or a clearing
// animating inside its handler, and a modal loop (a print job, a dialog)
// owned by it. Whoever disabled the window enables it again when done; while
// one runs, nothing else may enable the window or take the focus, and no
// input may start anything inside the animation.
extern int32_t animationRunning;
extern int32_t modalRunning;
inline bool WindowBusy() { return animationRunning || modalRunning; }

// Counts one animation or modal loop for as long as it lives.
class BusyScope {
 public:
  explicit BusyScope(int32_t& counter) : m_counter(counter) { ++m_counter; }
  ~BusyScope() { --m_counter; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  int32_t& m_counter;
};

extern HWND mainWindow;
extern HCURSOR arrowCursor;
extern HCURSOR editCursor;
extern HCURSOR waitCursor;
extern HCURSOR currentCursor;
extern HBITMAP hbmTopBottom;
extern HBITMAP hbmLeftRight;
extern HBITMAP hbmTitles;

// Makes `cursor` the current cursor and puts it up.
void PutUpCursor(HCURSOR cursor);

// Drops the queued keyboard, then mouse, messages of `window`.
void FlushInput(HWND window);
