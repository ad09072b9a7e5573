#pragma once
// A long operation of the main window's thread that dispatches messages while
// it runs: the fill, the clearing, the print job.
#include <windows.h>

#include <cstdint>
#include <optional>

#include "print/printer_win32.h"

// For its life: the hourglass, the main window disabled, and the operation
// counted in `busy` (animationRunning or modalRunning), so that nothing else
// enables the window meanwhile. On leaving: the count goes, the window is
// enabled, whatever was typed or clicked meanwhile is thrown away, the mouse
// position is posted again so that the cursor fits where the mouse is now,
// and the window gets the keyboard.
class LongOperation {
 public:
  LongOperation(HWND window, int32_t& busy);
  ~LongOperation();
  LongOperation(const LongOperation&) = delete;
  LongOperation& operator=(const LongOperation&) = delete;

 private:
  HWND m_window;
  int32_t& m_busy;
};

// A print job's part of the long operation: from the printer's choice to the
// job's end, the print dialog being a modal loop of its own.
class PrintJobScope : public PrintJobOwner {
 public:
  explicit PrintJobScope(HWND window) : m_window(window) {}
  void JobStarting() override;
  void JobEnded() override { m_operation.reset(); }

 private:
  HWND m_window;
  std::optional<LongOperation> m_operation;
};
