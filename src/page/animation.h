#pragma once
// What the fill and the clearing need of the platform while they animate,
// and the timing values they share.
#include <cstdint>

class AnimationHost {
 public:
  virtual ~AnimationHost() = default;
  virtual uint32_t Ticks() = 0;           // the system tick count, in ms
  virtual void Repaint() = 0;             // paint the page straight to the screen
  virtual bool DispatchOneMessage() = 0;  // false when no message was waiting
  // True once a dispatch met the end of the program: the animation stops.
  virtual bool Stopped() { return false; }
  virtual void PlayWave(int id) = 0;      // once, without waiting
  virtual void PlayWaveLoop(int id) = 0;  // in a loop, without waiting
  virtual void StopWave() = 0;
};

// No screen, no sound, and a clock that moves at every reading, so the
// animations never wait: for the tools, benchmarks and tests that run the
// engine without a window.
class HeadlessAnimationHost : public AnimationHost {
 public:
  uint32_t Ticks() override { return ++ticks_; }
  void Repaint() override {}
  bool DispatchOneMessage() override { return false; }
  void PlayWave(int) override {}
  void PlayWaveLoop(int) override {}
  void StopWave() override {}

 private:
  uint32_t ticks_ = 0;
};

// Shared by the fill and the clearing, which never run at the same time; set
// afresh at the start of each. The last three fields only report progress.
struct AnimationTiming {
  uint32_t lastFrameTick;
  uint32_t currentTick;
  uint32_t loopSoundDeadline;
  bool loopSoundStarted;
  uint32_t pointsProcessed;      // since the start of this run
  int32_t frameEndX, frameEndY;  // clearing: the point that ended the last frame
};
extern AnimationTiming animationTiming;

constexpr uint32_t kLoopSoundDelay = 450;  // ms before a long animation loops
constexpr int kFillFrameBatch = 2500;      // a fill frame after more than this many points
constexpr int kFillTickInterval = 16;  // points between readings of the tick count
constexpr int kClearFrameStep = 6;         // rings of step distance per clearing frame
constexpr int kFillLoopWave = 35;
constexpr int kClearLoopWave = 36;
constexpr int kClearWave = 37;
constexpr int kFillWaveLow = 1;
constexpr int kFillWaveHigh = 34;
