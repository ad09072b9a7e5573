#pragma once
// The Linux process that runs the program's exe under Wine, as /proc shows it.
#include <dirent.h>
#include <sys/types.h>

#include <string>

namespace e2e_music {

// How many threads the process has now; -1 when it is gone.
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
