#pragma once
// A MIDI platform with a simulated clock, for the tools, tests and benchmarks:
// it records what the player sends and ticks its timer only when asked.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "music/midi_player.h"

class SimMidiPlatform : public MidiPlatform {
 public:
  enum Kind { kOpen, kReset, kShortMsg, kClose, kSleep, kBeginPeriod, kEndPeriod, kStart, kKill };
  struct Call {
    Kind kind;
    uint64_t timeMs;  // simulated time of the call
    MidiOut out;
    uint32_t value;  // the message, sleep, period or timer id
  };

  // Device names; nullopt for a device whose capabilities cannot be read.
  std::vector<std::optional<std::string>> devices;
  bool openFails = false;
  uint32_t periodMin = 1;
  std::vector<Call> calls;
  bool record = true;

  int OutDeviceCount() override { return static_cast<int>(devices.size()); }
  bool OutDeviceName(int id, std::string* name) override;
  MidiOut OutOpen(int id) override;
  void OutReset(MidiOut out) override { Note(kReset, out, 0); }
  void OutShortMsg(MidiOut out, uint32_t message) override { Note(kShortMsg, out, message); }
  void OutClose(MidiOut out) override { Note(kClose, out, 0); }
  // Sleeping does not move the simulated clock: only timer periods do.
  void Sleep(uint32_t ms) override { Note(kSleep, 0, ms); }
  uint32_t TimerPeriodMin() override { return periodMin; }
  void TimerBeginPeriod(uint32_t period) override { Note(kBeginPeriod, 0, period); }
  void TimerEndPeriod(uint32_t period) override { Note(kEndPeriod, 0, period); }
  uint32_t TimerStart(uint32_t period, CMidiPlayer* player) override;
  void TimerKill(uint32_t id) override;

  // Lets one period pass: the running timer, if any, ticks once. False when
  // no timer runs.
  bool Tick();
  uint64_t Now() const { return now_; }
  uint32_t LiveTimer() const { return live_; }
  int TimersStarted() const { return static_cast<int>(nextId_ - 1); }
  int Count(Kind kind) const;
  std::vector<uint32_t> Messages() const;

 private:
  void Note(Kind kind, MidiOut out, uint32_t value);
  uint64_t now_ = 0;
  uint32_t nextId_ = 1;
  uint32_t live_ = 0;
  uint32_t livePeriod_ = 0;
  CMidiPlayer* player_ = nullptr;
  MidiOut nextOut_ = 0x100;
};
