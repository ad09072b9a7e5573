#pragma once
// Background music: the controller that follows the program's activation.
#include <windows.h>

class CMusic {
 public:
  virtual ~CMusic() = default;
  void Start(const char* const* names, HWND window);
  void SetStarted();
  void Stop();
  void OnActivateApp(int active, HWND window);
};

extern CMusic music;
extern const char* const musicFiles[];
