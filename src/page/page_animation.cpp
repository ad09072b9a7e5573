// The animated flood fill and the animated clearing of the page.
#include <cstring>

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
  uint32_t now = host.Ticks();
  t.lastFrameTick = now;
  t.currentTick = now;
  t.loopSoundDeadline = now + kLoopSoundDelay;
}

// Waits until the tick count has moved on since the last frame, then
// switches to the loop sound once the deadline has passed.
void BeginFrame(AnimationHost& host, int loopWave) {
  AnimationTiming& t = animationTiming;
  while (t.currentTick - t.lastFrameTick < 1) t.currentTick = host.Ticks();
  t.lastFrameTick = t.currentTick;
  if (!t.loopSoundStarted && t.currentTick > t.loopSoundDeadline) {
    host.PlayWaveLoop(loopWave);
    t.loopSoundStarted = true;
  }
}

void EndAnimation(AnimationHost& host) {
  host.Repaint();
  if (animationTiming.loopSoundStarted) host.StopWave();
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
  // The last tick at which the message queue was looked at, and whether that
  // look found a message: looking costs far more than a point, so it is done
  // once per tick unless messages keep coming. The tick itself is read every
  // few points; the system's tick moves in steps of many thousands of points.
  uint32_t lastMessageCheck = t.currentTick - 1;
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
      t.currentTick = host.Ticks();
      BeginFrame(host, kFillLoopWave);
      host.Repaint();
    } else if (frameCounter % kFillTickInterval == 0) {
      t.currentTick = host.Ticks();
    }
    if (messagesWaiting || t.currentTick != lastMessageCheck) {
      lastMessageCheck = t.currentTick;
      messagesWaiting = host.DispatchOneMessage();
      if (host.Stopped()) break;
    }
  }
  EndAnimation(host);
}

int LoadPages::ClearPage(AnimationHost& host) {
  const int cx = kPageW / 2, cy = kPageH / 2;  // (422, 294)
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
    t.currentTick = host.Ticks();
    BeginFrame(host, kClearLoopWave);
    host.Repaint();
    host.DispatchOneMessage();
    if (host.Stopped()) break;
  }
  if (!pushed) LogMessage("LoadPages::ClearPage : clearing stopped");
  EndAnimation(host);
  if (!pushed) return 0;
  MarkCleared();
  return 1;
}
