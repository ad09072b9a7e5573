/*
 * Runs a private Xvfb process and reads the screen's pixels and window list from it as an ordinary
 * X client. Start launches the server, learns its display number through a pipe and then opens the
 * connection that Size uses and that callers hand to the grab and window functions. Stop undoes
 * both halves and resets them, so Start's failure paths, the retry loop and the destructor can
 * call it in any state. The reading functions give an empty result for a null display.
 */
#include "x_server.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "process.h"

namespace e2e {

XServer::~XServer() { Stop(); }

namespace {
// Windows come and go while the tests look at them; a window that vanished
// between two requests is not an error of the test.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }
}  // namespace

bool XServer::Start(int width, int height) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // Xvfb picks a free display number itself; one started at the same moment
  // by another test run can take it first, and then this one ends at once,
  // which is worth one more try. One that says nothing in time has failed.
  std::string number;
  for (int attempt = 1; attempt <= 3 && number.empty(); ++attempt) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    char errPath[] = "/tmp/tintalo-xvfb-XXXXXX";
    const int errFd = mkstemp(errPath);
    if (errFd >= 0) close(errFd);
    std::vector<std::string> argv = {
        "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", size, "-nolisten", "tcp",
        "-br",  "-noreset"};
    // Spawn keeps fds[1] open in the child only.
    pid_t pid = Spawn(argv, "", {}, "", errFd >= 0 ? errPath : "", fds[1]);
    // The parent's write end must go: while it is open, read never reports end of file, and an
    // Xvfb that died would look like a silent one until the deadline.
    close(fds[1]);
    if (pid <= 0) {
      close(fds[0]);
      if (errFd >= 0) unlink(errPath);
      return false;
    }
    // Stored before the wait, so that Stop can end and reap this process if no number comes.
    m_pid = pid;
    bool ended = false;
    pollfd p = {fds[0], POLLIN, 0};
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline) {
      // The 100 ms limit brings the loop back to the deadline check when nothing arrives.
      if (poll(&p, 1, 100) > 0) {
        char c;
        ssize_t n = read(fds[0], &c, 1);
        if (n <= 0) ended = true;
        if (n <= 0 || c == '\n') break;
        // The number comes as text ended by a newline: '9', '9', '\n' gives "99", and the name
        // ":99".
        number += c;
      }
    }
    close(fds[0]);
    if (number.empty()) {
      std::cerr << "e2e: Xvfb " << (ended ? "ended" : "gave no display number in 60 s")
                << " (try " << attempt << "): " << ReadFile(errPath) << "\n";
      Stop();
    }
    if (errFd >= 0) unlink(errPath);
    // Only a pipe that closed early goes round again; a complete number and a timeout both leave
    // here.
    if (!ended) break;
  }
  if (number.empty()) return false;
  m_name = ":" + number;
  // The handler holds for the whole process; Xlib's default one would exit on the first error.
  XSetErrorHandler(IgnoreXErrors);
  m_display = XOpenDisplay(m_name.c_str());
  if (!m_display) {
    Stop();
    return false;
  }
  int ev, er, major, minor;
  if (!XTestQueryExtension(m_display, &ev, &er, &major, &minor)) {
    std::cerr << "e2e: Xvfb has no XTEST\n";
    Stop();
    return false;
  }
  return true;
}

std::pair<int, int> XServer::Size() const {
  if (!m_display) return {0, 0};
  Window root;
  int x, y;
  unsigned int w = 0, h = 0, border, depth;
  XGetGeometry(m_display, DefaultRootWindow(m_display), &root, &x, &y, &w, &h, &border, &depth);
  return {static_cast<int>(w), static_cast<int>(h)};
}

void XServer::Signal() const {
  // The check matters: kill with -1 would signal every process the user may signal. m_pid stays
  // set, so Stop still reaps the child.
  if (m_pid > 0) kill(m_pid, SIGTERM);
}

void XServer::Stop() {
  // The connection closes while the server still runs, because Xlib ends the client process when
  // it finds the connection broken.
  if (m_display) {
    XCloseDisplay(m_display);
    m_display = nullptr;
  }
  if (m_pid > 0) {
    kill(m_pid, SIGTERM);
    int status;
    bool done = WaitUntil([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, Seconds(5));
    if (!done) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, &status, 0);
    }
    // Once reaped, the pid may be given to another process, so it must not be signalled again.
    m_pid = -1;
  }
}


// A copy of part of the root window; empty when XGetImage fails.
Image GrabRoot(Display* d, int x, int y, int width, int height) {
  Image image;
  if (!d) return image;
  XImage* xi = XGetImage(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(width),
                         static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!xi) return image;
  image.x0 = x;
  image.y0 = y;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<size_t>(width) * height);
  // Counts the zero bits below a colour mask: 0xff0000 gives 16, so pixel 0x336699 yields red
  // 0x33. A zero mask gives 0 instead of looping forever.
  auto shift = [](unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      ++s;
    }
    return s;
  };
  const int rs = shift(xi->red_mask), gs = shift(xi->green_mask), bs = shift(xi->blue_mask);
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) {
      unsigned long p = XGetPixel(xi, col, row);
      image.pixels[static_cast<size_t>(row) * width + col] =
          Rgb8{static_cast<uint8_t>((p & xi->red_mask) >> rs),
               static_cast<uint8_t>((p & xi->green_mask) >> gs),
               static_cast<uint8_t>((p & xi->blue_mask) >> bs)};
    }
  XDestroyImage(xi);
  return image;
}

Image GrabScreen(Display* d) {
  if (!d) return {};
  return GrabRoot(d, 0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d)));
}

std::vector<XWindowInfo> TopLevelWindows(Display* d) {
  std::vector<XWindowInfo> list;
  if (!d) return list;
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return list;
  for (unsigned int i = 0; i < n; ++i) {
    XWindowInfo info;
    info.id = children[i];
    char* name = nullptr;
    if (XFetchName(d, children[i], &name) && name) {
      info.name = name;
      XFree(name);
    }
    XWindowAttributes attrs;
    // A window that vanished since XQueryTree stays in the list with zero size and mapped false.
    if (XGetWindowAttributes(d, children[i], &attrs)) {
      info.x = attrs.x;
      info.y = attrs.y;
      info.width = attrs.width;
      info.height = attrs.height;
      info.mapped = attrs.map_state == IsViewable;
    }
    list.push_back(info);
  }
  if (children) XFree(children);
  return list;
}

}  // namespace e2e
