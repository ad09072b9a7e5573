#pragma once
// End-to-end harness: the real program under Wine on a private Xvfb display,
// driven with XTest input and checked through screen pixels, the files it
// writes and its exit code. The tests include this one header; each part
// has its own:
//   basics.h          waiting, the CI switch, files, the build's folders
//   process.h         the processes a test starts
//   x_server.h        the private X server, its pixels and windows
//   image.h           colours, rectangles, a grab and its PNG
//   wine_prefix.h     the private HOME and the test's own Wine prefix
//   product_tables.h  places on the screen from the program's own tables
//   program_test.h    the fixture, e2e::ProgramTest
#include "basics.h"
#include "image.h"
#include "process.h"
#include "product_tables.h"
#include "program_test.h"
#include "wine_prefix.h"
#include "x_server.h"
