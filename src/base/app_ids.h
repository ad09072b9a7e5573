#pragma once
// Screen states, command ids, private messages and names of the main window.
// Kept free of windows.h so the tools and the tests can use them.

enum ScreenState {
  SCREEN_COLOURING = 0,
  SCREEN_INTRO_DONE = 1,
  SCREEN_INTRO = 2,
  SCREEN_START = 3,
};

enum CommandId {
  ID_QUIT = 1001,
  ID_PRINT = 1002,
  ID_CLEAR = 1003,
  ID_INFO = 1005,
  ID_PAGE_UP = 1006,
  ID_PAGE_DOWN = 1007,
  ID_INTRO_OK = 1008,
  ID_GROUP_FIRST = 2000,
  ID_GROUP_LAST = 2007,
  ID_SWATCH_FIRST = 2008,
  ID_SWATCH_LAST = 2035,
};

enum PrivateMessage {
  WM_CREATE_CONTROLS = 2024,
  WM_CREATE_INTRO_OK = 2026,
  // Posted by a later start of the program to the first instance's window.
  WM_SECOND_START = 2028,
};

constexpr const char kMainClassName[] = "TINTALOWIN14";
// The single-instance mutex is named kMainClassName, "S", then this suffix,
// one constant per build (the page tool looks for the same mutex).
constexpr const char kMutexSuffix[] = "-6f1c2a94-3d7e-4b58-a0c9-1e52d8b7f364";
constexpr const char kMainWindowTitle[] = "Tintalo 14";
