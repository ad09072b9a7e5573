#pragma once
// The makers of every asset. Each is deterministic: no clock, no unseeded
// randomness, fonts from fixed files.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "canvas.h"
#include "files.h"

namespace assetgen {

// Pictures keyed by their file name in the assets folder.
using PictureSet = std::map<std::string, std::unique_ptr<Canvas>>;

void MakeFurniture(PictureSet* out);  // frame, titles, buttons, tabs, swatches
void MakeScreens(PictureSet* out);    // intro, about, ending, dot pattern

Bytes MakeCursor();
Bytes MakeIcon();

// Outline mask of page i (page order), kPageWidth*kPageHeight bytes, top row first.
std::vector<uint8_t> MakePage(int index);

// Samples in -1..1 of WAVE resource id, at the length of its WaveFormat.
std::vector<double> MakeWave(int id);

Bytes MakeMusic();

// One PNG showing every picture of the assets folder, for review.
bool WriteContactSheet(const std::string& assetsDir, const std::string& distDir,
                       const std::string& pngPath);

}  // namespace assetgen
