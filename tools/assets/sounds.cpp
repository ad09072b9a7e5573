// The 38 sound effects, synthesised: fill sounds on a C major pentatonic
// scale in several voices (bloops, plucks, marimba, chimes, bubbles, music
// box, little two-note dings), two seamless loops, a whoosh and a click.
#include <algorithm>
#include <cmath>

#include "catalog.h"
#include "makers.h"

namespace assetgen {

namespace {

constexpr double kRate = kSampleRate;

// Fixed-seed noise so every run makes the same sounds.
struct Noise {
  uint32_t state;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 8388608.0 - 1.0;
  }
};

double Note(int semitonesFromC5) { return 523.2511 * std::pow(2.0, semitonesFromC5 / 12.0); }

// Degrees of the pentatonic scale (C D E G A), counted upwards from C5.
double Pentatonic(int degree) {
  static const int steps[5] = {0, 2, 4, 7, 9};
  int octave = degree >= 0 ? degree / 5 : -((4 - degree) / 5);
  int step = degree - octave * 5;
  return Note(12 * octave + steps[step]);
}

// Smooth ends: a short rise from silence and a fade to silence.
void Edges(std::vector<double>& s, int rise, int fall) {
  const int n = static_cast<int>(s.size());
  for (int i = 0; i < rise && i < n; ++i) s[i] *= 0.5 - 0.5 * std::cos(M_PI * i / rise);
  for (int i = 0; i < fall && i < n; ++i) s[n - 1 - i] *= 0.5 - 0.5 * std::cos(M_PI * i / fall);
  if (n) s[0] = s[n - 1] = 0;
}

void RemoveDc(std::vector<double>& s) {
  double x1 = 0, y1 = 0;
  for (double& v : s) {
    double y = v - x1 + 0.997 * y1;
    x1 = v;
    y1 = y;
    v = y;
  }
}

void Normalise(std::vector<double>& s, double peak) {
  double m = 0;
  for (double v : s) m = std::max(m, std::fabs(v));
  if (m > 0)
    for (double& v : s) v *= peak / m;
}

// A tone with a quick attack and an exponential decay, made of partials
// (ratio, level, decay time in seconds).
struct Partial {
  double ratio, level, decay;
};
void AddTone(std::vector<double>& s, int start, double f, const std::vector<Partial>& partials,
             double vibrato = 0) {
  for (size_t i = start; i < s.size(); ++i) {
    double t = (i - start) / kRate;
    double wobble = vibrato * std::sin(2 * M_PI * 5.5 * t) * std::min(1.0, t * 4);
    double attack = std::min(1.0, t / 0.004);
    double v = 0;
    for (const Partial& p : partials)
      v += p.level * std::exp(-t / p.decay) *
           std::sin(2 * M_PI * f * p.ratio * (t + wobble / (2 * M_PI * f)));
    s[i] += attack * v;
  }
}

std::vector<double> Bloop(int n, double f, double rise) {
  // A round sine whose pitch springs up at the start, with a soft octave.
  std::vector<double> s(n);
  double phase = 0, phase2 = 0;
  for (int i = 0; i < n; ++i) {
    double t = i / kRate;
    double freq = f * (1 + rise * (1 - std::exp(-t / 0.035)));
    phase += 2 * M_PI * freq / kRate;
    phase2 += 4 * M_PI * freq / kRate;
    double env = std::min(1.0, t / 0.006) * std::exp(-t / 0.12);
    s[i] = env * (std::sin(phase) + 0.18 * std::sin(phase2));
  }
  return s;
}

std::vector<double> Pluck(int n, double f, uint32_t seed) {
  // Plucked string: a short burst of noise circulating in a damped delay line.
  Noise noise{seed};
  const int period = std::max(2, static_cast<int>(std::lround(kRate / f)));
  std::vector<double> line(period);
  double mean = 0;
  for (double& v : line) mean += (v = noise.Next());
  mean /= period;
  for (double& v : line) v -= mean;
  std::vector<double> s(n);
  int at = 0;
  for (int i = 0; i < n; ++i) {
    int next = (at + 1) % period;
    double v = line[at];
    line[at] = 0.996 * 0.5 * (line[at] + line[next]);
    at = next;
    s[i] = v;
  }
  return s;
}

std::vector<double> Bubble(int n, double f) {
  // A water drop: a sine that sweeps quickly upwards as it fades.
  std::vector<double> s(n);
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    double t = i / kRate;
    double freq = f * (0.6 + 1.6 * (1 - std::exp(-t / 0.06)));
    phase += 2 * M_PI * freq / kRate;
    double env = std::min(1.0, t / 0.003) * std::exp(-t / 0.09);
    s[i] = env * std::sin(phase);
  }
  return s;
}

std::vector<double> FillSound(int id, int n) {
  std::vector<double> s(n, 0.0);
  if (id <= 4) {
    const int degrees[4] = {0, 2, 3, 4};  // C E G A
    s = Bloop(n, Pentatonic(degrees[id - 1]), 0.35 + 0.1 * id);
    return s;
  }
  const int k = id - 5;      // 0..29
  const int voice = k % 6;   // six voices ...
  const int degree = k / 6;  // ... on five notes each
  switch (voice) {
    case 0: {  // plucked string, an octave up
      s = Pluck(n, Pentatonic(degree + 2), 0xC0FFEE + id);
      break;
    }
    case 1: {  // marimba
      AddTone(s, 0, Pentatonic(degree), {{1, 1.0, 0.16}, {3.93, 0.25, 0.03}, {9.2, 0.06, 0.01}});
      break;
    }
    case 2: {  // chime
      AddTone(s, 0, Pentatonic(degree + 3) / 2,
              {{1, 0.8, 0.25}, {2.76, 0.35, 0.12}, {5.40, 0.18, 0.06}, {8.93, 0.08, 0.03}});
      break;
    }
    case 3: {  // bubble
      s = Bubble(n, Pentatonic(degree));
      break;
    }
    case 4: {  // music box with a little vibrato
      AddTone(s, 0, Pentatonic(degree + 5), {{1, 0.9, 0.2}, {2, 0.25, 0.08}, {4, 0.08, 0.03}},
              0.02);
      break;
    }
    default: {  // two-note ding: the note, then the one two steps up
      const double f = Pentatonic(degree);
      AddTone(s, 0, f, {{1, 0.8, 0.09}, {2, 0.2, 0.04}});
      AddTone(s, static_cast<int>(0.11 * kRate), Pentatonic(degree + 2),
              {{1, 0.9, 0.14}, {2, 0.22, 0.05}});
      break;
    }
  }
  return s;
}

// A periodic sum of sines with whole cycles in n samples: repeats seamlessly.
std::vector<double> LoopTone(int n) {
  std::vector<double> s(n);
  const int cycles[3] = {24, 30, 36};  // about 480, 600 and 720 Hz: a soft major chord
  for (int i = 0; i < n; ++i) {
    double t = double(i) / n;
    double tremolo = 0.75 - 0.25 * std::cos(2 * M_PI * t);
    double v = 0;
    for (int c = 0; c < 3; ++c) v += std::sin(2 * M_PI * cycles[c] * t) / (1 + c * 0.4);
    s[i] = tremolo * v;
  }
  return s;
}

std::vector<double> LoopSwish(int n) {
  // Band-limited noise built from whole-cycle partials with fixed random
  // phases, so it too repeats seamlessly; turned to start on a zero crossing.
  Noise noise{0x5EED36};
  std::vector<double> s(n, 0.0);
  for (int k = 20; k <= 160; ++k) {
    double phase = (noise.Next() + 1) * M_PI;
    double level = 1.0 / (1 + std::fabs(k - 60) / 25.0);
    for (int i = 0; i < n; ++i) s[i] += level * std::sin(2 * M_PI * k * i / n + phase);
  }
  int best = 0;
  double bestAbs = 1e9;
  for (int i = 1; i < n; ++i)
    if (s[i - 1] < 0 && s[i] >= 0 && std::fabs(s[i]) < bestAbs) {
      best = i;
      bestAbs = std::fabs(s[i]);
    }
  std::rotate(s.begin(), s.begin() + best, s.end());
  s[0] = 0;
  return s;
}

std::vector<double> Whoosh(int n) {
  // Noise through a band-pass whose centre sweeps up and back down.
  Noise noise{0xB00F37};
  std::vector<double> s(n);
  double low = 0, band = 0;
  for (int i = 0; i < n; ++i) {
    double t = double(i) / n;
    double centre = 300 + 2700 * std::sin(M_PI * std::pow(t, 0.8));
    double f = 2 * std::sin(M_PI * centre / kRate);
    double q = 0.35;
    double x = noise.Next();
    double high = x - low - q * band;
    band += f * high;
    low += f * band;
    double env = std::pow(std::sin(M_PI * t), 2);
    s[i] = env * band;
  }
  return s;
}

std::vector<double> Click(int n) {
  std::vector<double> s(n, 0.0);
  AddTone(s, 0, 1500, {{1, 1.0, 0.012}, {2.1, 0.3, 0.006}});
  return s;
}

}  // namespace

std::vector<double> MakeWave(int id) {
  const WaveInfo info = WaveFormat(id);
  std::vector<double> s;
  if (id <= kFillWaveHigh) {
    s = FillSound(id, info.samples);
  } else if (id == kFillLoopWave) {
    s = LoopTone(info.samples);
  } else if (id == kClearLoopWave) {
    s = LoopSwish(info.samples);
  } else if (id == kClearWave) {
    s = Whoosh(info.samples);
  } else {
    s = Click(info.samples);
  }
  // Loops and the click sound often and for long: they stay softer.
  if (info.loop) {
    Normalise(s, 0.4);
    return s;
  }
  RemoveDc(s);
  Edges(s, 24, static_cast<int>(0.03 * kRate));
  Normalise(s, id == kClickWave ? 0.4 : id == kClearWave ? 0.6 : 0.7);
  return s;
}

}  // namespace assetgen
