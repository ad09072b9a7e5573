#pragma once
// Background music: the controller that follows the program's activation, and
// the MIDI output and multimedia timer that the sequencer plays through.
#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include "music/midi_player.h"
#include "music/music_control.h"

class CMusic {
 public:
  CMusic();
  virtual ~CMusic() = default;
  void Start(const char* const* names, HWND window);
  void SetStarted();
  void Stop();
  void OnActivateApp(int active, HWND window);

 private:
  MusicControl m_control;
};

extern CMusic music;
extern const char* const musicFiles[];
// Never destroyed: a timer tick may still arrive while the program exits.
extern CMidiPlayer& midiPlayer;

HMIDIOUT OpenMidiOutput(int device);
void SendMidiMessage(HMIDIOUT out, int status, int channel, int data1, int data2);
void SendProgramChange(HMIDIOUT out, int channel, int program);
void CALLBACK MidiTimerProc(UINT id, UINT message, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
