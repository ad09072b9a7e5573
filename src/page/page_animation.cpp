// The animated flood fill and the animated clearing of the page.
#include <cstring>

#include "base/waves.h"
#include "diag/log.h"
#include "page/load_pages.h"
#include "page/page_colors.h"
#include "page/page_platform.h"
#include "page/point_queue.h"
#include "sound/random.h"

AnimationTiming animationTiming;

namespace {

void StartTiming(AnimationHost& host) {
  AnimationTiming& t = animationTiming;
  t.loopSoundStarted = false;
  t.pointsProcessed = 0;
  t.frames = 0;
  const uint64_t now = host.Microseconds();
  t.startTime = now;
  t.currentTime = now;
  t.frameTime = now;
  t.loopSoundDeadline = now + kLoopSoundDelayMicros;
  t.lastFrameTick = 0;
  t.currentTick = 0;
}

void ReadClock(AnimationHost& host) {
  AnimationTiming& t = animationTiming;
  t.currentTime = host.Microseconds();
  // Whole steps since the start: frame k is due at start + k/64 s exactly,
  // however many frames came before, so rounding never adds up. A clock that
  // went back reads as far ahead, so a wait always ends.
  t.currentTick = static_cast<uint32_t>((t.currentTime - t.startTime) / kFrameMicros);
}

// Waits until the tick has moved on since the last frame, then switches to
// the loop sound once the deadline has passed. A frame that is late by more
// than a step does not make the ones after it hurry: the next is due at the
// next step of the grid, as a frame waiting on the system's tick count is.
void BeginFrame(AnimationHost& host, int loopWave) {
  AnimationTiming& t = animationTiming;
  ReadClock(host);
  while (t.currentTick - t.lastFrameTick < 1) ReadClock(host);
  t.lastFrameTick = t.currentTick;
  t.frameTime = t.currentTime;
  ++t.frames;
  if (!t.loopSoundStarted && t.currentTime > t.loopSoundDeadline) {
    host.PlayWaveLoop(loopWave);
    t.loopSoundStarted = true;
  }
}

void EndAnimation(AnimationHost& host, const char* name) {
  host.Repaint();
  if (animationTiming.loopSoundStarted) host.StopWave();
  const AnimationTiming& t = animationTiming;
  LogMessage("LoadPages::%s : %u frames in %u ms", name, t.frames,
             static_cast<unsigned>((host.Microseconds() - t.startTime) / 1000));
}

}  // namespace

void LoadPages::FillAt(AnimationHost& host, int x, int y, int colour) {
  // A seed off the page would send the walk outside the buffer.
  if (!m_lpDib || x < 0 || x >= Width() || y < 0 || y >= Height()) {
    LogMessage("LoadPages::FillAt : no fill at x %i y %i", x, y);
    return;
  }
  // The queue comes first so that a fill that cannot even start stays silent.
  PointQueue queue(x, y);
  if (queue.Empty()) {
    LogMessage("LoadPages::FillAt : out of memory, no fill");
    return;
  }
  int frameCounter = 0;
  host.PlayWave(RandomChoose(kFillWaveLow, kFillWaveHigh));
  StartTiming(host);
  AnimationTiming& t = animationTiming;

  const uint8_t fill = static_cast<uint8_t>(colour);
  // When the message queue was last looked at, and whether that look found
  // a message: looking costs far more than a point (tens of microseconds
  // under Wine), so it is done once a millisecond unless messages keep
  // coming. The clock itself is read every few points.
  uint64_t lastMessageLook = t.currentTime - kMessageLookMicros;
  bool messagesWaiting = false;

  while (!queue.Empty()) {
    // Read afresh at every step: a dispatched message may have loaded
    // another page.
    uint8_t* dib = m_lpDib;
    const int W = Width(), H = Height();
    const int px = queue.FrontX(), py = queue.FrontY();
    if (!dib || px >= W || py >= H) break;
    uint8_t* at = dib + PixelIndex(px, py);
    // Above is one stored row up in memory, below one row down. A push that
    // finds no memory sets the queue's failure, looked at once per point.
    if (py - 1 >= 0) {
      uint8_t* n = at + W;
      if (*n != kOutlineValue && *n != fill) {
        queue.Push(px, py - 1);
        *n = fill;
      }
    }
    if (py + 1 < H) {
      uint8_t* n = at - W;
      if (*n != kOutlineValue && *n != fill) {
        queue.Push(px, py + 1);
        *n = fill;
      }
    }
    if (px - 1 >= 0) {
      uint8_t* n = at - 1;
      if (*n != kOutlineValue && *n != fill) {
        queue.Push(px - 1, py);
        *n = fill;
      }
    }
    if (px + 1 < W) {
      uint8_t* n = at + 1;
      if (*n != kOutlineValue && *n != fill) {
        queue.Push(px + 1, py);
        *n = fill;
      }
    }
    queue.Pop();
    ++t.pointsProcessed;
    if (queue.Failed()) {
      LogMessage("LoadPages::FillAt : out of memory, fill stopped");
      break;
    }

    if (++frameCounter > kFillFrameBatch) {
      frameCounter = 0;
      BeginFrame(host, kFillLoopWave);
      host.Repaint();
    } else if (frameCounter % kFillClockInterval == 0) {
      ReadClock(host);
    }
    if (messagesWaiting || t.currentTime - lastMessageLook >= kMessageLookMicros) {
      lastMessageLook = t.currentTime;
      messagesWaiting = host.DispatchOneMessage();
      if (host.Stopped()) break;
    }
  }
  EndAnimation(host, "FillAt");
}

int LoadPages::ClearPage(AnimationHost& host) {
  const int cx = kPageWidth / 2, cy = kPageHeight / 2;  // (422, 294)
  if (!m_lpDib || cx >= Width() || cy >= Height()) {
    LogMessage("LoadPages::ClearPage : no page to clear");
    return 0;
  }
  int curX = cx, curY = cy;
  PageFree(m_lpWork);
  m_lpWork = PageAlloc(m_bmp.bmiHeader.biSizeImage);
  // The queue never holds more than one ring of the diamond, well inside
  // its first block, so once it exists the walk does not run out of memory.
  PointQueue queue(cx, cy);
  if (!m_lpWork || queue.Empty()) {
    LogMessage("LoadPages::ClearPage : out of memory, page not cleared");
    return 0;
  }
  std::memset(m_lpWork, 1, static_cast<size_t>(Width()) * Height());

  host.PlayWave(kClearWave);
  StartTiming(host);
  AnimationTiming& t = animationTiming;
  t.frameEndX = cx;
  t.frameEndY = cy;

  bool pushed = true;
  while (!queue.Empty() && pushed) {
    while (!queue.Empty() && curX + curY < t.frameEndX + t.frameEndY + kClearFrameStep) {
      uint8_t* dib = m_lpDib;
      uint8_t* mask = m_lpWork;
      const int W = Width(), H = Height();
      curX = queue.FrontX();
      curY = queue.FrontY();
      if (!dib || !mask || curX >= W || curY >= H) {
        pushed = false;
        break;
      }
      const int at = PixelIndex(curX, curY);
      if (curY - 1 >= 0 && mask[at + W] != kEmptyValue) {
        pushed = queue.Push(curX, curY - 1) && pushed;
        mask[at + W] = kEmptyValue;
        if (dib[at + W] != kOutlineValue) dib[at + W] = kEmptyValue;
      }
      if (curY + 1 < H && mask[at - W] != kEmptyValue) {
        pushed = queue.Push(curX, curY + 1) && pushed;
        mask[at - W] = kEmptyValue;
        if (dib[at - W] != kOutlineValue) dib[at - W] = kEmptyValue;
      }
      if (curX - 1 >= 0 && mask[at - 1] != kEmptyValue) {
        pushed = queue.Push(curX - 1, curY) && pushed;
        mask[at - 1] = kEmptyValue;
        if (dib[at - 1] != kOutlineValue) dib[at - 1] = kEmptyValue;
      }
      if (curX + 1 < W && mask[at + 1] != kEmptyValue) {
        pushed = queue.Push(curX + 1, curY) && pushed;
        mask[at + 1] = kEmptyValue;
        if (dib[at + 1] != kOutlineValue) dib[at + 1] = kEmptyValue;
      }
      queue.Pop();
      ++t.pointsProcessed;
    }
    t.frameEndX = curX;
    t.frameEndY = curY;
    BeginFrame(host, kClearLoopWave);
    host.Repaint();
    host.DispatchOneMessage();
    if (host.Stopped()) break;
  }
  // Stopped part-way, by memory or by the end of the program, the page is
  // only partly empty: it must not be saved as cleared, and a later Clear
  // must still run.
  const bool finished = pushed && queue.Empty();
  if (!pushed) LogMessage("LoadPages::ClearPage : clearing stopped");
  if (pushed && !finished)
    LogMessage("LoadPages::ClearPage : clearing stopped by the end of the program");
  EndAnimation(host, "ClearPage");
  if (!finished) return 0;
  MarkCleared();
  return 1;
}
