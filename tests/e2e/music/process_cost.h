#pragma once
// What the Linux process that runs the program's exe under Wine costs.
#include <dirent.h>
#include <sys/types.h>

#include <fstream>
#include <string>

namespace e2e_music {

// CPU time of all the process's threads so far, in nanoseconds; -1 when
// the process is gone.
inline long long CpuNanoseconds(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (!dir) return -1;
  long long total = 0;
  while (dirent* item = readdir(dir)) {
    if (item->d_name[0] == '.') continue;
    std::ifstream in(tasks + "/" + item->d_name + "/schedstat");
    long long ns = 0;
    if (in >> ns) total += ns;
  }
  closedir(dir);
  return total;
}

inline int ThreadCount(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (!dir) return -1;
  int n = 0;
  while (dirent* item = readdir(dir)) n += item->d_name[0] != '.';
  closedir(dir);
  return n;
}

}  // namespace e2e_music
