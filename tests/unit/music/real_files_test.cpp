// Real MIDI files from Debian packages, read by the program's loader and
// sequencer and by the independent reader midicsv: both accept them, the
// channel events agree, and each event sounds when midicsv's ticks and tempos
// say it should, quantised to the period.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/csv_fields.h"
#include "common/file_bytes.h"
#include "common/work_folder.h"
#include "midi_bytes.h"

namespace {

std::string Output(const std::string& command, int* status = nullptr) {
  std::string out;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  int rc = pclose(pipe);
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

std::vector<std::string> PackageMidiFiles() {
  std::vector<std::string> files;
  std::istringstream list(Output("dpkg -L mma openttd-openmsx 2>/dev/null"));
  std::string line;
  while (std::getline(list, line)) {
    if (line.size() > 4) {
      std::string tail = line.substr(line.size() - 4);
      std::transform(tail.begin(), tail.end(), tail.begin(), ::tolower);
      if (tail == ".mid") files.push_back(line);
    }
  }
  return files;
}

using Message = std::vector<int>;

struct Reference {
  int format = -1, tracks = -1, division = 0;
  std::vector<std::pair<long, Message>> events;  // tick, bytes
  std::vector<std::pair<long, long>> tempos;     // tick, microseconds per quarter note
};

Reference ReadCsv(const std::string& file) {
  Reference ref;
  std::istringstream csv(Output("midicsv " + Quote(file)));
  std::string line;
  std::vector<std::pair<std::pair<long, int>, long>> tempos;
  while (std::getline(csv, line)) {
    std::vector<std::string> f = testcommon::CsvFields(line);
    if (f.size() < 3) continue;
    int track = std::stoi(f[0]);
    long tick = std::stol(f[1]);
    const std::string& type = f[2];
    auto n = [&](size_t i) { return std::stoi(f.at(i)); };
    if (type == "Header") {
      ref.format = n(3), ref.tracks = n(4), ref.division = n(5);
    } else if (type == "Tempo") {
      tempos.push_back({{tick, track}, std::stol(f.at(3))});
    } else if (type == "Note_on_c") {
      ref.events.push_back({tick, {0x90 | n(3), n(4), n(5)}});
    } else if (type == "Note_off_c") {
      ref.events.push_back({tick, {0x80 | n(3), n(4), n(5)}});
    } else if (type == "Poly_aftertouch_c") {
      ref.events.push_back({tick, {0xA0 | n(3), n(4), n(5)}});
    } else if (type == "Control_c") {
      ref.events.push_back({tick, {0xB0 | n(3), n(4), n(5)}});
    } else if (type == "Program_c") {
      ref.events.push_back({tick, {0xC0 | n(3), n(4)}});
    } else if (type == "Channel_aftertouch_c") {
      ref.events.push_back({tick, {0xD0 | n(3), n(4)}});
    } else if (type == "Pitch_bend_c") {
      ref.events.push_back({tick, {0xE0 | n(3), n(4) & 0x7F, n(4) >> 7}});
    }
  }
  std::stable_sort(tempos.begin(), tempos.end());
  for (const auto& t : tempos) ref.tempos.push_back({t.first.first, t.second});
  return ref;
}

// The time of a tick by the tempo map, and how far the sequencer may be off
// there: one period of quantisation, plus, for each tempo change before it,
// the ticks of up to one period counted at the old rate instead of the new
// one (the sequencer applies a tempo from the period in which it is read).
struct Expected {
  double ms;
  double slack;
};

Expected TimeOf(const Reference& ref, long tick, int period) {
  double ms = 0, tickError = 0;
  long last = 0, tempo = 500000, slowest = tempo;
  for (const auto& t : ref.tempos) {
    // A change at the event's own tick still alters the period it falls in.
    if (t.first > tick) break;
    double oldRate = ref.division * 1000.0 / tempo, newRate = ref.division * 1000.0 / t.second;
    tickError += period * std::fabs(oldRate - newRate);
    slowest = std::max(slowest, t.second);
    if (t.first < tick) {
      ms += (t.first - last) * double(tempo) / ref.division / 1000.0;
      last = t.first;
      tempo = t.second;
    }
  }
  ms += (tick - last) * double(tempo) / ref.division / 1000.0;
  // Ticks converted to time at the slowest rate met so far: an upper bound.
  return {ms, period + tickError * slowest / ref.division / 1000.0};
}

class RealFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { files_ = PackageMidiFiles(); }
  static std::vector<std::string> files_;
};
std::vector<std::string> RealFiles::files_;

TEST_F(RealFiles, BothPackagesShipFiles) {
  int mma = 0, openmsx = 0;
  for (const std::string& f : files_) {
    mma += f.find("mma") != std::string::npos;
    openmsx += f.find("openttd") != std::string::npos;
  }
  EXPECT_GT(mma, 10);
  EXPECT_GT(openmsx, 10);
}

TEST_F(RealFiles, TheLoaderAcceptsThemAsMidicsvDoes) {
  for (const std::string& file : files_) {
    Reference ref = ReadCsv(file);
    ASSERT_GE(ref.format, 0) << "midicsv refused " << file;
    char want[96];
    std::snprintf(want, sizeof want, "ok format %d tracks %d division %d\n", ref.format, ref.tracks,
                  ref.division);
    const std::string out = Output(std::string(TINTALO_MIDI_TOOL) + " check " + Quote(file));
    EXPECT_EQ(out.substr(0, out.find('\n') + 1), want) << file;
    EXPECT_NE(out.find("\nlength "), std::string::npos) << out;
  }
}

TEST_F(RealFiles, EventsMatchMidicsvInCountAndTime) {
  for (int period : {1, 10}) {
    for (const std::string& file : files_) {
      Reference ref = ReadCsv(file);
      std::map<Message, std::vector<Expected>> want;
      for (const auto& e : ref.events) want[e.second].push_back(TimeOf(ref, e.first, period));
      std::map<Message, std::vector<double>> got;
      std::istringstream out(Output(std::string(TINTALO_MIDI_TOOL) + " events " + Quote(file) +
                                    " --period " + std::to_string(period)));
      std::string line;
      size_t count = 0;
      while (std::getline(out, line)) {
        std::istringstream in(line);
        double ms;
        in >> ms;
        Message m;
        std::string hex;
        while (in >> hex) m.push_back(std::stoi(hex, nullptr, 16));
        got[m].push_back(ms);
        ++count;
      }
      ASSERT_EQ(count, ref.events.size()) << file;
      // Messages with the same bytes are paired in time order.
      double worst = 0;
      for (auto& [message, times] : want) {
        std::vector<double>& sent = got[message];
        ASSERT_EQ(sent.size(), times.size()) << file;
        std::sort(times.begin(), times.end(),
                  [](const Expected& a, const Expected& b) { return a.ms < b.ms; });
        std::sort(sent.begin(), sent.end());
        for (size_t i = 0; i < sent.size(); ++i) {
          double off = std::fabs(sent[i] - times[i].ms);
          EXPECT_LE(off, times[i].slack + 1e-6) << file << " period " << period << ": sent at "
                                                << sent[i] << " ms, due at " << times[i].ms;
          worst = std::max(worst, off / period);
        }
      }
      RecordProperty("worst", std::to_string(worst));
    }
  }
}

// No Debian package ships RMID, format 2 or SMPTE files; these are made here.
TEST(HandMadeFiles, CheckReportsThemThroughTheTool) {
  testcommon::TempFolder dir("tintalo-handmade");
  Bytes track = Track({{0, {0x90, 60, 1}}, {96, {0x80, 60, 0}}, {0, kEndOfTrack}});
  Bytes silent = Track({{0, kEndOfTrack}});
  // What check says (stdout, then stderr after the file's name) and whether
  // events agrees that the program plays the file.
  struct Made {
    const char* name;
    Bytes bytes;
    std::string out, err;
    int status;
  } made[] = {
      {"rmid.mid", Rmid(Smf(1, 96, {track, track})),
       "ok format 1 tracks 2 division 96\nlength 0:00.500 (500 ms), then it starts again\n", "",
       0},
      {"format2.mid", Smf(2, 96, {track, track}), "",
       ": The format of this MIDI file is not supported by this program.\n", 1},
      {"smpte.mid", Smf(1, 0xE250, {track}), "",
       ": The SMPTE time codes used in this file are not supported by this program.\n", 1},
      {"silent.mid", Smf(1, 96, {silent}), "", " ends at tick 0, so the program does not play it\n",
       1},
  };
  for (const Made& m : made) {
    std::string path = dir.File(m.name);
    ASSERT_TRUE(WriteBytes(path, m.bytes));
    int status = -1;
    const std::string errFile = dir.File("err.txt");
    EXPECT_EQ(Output(std::string(TINTALO_MIDI_TOOL) + " check " + Quote(path) + " 2>" +
                         Quote(errFile),
                     &status),
              m.out);
    EXPECT_EQ(status, m.status) << m.name;
    const testcommon::Bytes errBytes = testcommon::ReadBytes(errFile);
    const std::string err(errBytes.begin(), errBytes.end());
    EXPECT_EQ(err, m.err.empty() ? "" : "tintalo-midi: " + path + m.err) << m.name;
    int eventsStatus = -1;
    Output(std::string(TINTALO_MIDI_TOOL) + " events " + Quote(path) + " 2>/dev/null",
           &eventsStatus);
    EXPECT_EQ(eventsStatus, m.status) << m.name << ": events and check disagree";
  }
  // Conventions: help and version on stdout, wrong use 2.
  int status = -1;
  EXPECT_NE(Output(std::string(TINTALO_MIDI_TOOL) + " --help", &status).find("Exit status:"),
            std::string::npos);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Output(std::string(TINTALO_MIDI_TOOL) + " --version", &status).rfind("tintalo-midi ", 0),
            0u);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Output(std::string(TINTALO_MIDI_TOOL) + " play x.mid 2>/dev/null", &status), "");
  EXPECT_EQ(status, 2);
  // The RMID file plays like the bare file inside it.
  std::string bare = dir.File("bare.mid"), rmid = dir.File("r.mid");
  ASSERT_TRUE(WriteBytes(bare, Smf(1, 96, {track, track})));
  ASSERT_TRUE(WriteBytes(rmid, Rmid(Smf(1, 96, {track, track}))));
  std::string events = Output(std::string(TINTALO_MIDI_TOOL) + " events " + Quote(bare));
  EXPECT_EQ(events, "0 90 3C 01\n0 90 3C 01\n500 80 3C 00\n500 80 3C 00\n");
  EXPECT_EQ(Output(std::string(TINTALO_MIDI_TOOL) + " events " + Quote(rmid)), events);
}

}  // namespace
