#pragma once
// The Linux process that runs the program's exe under Wine, and what it
// costs: found by the environment this test gave it, so a copy of the
// program that another test run started on the same machine is never taken.
#include <dirent.h>
#include <sys/types.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace e2e_music {

inline std::string ProcFile(pid_t pid, const char* name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The process whose command line starts with `exe` and whose environment
// holds `entry` (such as "WINEPREFIX=/tmp/..."); -1 when there is none.
inline pid_t WineExeProcess(const std::string& exe, const std::string& entry) {
  pid_t found = -1;
  DIR* proc = opendir("/proc");
  while (dirent* item = proc ? readdir(proc) : nullptr) {
    const pid_t pid = std::atoi(item->d_name);
    if (pid <= 0 || ProcFile(pid, "cmdline").rfind(exe, 0) != 0) continue;
    const std::string env = ProcFile(pid, "environ");
    if (env.find('\0' + entry + '\0') != std::string::npos || env.rfind(entry + '\0', 0) == 0)
      found = pid;
  }
  if (proc) closedir(proc);
  return found;
}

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
