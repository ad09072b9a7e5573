#include "running.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include <cstring>

#include "base/app_ids.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "page/page_titles.h"

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

#ifndef _WIN32
// The program's file name at the end of a command line's first word, which
// Wine sets to the exe's path as it was given (a Windows or a Unix path).
bool NamesTheProgram(const std::string& first) {
  const size_t cut = first.find_last_of("\\/");
  const std::string name = Lower(cut == std::string::npos ? first : first.substr(cut + 1));
  return name == "tintalo14.exe" || name == "tintalo14-test.exe";
}
#endif

}  // namespace

bool ProgramHasPagesOpen(const std::string& pageFolder, const std::string& procRoot) {
#ifdef _WIN32
  (void)procRoot;
  std::error_code ec;
  fs::path folder = fs::absolute(fs::u8path(pageFolder), ec).lexically_normal();
  if (!folder.has_filename()) folder = folder.parent_path();
  if (Lower(folder.filename().u8string()) != "savetintalo14") return false;
  char name[64];
  std::strcpy(name, kMainClassName);
  std::strcat(name, "S");
  std::strcat(name, kMutexSuffix);
  HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, name);
  if (mutex) {
    CloseHandle(mutex);
    return true;
  }
  // A mutex that exists but may not be opened still says the program runs.
  return GetLastError() == ERROR_ACCESS_DENIED;
#else
  std::error_code ec;
  const fs::path target = fs::u8path(pageFolder);
  for (const fs::directory_entry& entry : fs::directory_iterator(procRoot, ec)) {
    const std::string pid = entry.path().filename().string();
    if (pid.empty() || !std::all_of(pid.begin(), pid.end(), ::isdigit)) continue;
    struct stat info;
    if (stat(entry.path().c_str(), &info) != 0 || info.st_uid != getuid()) continue;
    std::ifstream cmdline(entry.path() / "cmdline", std::ios::binary);
    std::string first;
    if (!std::getline(cmdline, first, '\0') || !NamesTheProgram(first)) continue;
    std::error_code cwdError;
    const fs::path cwd = fs::read_symlink(entry.path() / "cwd", cwdError);
    // A process of ours whose folder cannot be read might be the one; one
    // that has just ended is not.
    if (cwdError) {
      if (cwdError == std::errc::no_such_file_or_directory) continue;
      return true;
    }
    std::error_code same;
    if (fs::equivalent(cwd / kPageFolder, target, same) && !same) return true;
  }
  return false;
#endif
}
