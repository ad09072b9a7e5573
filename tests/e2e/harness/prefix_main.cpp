// Makes (setup) or removes (cleanup) the template Wine prefix of one ctest
// run, which each e2e test copies into a prefix of its own. Its path is
// written to the state folder. No Wine process runs in it once it is made.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "harness.h"

int main(int argc, char** argv) {
  const std::string state = TINTALO_E2E_STATE;
  const std::string pathFile = state + "/prefix-path";
  if (argc == 2 && std::strcmp(argv[1], "setup") == 0) {
    std::string old = e2e::ReadFile(pathFile);
    while (!old.empty() && old.back() == '\n') old.pop_back();
    if (!old.empty() && old.find("tintalo-e2e-prefix-") != std::string::npos) e2e::RemoveTree(old);
    std::filesystem::create_directories(state);
    std::remove(pathFile.c_str());
    std::string dir = e2e::MakeTempDir("tintalo-e2e-prefix-");
    if (dir.empty() || !e2e::CreatePrefix(dir)) {
      e2e::RemoveTree(dir);
      return 1;
    }
    e2e::WriteFile(pathFile, dir + "\n");
    std::printf("e2e: Wine prefix %s\n", dir.c_str());
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "cleanup") == 0) {
    std::string dir = e2e::ReadFile(pathFile);
    while (!dir.empty() && dir.back() == '\n') dir.pop_back();
    if (dir.empty()) return 0;
    e2e::KillWineIn(dir);
    e2e::RemoveServerParent(dir);
    e2e::RemoveTree(dir);
    std::remove(pathFile.c_str());
    return 0;
  }
  std::fprintf(stderr, "usage: %s setup|cleanup\n", argv[0]);
  return 2;
}
