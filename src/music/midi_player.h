#pragma once
// The sequencer: chooses and opens a MIDI output, plays a loaded song from a
// periodic timer and starts it again when every track has ended. The platform
// (MIDI output and multimedia timer) sits behind MidiPlatform, so the Win32
// layer supplies the real one and tests a simulated one.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "music/midi_file.h"

class CMidiPlayer;

// An open MIDI output; 0 is none.
using MidiOut = uintptr_t;

class MidiPlatform {
 public:
  virtual ~MidiPlatform() = default;
  virtual int OutDeviceCount() = 0;
  // The device's product name; false when its capabilities cannot be read.
  virtual bool OutDeviceName(int id, std::string* name) = 0;
  virtual MidiOut OutOpen(int id) = 0;  // -1 is the mapper; 0 on error
  virtual void OutReset(MidiOut out) = 0;
  virtual void OutShortMsg(MidiOut out, uint32_t message) = 0;
  virtual void OutClose(MidiOut out) = 0;
  virtual void Sleep(uint32_t ms) = 0;
  virtual uint32_t TimerPeriodMin() = 0;
  virtual void TimerBeginPeriod(uint32_t period) = 0;
  virtual void TimerEndPeriod(uint32_t period) = 0;
  // Starts a periodic timer whose every tick calls player->TimerTick(id).
  virtual uint32_t TimerStart(uint32_t period, CMidiPlayer* player) = 0;
  // May wait for a tick that is running on another thread.
  virtual void TimerKill(uint32_t id) = 0;
};

// The first device whose capabilities can be read (an engaged name) and whose
// name lacks "401"; -1 (the MIDI mapper) when there is none.
int ChooseMidiDevice(const std::vector<std::optional<std::string>>& names);

void SendMidiMessage(MidiPlatform& platform, MidiOut out, int status, int channel, int data1,
                     int data2);
void SendProgramChange(MidiPlatform& platform, MidiOut out, int channel, int program);
// Opens the device, resets it and sets program 0 on all 16 channels.
MidiOut OpenMidiOutput(MidiPlatform& platform, int device);

class CMidiPlayer {
 public:
  explicit CMidiPlayer(MidiPlatform& platform) : m_platform(platform) {}
  CMidiPlayer(const CMidiPlayer&) = delete;
  CMidiPlayer& operator=(const CMidiPlayer&) = delete;

  // Window thread.
  void Open(void* window);
  void SelectDevice();
  void Play(const char* path);  // null: the remembered path
  void StopTimer();
  void Close();

  // Timer thread: one timer period.
  void TimerTick(uint32_t id);

  // The sequencer's logic; the caller holds the player (or owns it alone).
  void Rewind();
  // Advances every track by one period and executes what fell due; answers
  // the number of tracks still playing (0: the song is over).
  int StepPeriod();
  int ProcessEvent(int track);

  // Read-outs for tests and tools; the song only while the caller owns the player.
  MidiOut Output() const { return m_output; }
  int Device() const { return m_device; }
  bool TimerRunning();
  uint32_t TimerId();
  // Timer periods stepped since the player was made; the log reports it at
  // every start and stop, so a test can see that no period ran in between.
  uint32_t PeriodsPlayed();
  const MidiSong& Song() const { return m_song; }
  MidiSong& Song() { return m_song; }
  void SetTimerPeriod(uint32_t period) { m_timerPeriod = period; }

 private:
  // Both with the lock held.
  void StartSong(const MidiSong& fresh);
  void StopTimerLocked();

  MidiPlatform& m_platform;
  // Held by the window thread while it stops, replaces or closes, and by the
  // timer tick while it runs; a tick that finds it taken skips its period, so
  // a timer kill that waits for a running tick can never deadlock.
  std::mutex m_lock;
  void* m_window = nullptr;
  MidiOut m_output = 0;
  MidiSong m_song = {};
  uint32_t m_timerPeriod = 0;
  int32_t m_timerRunning = 0;
  int32_t m_timerKilled = 0;  // the running timer was already killed by its own tick
  uint32_t m_timerId = 0;
  uint32_t m_periods = 0;
  int32_t m_device = 0;
  // A copy, so rebuilding the caller's path never races with a reload.
  std::string m_path;
};
