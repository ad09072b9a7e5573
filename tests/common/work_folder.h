#pragma once
// Folders of a test's own: a fresh one under the system's temporary folder,
// and the same as the working folder for as long as it lives. Both go away
// with all they hold, read-only parts included, when the object does.
#include <filesystem>
#include <string>

namespace testcommon {

class TempFolder {
 public:
  // The folder's name starts with `prefix`; throws when no folder can be
  // made, which fails the test that wanted it.
  explicit TempFolder(const std::string& prefix = "tintalo-test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The path of `name` inside the folder.
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A fresh folder that is the working folder until the object goes; the
// working folder before it is put back first.
class WorkFolder : public TempFolder {
 public:
  explicit WorkFolder(const std::string& prefix = "tintalo-test");
  ~WorkFolder();

 private:
  std::filesystem::path previous_;
};

}  // namespace testcommon
