#pragma once
// A private X server for one test, and what the harness reads from it: the
// screen's pixels and the top-level windows Wine maps.
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "basics.h"
#include "image.h"

typedef struct _XDisplay Display;

namespace e2e {

// A private X server, 1024x768x24 on a display number it picks itself.
class XServer : NoCopy {
 public:
  ~XServer();
  bool Start(int width = 1024, int height = 768);
  void Stop();
  // Sends SIGTERM and does not wait (safe from another thread).
  void Signal() const;
  const std::string& name() const { return m_name; }  // ":N"
  Display* display() const { return m_display; }
  // The root window's size now (it follows a display mode change).
  std::pair<int, int> Size() const;

 private:
  pid_t m_pid = -1;
  std::string m_name;
  Display* m_display = nullptr;
};

// A top-level X window (what Wine maps for a top-level Windows window).
struct XWindowInfo {
  unsigned long id = 0;
  std::string name;
  int x = 0, y = 0, width = 0, height = 0;
  bool mapped = false;
};

// A copy of part of the root window of `display`; empty when the grab fails.
Image GrabRoot(Display* display, int x, int y, int width, int height);
// The whole screen of `display`.
Image GrabScreen(Display* display);
// The root window's children, in stacking order.
std::vector<XWindowInfo> TopLevelWindows(Display* display);

}  // namespace e2e
