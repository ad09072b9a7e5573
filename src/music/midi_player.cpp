#include "music/midi_player.h"

#include "diag/log.h"

namespace {

const int32_t kDefaultTempo = 500000;  // 120 beats per minute
const double kDueMargin = 1e-6;        // ticks

bool LoadPlayable(const std::string& path, MidiSong* song) {
  if (const char* problem = LoadMidiFile(path.c_str(), song)) {
    LogMessage("LoadMidiFile reports: %s", problem);
    return false;
  }
  // A song that ends at tick 0 would be read from disk again every period.
  if (MidiSongTicks(*song) == 0) {
    FreeMidiSong(song);
    LogMessage("CMidiPlayer::Play : %s has nothing to play", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int ChooseMidiDevice(const std::vector<std::optional<std::string>>& names) {
  for (size_t id = 0; id < names.size(); ++id) {
    if (names[id] && names[id]->find("401") == std::string::npos) return static_cast<int>(id);
  }
  return -1;
}

void SendMidiMessage(MidiPlatform& platform, MidiOut out, int status, int channel, int data1,
                     int data2) {
  uint32_t message = static_cast<uint32_t>(status | channel) | (static_cast<uint32_t>(data1) << 8) |
                     (static_cast<uint32_t>(data2) << 16);
  platform.OutShortMsg(out, message);
}

void SendProgramChange(MidiPlatform& platform, MidiOut out, int channel, int program) {
  SendMidiMessage(platform, out, 0xC0, channel, program, 0);
}

MidiOut OpenMidiOutput(MidiPlatform& platform, int device) {
  MidiOut out = platform.OutOpen(device);
  if (!out) return 0;
  platform.OutReset(out);
  for (int channel = 0; channel < 16; ++channel) {
    SendProgramChange(platform, out, channel, 0);
    platform.Sleep(10);
  }
  return out;
}

void CMidiPlayer::Open(void* window) {
  // Only this thread writes the output, so reading it here needs no lock.
  if (m_output) return;
  m_window = window;
  SelectDevice();
  // Opening takes 160 ms; the lock is not held meanwhile, so a silent song
  // that is still playing keeps its time.
  MidiOut out = OpenMidiOutput(m_platform, m_device);
  std::lock_guard<std::mutex> hold(m_lock);
  m_output = out;
  if (!out) m_device = -2;
}

void CMidiPlayer::SelectDevice() {
  int count = m_platform.OutDeviceCount();
  std::vector<std::optional<std::string>> names(count > 0 ? static_cast<size_t>(count) : 0);
  for (size_t id = 0; id < names.size(); ++id) {
    std::string name;
    if (m_platform.OutDeviceName(static_cast<int>(id), &name)) names[id] = name;
  }
  m_device = ChooseMidiDevice(names);
}

void CMidiPlayer::Play(const char* path) {
  std::string file;
  if (path) {
    file = path;
  } else {
    std::lock_guard<std::mutex> hold(m_lock);
    file = m_path;
  }
  // Loaded before taking the lock: a failed load leaves the playing song alone
  // and a slow disk never holds up the timer.
  MidiSong fresh = {};
  if (!LoadPlayable(file, &fresh)) return;
  std::lock_guard<std::mutex> hold(m_lock);
  if (path) m_path = file;
  StartSong(fresh);
}

void CMidiPlayer::StartSong(const MidiSong& fresh) {
  StopTimerLocked();
  FreeMidiSong(&m_song);
  m_song = fresh;
  m_timerPeriod = m_platform.TimerPeriodMin();
  Rewind();
  m_platform.TimerBeginPeriod(m_timerPeriod);
  m_timerRunning = 1;
  m_timerKilled = 0;
  m_timerId = m_platform.TimerStart(m_timerPeriod, this);
  LogMessage("CMidiPlayer::Play : timer %u period %u after %u periods", m_timerId, m_timerPeriod,
             m_periods);
}

void CMidiPlayer::StopTimer() {
  std::lock_guard<std::mutex> hold(m_lock);
  StopTimerLocked();
}

void CMidiPlayer::StopTimerLocked() {
  if (!m_timerRunning) return;
  // Safe under the lock: a tick that is running meanwhile finds the lock
  // taken and returns at once, so a kill that waits for it cannot deadlock.
  if (!m_timerKilled) m_platform.TimerKill(m_timerId);
  m_platform.TimerEndPeriod(m_timerPeriod);
  if (m_output) m_platform.OutReset(m_output);
  m_platform.Sleep(10);
  m_timerRunning = 0;
  m_timerKilled = 0;
  LogMessage("CMidiPlayer::StopTimer : timer %u stopped after %u periods", m_timerId, m_periods);
}

void CMidiPlayer::Close() {
  std::lock_guard<std::mutex> hold(m_lock);
  // The timer and the song go even when no output could be opened, so a
  // silent song does not keep the timer running while the program is inactive.
  StopTimerLocked();
  if (m_output) {
    m_platform.OutClose(m_output);
    m_output = 0;
  }
  FreeMidiSong(&m_song);
}

void CMidiPlayer::TimerTick(uint32_t id) {
  std::unique_lock<std::mutex> hold(m_lock, std::try_to_lock);
  if (!hold.owns_lock()) return;  // the window thread is stopping or replacing the song
  // A late tick of a timer that has been killed.
  if (!m_timerRunning || m_timerKilled || id != m_timerId) return;
  ++m_periods;
  if (StepPeriod() > 0) return;
  // Every track has ended: the file is read again and played from its start.
  // Only here does a tick touch a file (and the log, which is off in the
  // shipped program).
  m_platform.TimerKill(id);
  m_timerKilled = 1;
  MidiSong fresh = {};
  if (!LoadPlayable(m_path, &fresh)) return;  // the timer stays dead, the old song kept
  StartSong(fresh);
}

bool CMidiPlayer::TimerRunning() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_timerRunning && !m_timerKilled;
}

uint32_t CMidiPlayer::PeriodsPlayed() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_periods;
}

uint32_t CMidiPlayer::TimerId() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_timerId;
}

void CMidiPlayer::Rewind() {
  m_song.tempo = kDefaultTempo;
  for (int i = 0; i < m_song.trackCount; ++i) {
    MidiTrack& track = m_song.tracks[i];
    track.cursor = track.data;
    track.deltaLoaded = 0;
    track.ended = 0;
    track.wait = 0.0;
  }
}

namespace {

// The scan has shown every event up to End of Track lies inside the data; the
// reads are still bounded, and a read past the end would end the track.
int32_t NextDelta(MidiTrack& track) {
  int32_t delta = ReadVarLen(&track.cursor, track.data + track.dataLength);
  return delta < 0 ? 0 : delta;
}

}  // namespace

int CMidiPlayer::StepPeriod() {
  int active = 0;
  for (int i = 0; i < m_song.trackCount; ++i) {
    MidiTrack& track = m_song.tracks[i];
    if (track.ended) continue;
    ++active;
    if (!track.deltaLoaded) {
      track.wait = NextDelta(track);
      track.deltaLoaded = 1;
    } else {
      // Read per track: a tempo change applies to the tracks after it at once.
      double ticks = 1000.0 * m_timerPeriod * m_song.division / m_song.tempo;
      track.wait -= ticks;
    }
    // The margin absorbs the rounding of many subtractions, so an event that
    // falls exactly on a period boundary sounds in that period.
    while (track.wait <= kDueMargin) {
      if (ProcessEvent(i)) {
        --active;
        break;
      }
      // The remainder carries, so rounding never accumulates.
      track.wait += NextDelta(track);
    }
  }
  return active;
}

int CMidiPlayer::ProcessEvent(int index) {
  MidiTrack& track = m_song.tracks[index];
  const uint8_t* end = track.data + track.dataLength;
  const uint8_t** cursor = &track.cursor;
  int first = ReadMidiByte(cursor, end);
  if (first < 0) {
    track.ended = 1;
    return track.ended;
  }
  if (first == 0xFF) {
    int type = ReadMidiByte(cursor, end);
    int32_t length = type == 0x2F || type < 0 ? -1 : ReadVarLen(cursor, end);
    if (length < 0) {
      track.ended = 1;  // End of Track; nothing more is read from this track
      return track.ended;
    }
    const uint8_t* body = *cursor;
    // A Set Tempo too short to hold a tempo, or a tempo of 0, changes nothing.
    if (type == 0x51 && length >= 3 && length <= end - body) {
      int32_t tempo = (body[0] << 16) | (body[1] << 8) | body[2];
      if (tempo > 0) m_song.tempo = tempo;
    }
    *cursor = length > end - body ? end : body + length;
    return track.ended;
  }
  if (first == 0xF0 || first == 0xF7) {
    int32_t length = ReadVarLen(cursor, end);
    const uint8_t* body = *cursor;
    *cursor = length < 0 || length > end - body ? end : body + length;
    return track.ended;
  }
  int data1 = first;
  if (first >= 0x80) {
    track.runningStatus = static_cast<uint8_t>(first);
    data1 = ReadMidiByte(cursor, end);
  }
  int data2 = 0;
  int kind = track.runningStatus >> 4;
  if (kind != 0xC && kind != 0xD) data2 = ReadMidiByte(cursor, end);
  if (data1 < 0 || data2 < 0) {
    track.ended = 1;
    return track.ended;
  }
  // Data before any status byte in the track is consumed but has nothing to send.
  if (track.runningStatus) {
    m_platform.OutShortMsg(m_output, static_cast<uint32_t>(track.runningStatus) |
                                         (static_cast<uint32_t>(data1) << 8) |
                                         (static_cast<uint32_t>(data2) << 16));
  }
  return track.ended;
}
