// The sequencer's platform on Windows: MIDI output through midiOut*, the
// period from the multimedia timer, and the controller the shell drives.
#include "music/music_win32.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

class WinMidiPlatform : public MidiPlatform {
 public:
  int OutDeviceCount() override { return static_cast<int>(midiOutGetNumDevs()); }
  bool OutDeviceName(int id, std::string* name) override {
    MIDIOUTCAPSA caps = {};
    if (midiOutGetDevCapsA(static_cast<UINT_PTR>(id), &caps, sizeof caps) != MMSYSERR_NOERROR) {
      return false;
    }
    name->assign(caps.szPname, strnlen(caps.szPname, sizeof caps.szPname));
    return true;
  }
  MidiOut OutOpen(int id) override {
    HMIDIOUT out = nullptr;
    // -1 becomes MIDI_MAPPER.
    if (midiOutOpen(&out, static_cast<UINT>(id), 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
      return 0;
    }
    return reinterpret_cast<MidiOut>(out);
  }
  void OutReset(MidiOut out) override { midiOutReset(Handle(out)); }
  void OutShortMsg(MidiOut out, uint32_t message) override {
    midiOutShortMsg(Handle(out), message);
  }
  void OutClose(MidiOut out) override { midiOutClose(Handle(out)); }
  void Sleep(uint32_t ms) override { ::Sleep(ms); }
  uint32_t TimerPeriodMin() override {
    TIMECAPS caps = {};
    timeGetDevCaps(&caps, sizeof caps);
    return caps.wPeriodMin;
  }
  void TimerBeginPeriod(uint32_t period) override { timeBeginPeriod(period); }
  void TimerEndPeriod(uint32_t period) override { timeEndPeriod(period); }
  uint32_t TimerStart(uint32_t period, CMidiPlayer* player) override {
    return timeSetEvent(period, 0, MidiTimerProc, reinterpret_cast<DWORD_PTR>(player),
                        TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
  }
  void TimerKill(uint32_t id) override { timeKillEvent(id); }

 private:
  static HMIDIOUT Handle(MidiOut out) { return reinterpret_cast<HMIDIOUT>(out); }
};

// Like the player, never destroyed: a tick during the program's exit must not
// call into a destroyed platform.
MidiPlatform& winMidiPlatform = *new WinMidiPlatform;

// The wide-character call, so a folder name outside the ANSI code page is
// not turned into question marks; handed on as UTF-8.
bool WinCurrentDirectory(char* buffer, unsigned size) {
  wchar_t wide[kMusicPathChars];
  DWORD n = GetCurrentDirectoryW(kMusicPathChars, wide);
  if (n == 0 || n >= kMusicPathChars) return false;
  return WideCharToMultiByte(CP_UTF8, 0, wide, -1, buffer, static_cast<int>(size), nullptr,
                             nullptr) > 0;
}

}  // namespace

std::FILE* OpenMidiFileForReading(const char* path) {
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
  if (n <= 0) return nullptr;
  std::wstring wide(static_cast<size_t>(n), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, &wide[0], n) != n)
    return nullptr;
  return _wfopen(wide.c_str(), L"rb");
}

CMidiPlayer& midiPlayer = *new CMidiPlayer(winMidiPlatform);
CMusic music;
const char* const musicFiles[] = {kMusicFileName, nullptr};

HMIDIOUT OpenMidiOutput(int device) {
  return reinterpret_cast<HMIDIOUT>(::OpenMidiOutput(winMidiPlatform, device));
}

void SendMidiMessage(HMIDIOUT out, int status, int channel, int data1, int data2) {
  ::SendMidiMessage(winMidiPlatform, reinterpret_cast<MidiOut>(out), status, channel, data1, data2);
}

void SendProgramChange(HMIDIOUT out, int channel, int program) {
  ::SendProgramChange(winMidiPlatform, reinterpret_cast<MidiOut>(out), channel, program);
}

void CALLBACK MidiTimerProc(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  reinterpret_cast<CMidiPlayer*>(user)->TimerTick(id);
}

CMusic::CMusic() : m_control(midiPlayer, WinCurrentDirectory) {}

void CMusic::Start(const char* const* names, HWND window) { m_control.Start(names, window); }
void CMusic::SetStarted() { m_control.SetStarted(); }
void CMusic::Stop() { m_control.Stop(); }
void CMusic::OnActivateApp(int active, HWND window) {
  m_control.OnActivateApp(active, window, musicFiles);
}
