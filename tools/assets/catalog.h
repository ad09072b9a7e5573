#pragma once
// Every picture the program embeds, with its size and its file in the assets
// folder. The resource script, the generator and the tests share this list.
#include <string>
#include <vector>

#include "base/waves.h"
#include "page/page_titles.h"
#include "ui/controls.h"

namespace assetgen {

struct PictureInfo {
  std::string resource;  // resource name, or the decimal id of a numbered bitmap
  std::string file;      // file name in the assets folder
  int width;
  int height;
};

// Ids, counts and sizes of the pictures come from the program's own tables
// (ui/controls.h, base/layout.h), so the pictures always match what it loads.

// Of every WAVE sound.
constexpr int kSampleRate = 22050;

// All bitmaps, in the order of the contact sheet.
std::vector<PictureInfo> AllPictures();

std::string TabFile(int id);
std::string SwatchFile(int id);
std::string WaveFile(int id);

// The 51 names of the title strip, row by row (the page tool lists the pages
// by them too).
inline const char* const* const kTitleNames = PageTitleNames;

struct WaveInfo {
  int bits;     // 8 or 16
  int samples;  // length in samples at kSampleRate
  bool loop;    // played with SND_LOOP: must join seamlessly
};
WaveInfo WaveFormat(int id);

}  // namespace assetgen
