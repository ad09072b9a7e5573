// The background tune: an original, cheerful piece in C major at 112 beats
// a minute, 40 bars (about 86 s), in the form A B A C A. Format 1: a tempo
// track, then melody (marimba), accompaniment (nylon guitar), bass, drums on
// channel 10 and bells. Every track ends on the same tick, the last notes
// stop before it, and the song begins on its first beat, so it loops without
// a gap or a hanging note.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "makers.h"

namespace assetgen {

namespace {

constexpr int kPpq = 480;
constexpr int kBar = 4 * kPpq;
constexpr int kTempo = 535714;  // microseconds per quarter note: 112 a minute

struct Event {
  int tick;
  int order;  // note-offs before note-ons on the same tick
  std::vector<uint8_t> bytes;
};

class Track {
 public:
  void Meta(int tick, uint8_t type, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> b = {0xFF, type, static_cast<uint8_t>(data.size())};
    b.insert(b.end(), data.begin(), data.end());
    events_.push_back({tick, 0, b});
  }
  void Name(const std::string& name) {
    Meta(0, 0x03, std::vector<uint8_t>(name.begin(), name.end()));
  }
  void Channel(int tick, uint8_t status, uint8_t a, int b = -1) {
    std::vector<uint8_t> bytes = {status, a};
    if (b >= 0) bytes.push_back(static_cast<uint8_t>(b));
    events_.push_back({tick, 1, bytes});
  }
  void Note(int channel, int tick, int length, int key, int velocity) {
    events_.push_back({tick,
                       2,
                       {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(key),
                        static_cast<uint8_t>(velocity)}});
    events_.push_back(
        {tick + length, 0, {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(key), 64}});
  }
  std::vector<uint8_t> Encode(int endTick) {
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
      return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<uint8_t> out;
    int now = 0;
    auto delta = [&](int tick) {
      uint32_t v = static_cast<uint32_t>(tick - now);
      now = tick;
      uint8_t buf[5];
      int n = 0;
      buf[n++] = v & 0x7F;
      while (v >>= 7) buf[n++] = 0x80 | (v & 0x7F);
      while (n) out.push_back(buf[--n]);
    };
    for (const Event& e : events_) {
      if (e.tick > endTick) {
        std::fprintf(stderr, "tintalo-assets: music event after the end\n");
        std::exit(1);
      }
      delta(e.tick);
      out.insert(out.end(), e.bytes.begin(), e.bytes.end());
    }
    delta(endTick);
    out.insert(out.end(), {0xFF, 0x2F, 0x00});
    return out;
  }

 private:
  std::vector<Event> events_;
};

// "C5e E5q. rq": note name, octave, length (w h q e s, a dot adds half).
int Key(const std::string& tok) {
  static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  int k = base[tok[0] - 'A'];
  size_t i = 1;
  if (tok[i] == '#') ++k, ++i;
  if (tok[i] == 'b') --k, ++i;
  return 12 * (tok[i] - '0' + 1) + k;
}
int Length(const std::string& tok) {
  size_t i = tok.find_first_of("whqes");
  int len = 0;
  switch (tok[i]) {
    case 'w':
      len = 4 * kPpq;
      break;
    case 'h':
      len = 2 * kPpq;
      break;
    case 'q':
      len = kPpq;
      break;
    case 'e':
      len = kPpq / 2;
      break;
    default:
      len = kPpq / 4;
      break;
  }
  if (i + 1 < tok.size() && tok[i + 1] == '.') len += len / 2;
  return len;
}

// Phrases of the tune, one bar per string; each bar must add up to 4 beats.
const char* const kA[8] = {
    "C5e E5e G5q G5q E5q", "A5q G5e F5e E5h", "D5e E5e F5q D5q B4q", "C5q E5q G5h",
    "C5e E5e G5q G5q C6q", "A5q C6e A5e G5h", "F5e E5e D5q G5q B4q", "C5h. rq"};
const char* const kB[8] = {
    "A5q A5e G5e E5q C5q", "F5q F5e E5e D5h", "G5q G5e F5e D5q B4q", "C5e D5e E5q G5h",
    "A5q B5e C6e A5q E5q", "F5q A5q C6h",     "D6e C6e B5q A5q B5q", "G5h. rq"};
const char* const kC[8] = {"A5e A5e A5e G5e F5q A5q", "G5e G5e G5e F5e E5q G5q",
                           "F5e F5e F5e E5e D5q F5q", "E5q D5q G4h",
                           "A5e A5e A5e G5e F5q C6q", "G5e G5e G5e A5e G5q E5q",
                           "F5q E5q D5q F5q",         "G5q F5q E5q D5q"};
const char* const kEnd = "C5h rh";

// Chords bar by bar: root key (bass octave) and whether it is minor.
struct Chord {
  int root;
  bool minor;
};
const Chord C{48, false}, F{41, false}, G{43, false}, Am{45, true}, Dm{50, true};
const Chord kChordsA[8] = {C, F, G, C, C, F, G, C};
const Chord kChordsB[8] = {Am, F, G, C, Am, F, G, G};
const Chord kChordsC[8] = {F, C, Dm, G, F, C, Dm, G};

// channel 0 plays the tune; an echo on another channel doubles it an octave
// up, softly.
void MelodyBar(Track& t, int bar, const std::string& text, int channel = 0, int shift = 0,
               int softer = 0) {
  std::istringstream in(text);
  std::string tok;
  int at = bar * kBar;
  const int end = at + kBar;
  while (in >> tok) {
    int len = Length(tok);
    if (tok[0] != 'r') {
      int beat = (at % kBar) / kPpq;
      int velocity = (at % kPpq == 0) ? (beat % 2 == 0 ? 96 : 84) : 76;
      t.Note(channel, at, len * 9 / 10, Key(tok) + shift, velocity - softer);
    }
    at += len;
  }
  if (at != end) {
    std::fprintf(stderr, "tintalo-assets: bar %d of the melody has the wrong length\n", bar + 1);
    std::exit(1);
  }
}

// Bells ring the chord's third and fifth above the tune in the middle
// sections, two half notes a bar.
void BellsBar(Track& bells, int bar, Chord c) {
  int root = c.root;
  while (root < 79) root += 12;
  const int third = root + (c.minor ? 3 : 4), fifth = root + 7;
  bells.Note(3, bar * kBar, kPpq * 2 - 60, third, 44);
  bells.Note(3, bar * kBar + 2 * kPpq, kPpq * 2 - 60, fifth, 40);
}

void AccompanimentBar(Track& guitar, Track& bass, int bar, Chord c, bool last) {
  const int t0 = bar * kBar;
  // Chord tones in the guitar's middle octave.
  int root = c.root;
  while (root < 55) root += 12;
  const int third = root + (c.minor ? 3 : 4), fifth = root + 7, top = root + 12;
  const int pattern[8] = {root, fifth, third, fifth, top, fifth, third, fifth};
  if (last) {
    for (int k : {root, third, fifth}) guitar.Note(1, t0, kPpq * 2, k, 62);
    bass.Note(2, t0, kPpq * 2, c.root, 84);
    return;
  }
  for (int i = 0; i < 8; ++i)
    guitar.Note(1, t0 + i * kPpq / 2, kPpq / 2 - 20, pattern[i], i % 2 ? 52 : 62);
  const int line[4] = {c.root, c.root + 7, c.root + 12, c.root + 7};
  for (int i = 0; i < 4; ++i) bass.Note(2, t0 + i * kPpq, kPpq - 40, line[i], i == 0 ? 88 : 74);
}

void DrumBar(Track& d, int bar, bool sectionStart, bool sectionEnd, bool last) {
  const int t0 = bar * kBar;
  const int kick = 36, clap = 39, hat = 42, crash = 49, tomHigh = 48, tomLow = 45;
  if (sectionStart) d.Note(9, t0, kPpq, crash, 58);
  if (last) {
    d.Note(9, t0, kPpq, kick, 80);
    d.Note(9, t0 + kPpq, kPpq / 2, hat, 40);
    return;
  }
  d.Note(9, t0, kPpq / 2, kick, 84);
  d.Note(9, t0 + 2 * kPpq, kPpq / 2, kick, 76);
  d.Note(9, t0 + kPpq, kPpq / 2, clap, 56);
  d.Note(9, t0 + 3 * kPpq, kPpq / 2, clap, 56);
  for (int i = 0; i < 8; ++i) {
    if (sectionEnd && i >= 6) continue;
    d.Note(9, t0 + i * kPpq / 2, kPpq / 4, hat, i % 2 ? 30 : 44);
  }
  if (sectionEnd) {
    d.Note(9, t0 + 3 * kPpq, kPpq / 2, tomHigh, 60);
    d.Note(9, t0 + 3 * kPpq + kPpq / 2, kPpq / 2, tomLow, 64);
  }
}

void Setup(Track& t, const char* name, int channel, int program, int volume, int pan) {
  t.Name(name);
  const uint8_t cc = static_cast<uint8_t>(0xB0 | channel);
  if (program >= 0)
    t.Channel(0, static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(program));
  t.Channel(0, cc, 7, volume);
  t.Channel(0, cc, 10, pan);
  t.Channel(0, cc, 91, 40);
}

}  // namespace

Bytes MakeMusic() {
  Track tempo, melody, guitar, bass, drums;
  tempo.Name("Tintalo 14");
  tempo.Meta(0, 0x58, {4, 2, 24, 8});  // 4/4
  tempo.Meta(0, 0x59, {0, 0});         // C major
  tempo.Meta(0, 0x51, {(kTempo >> 16) & 0xFF, (kTempo >> 8) & 0xFF, kTempo & 0xFF});
  Setup(melody, "Melody", 0, 12, 104, 64);        // marimba
  Setup(guitar, "Accompaniment", 1, 24, 78, 44);  // nylon guitar
  Setup(bass, "Bass", 2, 32, 92, 76);             // acoustic bass
  Setup(drums, "Drums", 9, -1, 80, 64);
  Track bells;
  Setup(bells, "Bells", 3, 9, 70, 84);  // glockenspiel

  const char* const* sections[5] = {kA, kB, kA, kC, kA};
  const Chord* chords[5] = {kChordsA, kChordsB, kChordsA, kChordsC, kChordsA};
  int bar = 0;
  for (int s = 0; s < 5; ++s)
    for (int b = 0; b < 8; ++b, ++bar) {
      const bool last = s == 4 && b == 7;
      MelodyBar(melody, bar, last ? kEnd : sections[s][b]);
      AccompanimentBar(guitar, bass, bar, chords[s][b], last);
      DrumBar(drums, bar, b == 0, b == 7, last);
      // Bells join in the middle sections and echo the tune in the last one.
      if (s == 1 || s == 3) BellsBar(bells, bar, chords[s][b]);
      if (s == 4) MelodyBar(bells, bar, last ? kEnd : sections[s][b], 3, 12, 40);
    }
  const int end = bar * kBar;

  std::vector<std::vector<uint8_t>> tracks = {tempo.Encode(end),  melody.Encode(end),
                                              guitar.Encode(end), bass.Encode(end),
                                              drums.Encode(end),  bells.Encode(end)};
  Bytes f = {'M',       'T',        'h', 'd', 0, 0,
             0,         6,          0,   1,   0, static_cast<uint8_t>(tracks.size()),
             kPpq >> 8, kPpq & 0xFF};
  for (const auto& t : tracks) {
    f.insert(f.end(), {'M', 'T', 'r', 'k'});
    Put32BE(f, static_cast<uint32_t>(t.size()));
    f.insert(f.end(), t.begin(), t.end());
  }
  return f;
}

}  // namespace assetgen
