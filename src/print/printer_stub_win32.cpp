// Placeholder until printing lands: prints nothing.
#include "print/printer_win32.h"

CPrinter::CPrinter(HWND, const char*) {}
CPrinter::~CPrinter() {}
