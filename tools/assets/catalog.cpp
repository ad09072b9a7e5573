#include "catalog.h"

#include <cstdio>

namespace assetgen {

std::string TabFile(int id) { return "tab" + std::to_string(id) + ".bmp"; }
std::string SwatchFile(int id) { return "swatch" + std::to_string(id) + ".bmp"; }
std::string WaveFile(int id) {
  char name[16];
  std::snprintf(name, sizeof name, "wave%02d.wav", id);
  return name;
}

std::vector<PictureInfo> AllPictures() {
  std::vector<PictureInfo> list = {
      {"TopBottomBorder", "TopBottomBorder.bmp", 1024, 180},
      {"LeftRightBorder", "LeftRightBorder.bmp", 180, 588},
      {"Titles", "Titles.bmp", 196, 2040},
      {"QuitBtn", "QuitBtn.bmp", 128, 50},
      {"QuitBtnDn", "QuitBtnDn.bmp", 128, 50},
      {"InfoBtn", "InfoBtn.bmp", 128, 50},
      {"InfoBtnDn", "InfoBtnDn.bmp", 128, 50},
      {"PrintBtn", "PrintBtn.bmp", 64, 60},
      {"PrintBtnDn", "PrintBtnDn.bmp", 64, 60},
      {"ClearBtn", "ClearBtn.bmp", 64, 60},
      {"ClearBtnDn", "ClearBtnDn.bmp", 64, 60},
      {"UpBtn", "UpBtn.bmp", 64, 60},
      {"UpBtnDn", "UpBtnDn.bmp", 64, 60},
      {"DownBtn", "DownBtn.bmp", 64, 60},
      {"DownBtnDn", "DownBtnDn.bmp", 64, 60},
      {"OKButtonUp", "OKButtonUp.bmp", 128, 50},
      {"OKButtonDown", "OKButtonDown.bmp", 128, 50},
      {"QuitBtnUpEnd", "QuitBtnUpEnd.bmp", 124, 52},
      {"QuitBtnDnEnd", "QuitBtnDnEnd.bmp", 124, 52},
      {"IntroScr", "IntroScr.bmp", 460, 468},
      {"DotPattern", "DotPattern.bmp", 8, 8},
      {"AboutTextFrame", "AboutTextFrame.bmp", 360, 360},
      {"EndingScrn", "EndingScrn.bmp", 1024, 768},
  };
  for (int i = 0; i < kGroupCount; ++i)
    list.push_back(
        {std::to_string(kGroupTabResourceFirst + i), TabFile(kGroupTabResourceFirst + i), 60, 130});
  for (int i = 0; i < kColourCount; ++i)
    list.push_back(
        {std::to_string(kSwatchResourceFirst + i), SwatchFile(kSwatchResourceFirst + i), 128, 64});
  return list;
}

WaveInfo WaveFormat(int id) {
  // Lengths in samples at 22050 Hz.
  if (id >= 1 && id <= 4) return {16, 9922, false};  // 0.45 s
  if (id >= 5 && id <= 34) {
    // Spread evenly over 0.42 to 0.47 s so no two neighbours end alike.
    int samples = 9261 + ((id - 5) * 1102) / 29;
    return {8, samples, false};
  }
  if (id == 35 || id == 36) return {16, 1102, true};  // 0.05 s loops
  if (id == 37) return {16, 9040, false};             // 0.41 s
  return {16, 2315, false};                           // 38: 0.105 s
}

}  // namespace assetgen
