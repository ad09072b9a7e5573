/*
 * Derives the list of bitmaps and the format of each sound from the program's own constants and
 * control tables. AllPictures starts with the named pictures, taking the button pairs from
 * ButtonPicture, and then appends the numbered tabs and swatches. WaveFormat decides by id alone.
 */
#include "catalog.h"

#include <cstdio>

#include "base/layout.h"

namespace assetgen {

std::string TabFile(int id) { return "tab" + std::to_string(id) + ".bmp"; }
std::string SwatchFile(int id) { return "swatch" + std::to_string(id) + ".bmp"; }
// Ids are padded to two digits, so 3 gives wave03.wav.
std::string WaveFile(int id) {
  char name[16];
  std::snprintf(name, sizeof name, "wave%02d.wav", id);
  return name;
}

namespace {

// A command button's up or pressed picture, named and sized by the
// program's control table.
PictureInfo ButtonPicture(int32_t id, bool down) {
  const ButtonDef* button = FindCommandButton(id);
  // The button's position in commandButtons also selects its names, so the two tables must keep
  // the same order. The id has to be one that commandButtons holds.
  const ButtonPictures& names = commandButtonPictures[button - commandButtons];
  const std::string name = down ? names.down : names.up;
  return {name, name + ".bmp", button->width, button->height};
}

}  // namespace

std::vector<PictureInfo> AllPictures() {
  std::vector<PictureInfo> list = {
      {"TopBottomBorder", "TopBottomBorder.bmp", kTopBottomWidth, kTopBottomHeight},
      {"LeftRightBorder", "LeftRightBorder.bmp", kLeftRightWidth, kLeftRightHeight},
      {"Titles", "Titles.bmp", kTitlePlate.width, kTitlesBitmapHeight},
      ButtonPicture(ID_QUIT, false),
      ButtonPicture(ID_QUIT, true),
      ButtonPicture(ID_INFO, false),
      ButtonPicture(ID_INFO, true),
      ButtonPicture(ID_PRINT, false),
      ButtonPicture(ID_PRINT, true),
      ButtonPicture(ID_CLEAR, false),
      ButtonPicture(ID_CLEAR, true),
      ButtonPicture(ID_PAGE_UP, false),
      ButtonPicture(ID_PAGE_UP, true),
      ButtonPicture(ID_PAGE_DOWN, false),
      ButtonPicture(ID_PAGE_DOWN, true),
      ButtonPicture(ID_INTRO_OK, false),
      ButtonPicture(ID_INTRO_OK, true),
      {"QuitBtnUpEnd", "QuitBtnUpEnd.bmp", 124, 52},
      {"QuitBtnDnEnd", "QuitBtnDnEnd.bmp", 124, 52},
      {"IntroScr", "IntroScr.bmp", kIntroPicture.width, kIntroPicture.height},
      {"DotPattern", "DotPattern.bmp", kTileSize, kTileSize},
      {"AboutTextFrame", "AboutTextFrame.bmp", 360, 360},
      {"EndingScrn", "EndingScrn.bmp", kScreenWidth, kScreenHeight},
  };
  // The decimal id serves both as the resource name and as the number in the file name. Each tab
  // bitmap is two tabs high, and each swatch bitmap below is two swatches wide.
  for (int i = 0; i < kGroupCount; ++i)
    list.push_back({std::to_string(kGroupTabResourceFirst + i), TabFile(kGroupTabResourceFirst + i),
                    kTabWidth, 2 * kTabHeight});
  for (int i = 0; i < kColourCount; ++i)
    list.push_back({std::to_string(kSwatchResourceFirst + i), SwatchFile(kSwatchResourceFirst + i),
                    2 * kSwatchSize, kSwatchSize});
  return list;
}

WaveInfo WaveFormat(int id) {
  // Lengths in samples at 22050 Hz.
  if (id >= kFillWaveLow && id <= 4) return {16, 9922, false};  // 0.45 s
  // Id 5 gets 9261 samples and kFillWaveHigh gets 9261 + 1102 = 10363, with integer division in
  // between. kFillWaveHigh must stay above 5, as their difference is the divisor.
  if (id >= 5 && id <= kFillWaveHigh) {
    // Spread evenly over 0.42 to 0.47 s so no two neighbours end alike.
    int samples = 9261 + ((id - 5) * 1102) / (kFillWaveHigh - 5);
    return {8, samples, false};
  }
  if (id == kFillLoopWave || id == kClearLoopWave) return {16, 1102, true};  // 0.05 s loops
  if (id == kClearWave) return {16, 9040, false};                            // 0.41 s
  // Every id not matched above ends here, so a new sound needs its own test before this line.
  return {16, 2315, false};                                                  // the click: 0.105 s
}

}  // namespace assetgen
