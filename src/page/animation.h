#pragma once
// What the fill and the clearing need of the platform while they animate,
// and the timing values they share.
#include <cstdint>

class AnimationHost {
 public:
  virtual ~AnimationHost() = default;
  // A steady clock in microseconds, precise to well under a millisecond.
  // The system's tick count is not: its steps are 1 to 16 ms depending on
  // the system and on whether a multimedia timer runs.
  virtual uint64_t Microseconds() = 0;
  virtual void Repaint() = 0;             // paint the page straight to the screen
  virtual bool DispatchOneMessage() = 0;  // false when no message was waiting
  // True once a dispatch met the end of the program: the animation stops.
  virtual bool Stopped() { return false; }
  virtual void PlayWave(int id) = 0;      // once, without waiting
  virtual void PlayWaveLoop(int id) = 0;  // in a loop, without waiting
  virtual void StopWave() = 0;
};

// The animations' frames fall on a grid of 64 a second from their start: the
// step of the Windows tick count that they were designed on.
constexpr uint64_t kFrameMicros = 15625;

// No screen, no sound, and a clock that moves a whole frame at every
// reading, so the animations never wait: for the tools, benchmarks and tests
// that run the engine without a window.
class HeadlessAnimationHost : public AnimationHost {
 public:
  uint64_t Microseconds() override { return now_ += kFrameMicros; }
  void Repaint() override {}
  bool DispatchOneMessage() override { return false; }
  void PlayWave(int) override {}
  void PlayWaveLoop(int) override {}
  void StopWave() override {}

 private:
  uint64_t now_ = 0;
};

// Shared by the fill and the clearing, which never run at the same time; set
// afresh at the start of each. Ticks count whole frame steps (1/64 s) since
// the start; a frame waits until the tick has moved on since the previous
// frame, so frames stay on the grid, and one that comes late (a stalled
// machine) is followed by the next grid step, never by a burst of frames.
struct AnimationTiming {
  uint64_t startTime;          // clock at the start, in microseconds
  uint64_t currentTime;        // clock read most recently
  uint64_t frameTime;          // clock when the previous frame was due and drawn
  uint64_t loopSoundDeadline;  // startTime + 450 ms
  uint32_t lastFrameTick;      // tick of the previous frame (0: the start)
  uint32_t currentTick;        // tick of currentTime
  bool loopSoundStarted;
  // Progress, for tests and the log.
  uint32_t frames;               // frames drawn, the closing repaint not counted
  uint32_t pointsProcessed;      // since the start of this run
  int32_t frameEndX, frameEndY;  // clearing: the point that ended the last frame
};
extern AnimationTiming animationTiming;

constexpr uint64_t kLoopSoundDelayMicros = 450000;  // before a long animation loops
constexpr int kFillFrameBatch = 2500;               // a fill frame after more than this many points
constexpr int kFillClockInterval = 16;              // points between readings of the clock
constexpr uint64_t kMessageLookMicros = 1000;       // a fill looks for messages this often
constexpr int kClearFrameStep = 6;                  // rings of step distance per clearing frame
