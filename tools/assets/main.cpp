// Generates every picture, sound, the music and the six colouring pages.
//   tintalo-assets ASSETS_DIR DIST_DIR        write all assets
//   tintalo-assets --sheet ASSETS_DIR DIST_DIR OUT.png
//                                             contact sheet of what was written
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "catalog.h"
#include "makers.h"
#include "music/music_control.h"
#include "page/page_file.h"

using namespace assetgen;

namespace {

bool Generate(const std::string& assets, const std::string& dist) {
  std::error_code ec;
  std::filesystem::create_directories(assets, ec);
  const std::string pageFolder = dist + "/" + kPageFolder;
  std::filesystem::create_directories(pageFolder, ec);
  bool ok = true, changed = false;
  auto write = [&](const std::string& path, const Bytes& data) {
    if (!WriteIfChanged(path, data, &changed)) {
      std::fprintf(stderr, "tintalo-assets: cannot write %s\n", path.c_str());
      ok = false;
    }
  };

  PictureSet pictures;
  MakeFurniture(&pictures);
  MakeScreens(&pictures);
  for (const PictureInfo& info : AllPictures()) {
    auto it = pictures.find(info.file);
    if (it == pictures.end() || it->second->width() != info.width ||
        it->second->height() != info.height) {
      std::fprintf(stderr, "tintalo-assets: %s missing or of the wrong size\n", info.file.c_str());
      ok = false;
      continue;
    }
    write(assets + "/" + info.file, EncodeBmp24(it->second->surface()));
  }
  write(assets + "/EditCursor.cur", MakeCursor());
  write(assets + "/TINTALOIcon.ico", MakeIcon());
  for (int id = 1; id <= kWaveCount; ++id)
    write(assets + "/" + WaveFile(id), EncodeWav(WaveFormat(id).bits, MakeWave(id)));
  write(dist + "/" + kMusicFileName, MakeMusic());
  for (int i = 0; i < kPageCount; ++i)
    write(pageFolder + "/" + PageFileBaseName(i), EncodeOneBitPage(MakePage(i)));

  // The resource compile depends on this stamp, so it reruns only after a
  // change to something it embeds.
  const std::string stamp = assets + "/assets.stamp";
  if (changed || !std::filesystem::exists(stamp)) {
    std::filesystem::remove(stamp, ec);
    write(stamp, Bytes{'o', 'k', '\n'});
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--sheet") == 0)
    return WriteContactSheet(argv[2], argv[3], argv[4]) ? 0 : 1;
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: %s ASSETS_DIR DIST_DIR\n       %s --sheet ASSETS_DIR DIST_DIR OUT.png\n",
                 argv[0], argv[0]);
    return 2;
  }
  return Generate(argv[1], argv[2]) ? 0 : 1;
}
