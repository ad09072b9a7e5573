#include "common/work_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace testcommon {

namespace {

// A test may leave folders it made read-only; open them again so that
// remove_all can empty them.
void OpenUp(const fs::path& dir) {
  std::error_code ec;
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec)) OpenUp(it->path());
  }
}

}  // namespace

TempFolder::TempFolder(const std::string& prefix) {
  // Throws, naming the folder, when TMPDIR names one that is not there.
  std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder " + pattern + ": " +
                             std::strerror(errno));
  }
  path_ = name.data();
}

TempFolder::~TempFolder() {
  std::error_code ec;
  OpenUp(path_);
  fs::remove_all(path_, ec);
}

WorkFolder::WorkFolder(const std::string& prefix) : TempFolder(prefix) {
  previous_ = fs::current_path();
  fs::current_path(Path());
}

WorkFolder::~WorkFolder() {
  std::error_code ec;
  fs::current_path(previous_, ec);
}

}  // namespace testcommon
