#pragma once
// One print job: the constructor runs it.
#include <windows.h>

class CPrinter {
 public:
  CPrinter(HWND owner, const char* documentName);
  virtual ~CPrinter();
};
