#include "music/midi_sim.h"

bool SimMidiPlatform::OutDeviceName(int id, std::string* name) {
  if (id < 0 || id >= static_cast<int>(devices.size()) || !devices[id]) return false;
  *name = *devices[id];
  return true;
}

MidiOut SimMidiPlatform::OutOpen(int id) {
  Note(kOpen, 0, static_cast<uint32_t>(id));
  return openFails ? 0 : nextOut_++;
}

uint32_t SimMidiPlatform::TimerStart(uint32_t period, CMidiPlayer* player) {
  uint32_t id = nextId_++;
  Note(kStart, 0, id);
  live_ = id;
  livePeriod_ = period;
  player_ = player;
  return id;
}

void SimMidiPlatform::TimerKill(uint32_t id) {
  Note(kKill, 0, id);
  if (id == live_) live_ = 0;
}

bool SimMidiPlatform::Tick() {
  if (!live_) return false;
  now_ += livePeriod_;
  player_->TimerTick(live_);
  return true;
}

int SimMidiPlatform::Count(Kind kind) const {
  int n = 0;
  for (const Call& call : calls) n += call.kind == kind;
  return n;
}

std::vector<uint32_t> SimMidiPlatform::Messages() const {
  std::vector<uint32_t> out;
  for (const Call& call : calls) {
    if (call.kind == kShortMsg) out.push_back(call.value);
  }
  return out;
}

void SimMidiPlatform::Note(Kind kind, MidiOut out, uint32_t value) {
  if (record) calls.push_back({kind, now_, out, value});
}
