#pragma once
// The music controller's rules: music plays only while the program is the
// active application, and only once the program entry has made its first start.
#include <cstddef>
#include <cstdint>

class CMidiPlayer;

// The music file, in the program's working folder.
constexpr char kMusicFileName[] = "tintalo14.mid";

// A path holds at most 260 characters with its end, counted as Windows
// counts them (UTF-16 units); kept as UTF-8, which needs at most three bytes
// for each of them.
constexpr unsigned kMusicPathChars = 260;
constexpr unsigned kMusicPathBytes = 3 * kMusicPathChars;

// The characters of a UTF-8 text as Windows counts them: UTF-16 units.
size_t Utf16Units(const char* text);

class CMusicFile {
 public:
  virtual ~CMusicFile() = default;
  // The path (UTF-8) is the directory, a backslash and the name; left empty
  // when it does not fit or the directory is unknown (null), so the load
  // fails instead of opening some other file.
  void SetName(const char* name, const char* directory);
  const char* GetPath() const { return m_path; }
  const char* GetName() const { return m_name; }

 private:
  char m_path[kMusicPathBytes] = {};
  const char* m_name = nullptr;
};

// Fills the buffer with the current directory in UTF-8; false when it cannot.
using CurrentDirectoryFn = bool (*)(char* buffer, unsigned size);

class MusicControl {
 public:
  MusicControl(CMidiPlayer& player, CurrentDirectoryFn currentDirectory)
      : m_player(player), m_currentDirectory(currentDirectory) {}
  void Start(const char* const* names, void* window);
  void SetStarted() { m_started = 1; }
  void Stop();
  void OnActivateApp(int active, void* window, const char* const* names);

  int32_t Active() const { return m_active; }
  int32_t Started() const { return m_started; }
  const CMusicFile& File(int i) const { return m_files[i]; }

 private:
  void PlayCurrent();

  CMidiPlayer& m_player;
  CurrentDirectoryFn m_currentDirectory;
  int32_t m_currentFile = 0;
  CMusicFile m_files[1];
  int32_t m_active = 0;
  int32_t m_started = 0;
};
